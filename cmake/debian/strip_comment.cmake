# Run by cpack after it has staged the package and before it packs it
# (CPACK_PRE_BUILD_SCRIPTS): removes the compilers' .comment section from
# every program in the staging tree, as Debian's own packaging does. The
# build tree's programs keep theirs.
if(NOT CPACK_QE_OBJCOPY)
  message(FATAL_ERROR "no objcopy: the package's programs would keep their .comment section")
endif()
file(GLOB_RECURSE qe_files LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(qe_file IN LISTS qe_files)
  if(IS_SYMLINK "${qe_file}")
    continue()
  endif()
  file(READ "${qe_file}" qe_magic LIMIT 4 HEX)
  if(qe_magic STREQUAL "7f454c46")
    execute_process(COMMAND ${CPACK_QE_OBJCOPY} --remove-section=.comment "${qe_file}"
                    RESULT_VARIABLE qe_status)
    if(NOT qe_status EQUAL 0)
      message(FATAL_ERROR "objcopy could not remove .comment from ${qe_file}")
    endif()
  endif()
endforeach()

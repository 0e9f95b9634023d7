# Run by `cmake --install` after every other install rule (see the end of
# the top-level CMakeLists.txt), with QE_INSTALL_RECORD naming the record
# file: writes what this install wrote, where it wrote it and what it wrote
# there, for the uninstall target (uninstall.cmake) to remove exactly that.
#
# The record: a first line "destdir PATH" (the DESTDIR of this install made
# absolute, empty for none), then one line per installed file, the path as
# the manifest names it (without DESTDIR), last:
#   file<TAB>SHA256<TAB>PATH   a regular file and the hash of its content
#   link<TAB>TARGET<TAB>PATH   a symbolic link and what it points to
# Only a whole install is recorded: cpack installs by components into its
# own staging tree, and a component install is not what the record
# describes, so both leave the last whole install's record as it was.
if(CMAKE_INSTALL_COMPONENT)
  return()
endif()
set(qe_destdir "")
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  # A relative DESTDIR is taken from the directory the install ran in.
  get_filename_component(qe_destdir "$ENV{DESTDIR}" ABSOLUTE)
endif()
set(qe_record "destdir\t${qe_destdir}\n")
foreach(qe_path IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  if(qe_path MATCHES "[\t\n]")
    message(WARNING "not recorded, so the uninstall target leaves it: ${qe_path}")
    continue()
  endif()
  set(qe_written "${qe_destdir}${qe_path}")
  if(IS_SYMLINK "${qe_written}")
    file(READ_SYMLINK "${qe_written}" qe_target)
    string(APPEND qe_record "link\t${qe_target}\t${qe_path}\n")
  elseif(EXISTS "${qe_written}" AND NOT IS_DIRECTORY "${qe_written}")
    file(SHA256 "${qe_written}" qe_hash)
    string(APPEND qe_record "file\t${qe_hash}\t${qe_path}\n")
  else()
    message(FATAL_ERROR "the install did not write ${qe_written}")
  endif()
endforeach()
file(WRITE "${QE_INSTALL_RECORD}.tmp" "${qe_record}")
file(RENAME "${QE_INSTALL_RECORD}.tmp" "${QE_INSTALL_RECORD}")
message(STATUS "Recorded for the uninstall target: ${QE_INSTALL_RECORD}")

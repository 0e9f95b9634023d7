# The distribution's hardening flags, as dpkg-buildflags gives them with
# every hardening feature on: fortified functions (-D_FORTIFY_SOURCE), the
# stack protector, and a read-only relocation table resolved at start-up
# (-z relro -z now, "bindnow"). Only those: the build type keeps choosing
# the optimization and the debug information. Fortify needs an optimizing
# build, so a Debug build goes without it. Without dpkg-buildflags, or in a
# sanitizer or fuzz build, nothing is added. docs/performance.md has what
# bindnow costs at start-up. The flags this build uses, as one line, go in
# hardening-flags in the build directory (empty when none), so that the
# benchmarks compile their floor programs the same way (bench/floor_cc).
option(QE_DISTRIBUTION_FLAGS "Build with the distribution's hardening flags from dpkg-buildflags" ON)
set(QE_HARDENING_COMPILE_FLAGS "")
set(QE_HARDENING_LINK_FLAGS "")
set(qe_used_flags "")
if(QE_DISTRIBUTION_FLAGS AND NOT (QE_SANITIZE OR QE_FUZZ))
  find_program(QE_DPKG_BUILDFLAGS dpkg-buildflags)
endif()
if(QE_DPKG_BUILDFLAGS AND QE_DISTRIBUTION_FLAGS AND NOT (QE_SANITIZE OR QE_FUZZ))
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${QE_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE qe_flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE qe_status)
    if(NOT qe_status EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed; configure with -DQE_DISTRIBUTION_FLAGS=OFF")
    endif()
    separate_arguments(qe_flags UNIX_COMMAND "${qe_flags}")
    foreach(flag IN LISTS qe_flags)
      if(flag MATCHES "^-D_FORTIFY_SOURCE=")
        list(APPEND QE_HARDENING_COMPILE_FLAGS "$<$<NOT:$<CONFIG:Debug>>:${flag}>")
        if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
          list(APPEND qe_used_flags ${flag})
        endif()
      elseif(flag MATCHES "^-fstack-(protector|clash-protection)|^-fcf-protection")
        list(APPEND QE_HARDENING_COMPILE_FLAGS ${flag})
        list(APPEND qe_used_flags ${flag})
      elseif(flag MATCHES "^-Wl,-z,(relro|now)$")
        list(APPEND QE_HARDENING_LINK_FLAGS ${flag})
        list(APPEND qe_used_flags ${flag})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES QE_HARDENING_COMPILE_FLAGS)
  list(REMOVE_DUPLICATES qe_used_flags)
  add_compile_options(${QE_HARDENING_COMPILE_FLAGS})
  message(STATUS "Hardening flags: ${QE_HARDENING_COMPILE_FLAGS} ${QE_HARDENING_LINK_FLAGS}")
endif()
list(JOIN qe_used_flags " " qe_used_flags)
file(WRITE "${CMAKE_BINARY_DIR}/hardening-flags" "${qe_used_flags}\n")

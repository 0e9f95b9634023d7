# The Debian package: `cpack --config build/CPackConfig.cmake` (after a
# build) writes qeterm_<version>_<arch>.deb with everything `cmake --install`
# installs, and the Debian files: /usr/share/doc/qeterm/copyright (the
# machine-readable format, from LICENSE), changelog.gz and the lintian
# overrides.
#
# cpack stages the package in its own tree under its output directory (-B)
# and installs there by components, so the manifest it writes is
# install_manifest_<component>.txt, and it writes no install record
# (record_install.cmake): the build tree's install_record.txt, which the
# uninstall target reads, keeps what the last `cmake --install` wrote.
#
# Not /usr: there the system's own packages already own bin/tabs and
# bin/reset, and dpkg refuses to install a package that would overwrite them.
set(QE_PACKAGE_PREFIX /opt/qeterm CACHE STRING "Install prefix inside the Debian package")
# The maintainer: DEBFULLNAME and DEBEMAIL, as Debian's own tools take them,
# when set at the first configure; otherwise the authors.
if(DEFINED ENV{DEBEMAIL} AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  if(DEFINED ENV{DEBFULLNAME} AND NOT "$ENV{DEBFULLNAME}" STREQUAL "")
    set(qe_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  else()
    set(qe_maintainer "$ENV{DEBEMAIL}")
  endif()
else()
  set(qe_maintainer "The qeterm authors <authors@qeterm.example>")
endif()
set(QE_PACKAGE_MAINTAINER "${qe_maintainer}"
    CACHE STRING "Maintainer field of the Debian package, \"Name <address>\"")

# --- The Debian files ------------------------------------------------------
set(qe_debian_dir ${CMAKE_BINARY_DIR}/debian)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE qe_license_lines)
set(QE_COPYRIGHT "")
set(QE_LICENSE_TEXT "")
foreach(line IN LISTS qe_license_lines)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(QE_COPYRIGHT "${CMAKE_MATCH_1}")
  elseif(QE_COPYRIGHT STREQUAL "")
    # The title above the copyright line.
  elseif(line STREQUAL "")
    string(APPEND QE_LICENSE_TEXT " .\n")
  else()
    string(APPEND QE_LICENSE_TEXT " ${line}\n")
  endif()
endforeach()
# The text begins after the blank line that follows the copyright line.
string(REGEX REPLACE "^ \\.\n" "" QE_LICENSE_TEXT "${QE_LICENSE_TEXT}")
string(REGEX REPLACE "\n$" "" QE_LICENSE_TEXT "${QE_LICENSE_TEXT}")
if(QE_COPYRIGHT STREQUAL "" OR QE_LICENSE_TEXT STREQUAL "")
  message(FATAL_ERROR "LICENSE has no \"Copyright (c) ...\" line followed by the licence text")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${qe_debian_dir}/copyright @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${qe_debian_dir}/changelog @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides ${qe_debian_dir}/qeterm COPYONLY)
add_custom_command(OUTPUT ${qe_debian_dir}/changelog.gz
  COMMAND ${QE_GZIP} -9n -c ${qe_debian_dir}/changelog > ${qe_debian_dir}/changelog.gz.tmp
  COMMAND ${CMAKE_COMMAND} -E rename ${qe_debian_dir}/changelog.gz.tmp ${qe_debian_dir}/changelog.gz
  DEPENDS ${qe_debian_dir}/changelog
  COMMENT "Compressing the Debian changelog")
add_custom_target(debian_files ALL DEPENDS ${qe_debian_dir}/changelog.gz)

# Only the package installs these (cpack installs the component, a plain
# `cmake --install` does not), and always at these absolute paths.
install(FILES ${qe_debian_dir}/copyright ${qe_debian_dir}/changelog.gz
  DESTINATION /usr/share/doc/qeterm COMPONENT debian EXCLUDE_FROM_ALL)
# The overrides answer the tags of a package under /opt.
if(QE_PACKAGE_PREFIX MATCHES "^/opt(/|$)")
  install(FILES ${qe_debian_dir}/qeterm
    DESTINATION /usr/share/lintian/overrides COMPONENT debian EXCLUDE_FROM_ALL)
endif()

# --- The package -------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qeterm)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Lines of the long description stay under 80 columns in the control file.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Four small programs for character terminals over the system terminfo\n"
    "library: varn (also installed as reset) sets up or resets the terminal;\n"
    "capquery reports or sends one capability, or a script of them; tabs sets\n"
    "hardware tab stops; termlist lists the compiled terminfo database and the\n"
    "use references of a terminfo source file. Man pages and completion for\n"
    "bash, zsh and fish are included.")
# The staging tree is a DESTDIR: the prefix and the absolute Debian paths
# both land inside it.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${QE_PACKAGE_PREFIX})
set(CPACK_PACKAGING_INSTALL_PREFIX ${QE_PACKAGE_PREFIX})
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};qeterm;Unspecified;/"
    "${CMAKE_BINARY_DIR};qeterm;debian;/")
set(CPACK_STRIP_FILES TRUE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The C++ runtime is linked in; what remains are the C library and the
# terminfo library. dpkg-shlibdeps, where present, adds the minimum versions.
find_program(QE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libtinfo6")
endif()

include(CPack)

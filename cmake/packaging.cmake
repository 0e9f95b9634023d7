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
# So that the installed suite is found, the package adds, under names no
# other package uses, links from where the system looks to the prefix:
# /usr/bin/{varn,capquery,termlist} and their pages in /usr/share/man/man1,
# the completion in the directories bash-completion, zsh and fish read
# (all five names), and /etc/profile.d/qeterm.sh (a conffile) and fish's
# vendor_conf.d/qeterm.fish, which put the prefix's bin/ first on PATH: so
# tabs and reset are the suite's, and man finds their pages from PATH.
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

# --- Where the system looks: links into the prefix, and PATH --------------
set(qe_links ${qe_debian_dir}/links)
set(qe_conffiles "")
if(NOT QE_PACKAGE_PREFIX STREQUAL "/usr")
  set(QE_PACKAGE_BIN ${QE_PACKAGE_PREFIX}/${CMAKE_INSTALL_BINDIR})
  # qe_package_link(DIRECTORY NAME TARGET): DIRECTORY/NAME -> TARGET in the package.
  function(qe_package_link directory name target)
    file(MAKE_DIRECTORY ${qe_links}${directory})
    file(CREATE_LINK ${target} ${qe_links}${directory}/${name} SYMBOLIC)
    install(FILES ${qe_links}${directory}/${name} DESTINATION ${directory}
      COMPONENT debian EXCLUDE_FROM_ALL)
  endfunction()
  set(qe_prefix_share ${QE_PACKAGE_PREFIX}/${CMAKE_INSTALL_DATADIR})
  foreach(name varn capquery termlist)
    qe_package_link(/usr/bin ${name} ${QE_PACKAGE_BIN}/${name})
    qe_package_link(/usr/share/man/man1 ${name}.1.gz
      ${QE_PACKAGE_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1/${name}.1.gz)
  endforeach()
  foreach(name varn reset capquery tabs termlist)
    qe_package_link(/usr/share/bash-completion/completions ${name}
      ${QE_PACKAGE_PREFIX}/${QE_BASH_COMPLETION_DIR}/varn)
    qe_package_link(/usr/share/fish/vendor_completions.d ${name}.fish
      ${QE_PACKAGE_PREFIX}/${QE_FISH_COMPLETION_DIR}/varn.fish)
  endforeach()
  qe_package_link(/usr/share/zsh/vendor-completions _qeterm
    ${QE_PACKAGE_PREFIX}/${QE_ZSH_COMPLETION_DIR}/_qeterm)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/qeterm.sh.in ${qe_debian_dir}/profile/qeterm.sh @ONLY)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/qeterm.fish.in ${qe_debian_dir}/profile/qeterm.fish @ONLY)
  install(FILES ${qe_debian_dir}/profile/qeterm.sh DESTINATION /etc/profile.d
    COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES ${qe_debian_dir}/profile/qeterm.fish DESTINATION /usr/share/fish/vendor_conf.d
    COMPONENT debian EXCLUDE_FROM_ALL)
  set(qe_conffiles "/etc/profile.d/qeterm.sh\n")
endif()
file(WRITE ${qe_debian_dir}/control/conffiles "${qe_conffiles}")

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
# Stripped of .comment too, after staging (the build tree's programs keep it).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/strip_comment.cmake)
set(CPACK_QE_OBJCOPY ${CMAKE_OBJCOPY})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(NOT qe_conffiles STREQUAL "")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${qe_debian_dir}/control/conffiles)
endif()
# The C++ runtime is linked in; what remains are the C library and the
# terminfo library. dpkg-shlibdeps, where present, adds the minimum versions.
find_program(QE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libtinfo6")
endif()

include(CPack)

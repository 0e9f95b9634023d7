# The Debian package: `cpack -G DEB` in the build tree (after a build) writes
# qeterm_<version>_<arch>.deb with everything `cmake --install` installs.
# Not /usr: there the system's own packages already own bin/tabs and
# bin/reset, and dpkg refuses to install a package that would overwrite them.
set(QE_PACKAGE_PREFIX /opt/qeterm CACHE STRING "Install prefix inside the Debian package")
set(QE_PACKAGE_MAINTAINER "qeterm maintainers <maintainers@qeterm.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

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
    "use references of a terminfo source file. Man pages and bash completion\n"
    "are included.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${QE_PACKAGE_PREFIX})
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

# shellcheck shell=bash
# Sourced by the shipping tests that need a program of another Debian
# package (lintian, zsh, fish): scripts/setup installs them; a run without
# it installs the missing package here when it can.

# have_command COMMAND PACKAGE: true when COMMAND is on PATH, after installing
# PACKAGE with apt-get where it is missing and the test may do so (as root,
# or with sudo that asks for no password).
have_command() {
    command -v "$1" >/dev/null 2>&1 && return 0
    install_package "$2"
    command -v "$1" >/dev/null 2>&1
}

# have_file FILE PACKAGE: the same for a package that brings a file, not a
# command (bash-completion).
have_file() {
    [[ -e $1 ]] && return 0
    install_package "$2"
    [[ -e $1 ]]
}

# install_package PACKAGE: apt-get install, where the test may.
install_package() {
    local package=$1 sudo=()
    command -v apt-get >/dev/null 2>&1 || return 1
    if [[ $(id -u) != 0 ]]; then
        sudo -n true 2>/dev/null || return 1
        sudo=(sudo -n)
    fi
    # Tests run side by side: wait for another one's install to finish.
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 \
        install -y --no-install-recommends "$package" >/dev/null 2>&1 ||
        { "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=300 update >/dev/null 2>&1 &&
          "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 \
              install -y --no-install-recommends "$package" >/dev/null 2>&1; }
}

#!/bin/bash
# cmake --install: into a DESTDIR with another prefix, into a plain prefix
# and into a prefix under a home directory, each followed by the uninstall
# target. Checks what lands where, that nothing escapes the root, that the
# manifest is complete, that the installed pages and completion are found by
# name, and runs the installed programs against a fixture database; and,
# with canaries (files the install did not write, or that changed since),
# that the uninstall removes only what the install wrote, where it wrote it.
# The home install, the package build between it and the uninstall, and the
# uninstall are the README's own command lines, run as written.
# Usage: install_test.sh BUILD_DIR CMAKE INSTALLED_PROGRAMS_TEST README CPACK
set -u
build=$1
cmake=$2
programs_test=$3
readme=$4
cpack=$5
# shellcheck source-path=SCRIPTDIR source=install_testing.sh
source "$(dirname "${BASH_SOURCE[0]}")/install_testing.sh" || exit 1

make_scratch "$build"

# The build's bin/ holds the four programs and the reset link, nothing else:
# the helpers of the tests are elsewhere.
built=$(cd "$build/bin" && find . -mindepth 1 | sed 's|^\./||' | sort | tr '\n' ' ')
[[ $built == "capquery reset tabs termlist varn " ]] || fail "the build's bin/ holds: $built"

# check_tree ROOT: the installed files below ROOT (a prefix as seen from outside).
check_tree() {
    local root=$1 name
    for name in varn capquery tabs termlist; do
        [[ -f $root/bin/$name && -x $root/bin/$name && ! -L $root/bin/$name ]] ||
            fail "$root/bin/$name is not an installed program"
    done
    [[ -L $root/bin/reset && $(readlink "$root/bin/reset") == varn ]] ||
        fail "$root/bin/reset is not a link to varn"
    for name in varn capquery tabs termlist; do
        [[ -f $root/share/man/man1/$name.1.gz ]] && gzip -t "$root/share/man/man1/$name.1.gz" ||
            fail "no compressed man page $name.1.gz in $root"
    done
    [[ -L $root/share/man/man1/reset.1.gz && -f $root/share/man/man1/reset.1.gz ]] ||
        fail "reset.1.gz is not a link to an installed page"
    local completions=$root/share/bash-completion/completions
    [[ -f $completions/varn && ! -L $completions/varn ]] || fail "no completion script in $completions"
    for name in reset capquery tabs termlist; do
        [[ -L $completions/$name && $(readlink "$completions/$name") == varn ]] ||
            fail "$completions/$name is not a link to the completion script"
    done
    [[ -f $root/share/zsh/site-functions/_qeterm ]] || fail "no zsh completion in $root/share/zsh/site-functions"
    local fish=$root/share/fish/vendor_completions.d
    [[ -f $fish/varn.fish && ! -L $fish/varn.fish ]] || fail "no fish completion in $fish"
    for name in reset capquery tabs termlist; do
        [[ -L $fish/$name.fish && $(readlink "$fish/$name.fish") == varn.fish ]] ||
            fail "$fish/$name.fish is not a link to the fish completion"
    done
}

# uninstall [DESTDIR]: the build's uninstall target, with DESTDIR set to
# the argument (an uninstall must ignore it); its output in uninstall.log.
uninstall() {
    env ${1:+DESTDIR="$1"} "$cmake" --build "$build" --target uninstall >"$scratch/uninstall.log" 2>&1
}

# files_below DIR: the files and links below DIR, one a line.
files_below() {
    find "$1" \( -type f -o -type l \) 2>/dev/null | sort
}

# --- A staged install: DESTDIR and a prefix chosen at install time -------
# The prefix stands for the system's own /usr: it holds the system's tabs,
# reset and a page of the same names. Staging must not touch them, nor must
# the uninstall of the staged install, which removes the staged copies.
stage=$scratch/stage
prefix=$scratch/system
mkdir -p "$prefix/bin" "$prefix/share/man/man1"
echo "the system's tabs" >"$prefix/bin/tabs"
ln -s tset "$prefix/bin/reset"
echo "the system's page" >"$prefix/share/man/man1/tabs.1.gz"
system_before=$(files_below "$prefix"; cat "$prefix/bin/tabs" "$prefix/share/man/man1/tabs.1.gz")
if ! DESTDIR=$stage "$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log" >&2
    fail "cmake --install into DESTDIR failed"
fi
check_tree "$stage$prefix"
outside=$(cd "$stage" && find . \( -type f -o -type l \) \! -path ".$prefix/*")
[[ -z $outside ]] || fail "installed outside the prefix: $outside"

# The manifest names every file installed, as seen once DESTDIR is gone.
installed=$(cd "$stage" && find . \( -type f -o -type l \) | sed 's|^\.||' | sort)
listed=$(sort "$manifest")
[[ $installed == "$listed" ]] ||
    fail "manifest and installed files differ: $(diff <(echo "$listed") <(echo "$installed") | tr '\n' ' ')"

# man finds every page by name, reset included; the completion registers.
if command -v man >/dev/null; then
    for name in varn reset capquery tabs termlist; do
        page=$(man -M "$stage$prefix/share/man" -w "$name" 2>/dev/null)
        [[ $page == "$stage$prefix/share/man/man1/"* ]] || fail "man does not find $name in the installed tree"
    done
    text=$(MANWIDTH=80 man -M "$stage$prefix/share/man" reset 2>/dev/null | head -5)
    [[ $text == *"varn, reset"* ]] || fail "man reset does not show the varn page"
fi
registered=$(bash -c 'source "$1/varn" && complete -p varn reset capquery tabs termlist' _ \
    "$stage$prefix/share/bash-completion/completions" 2>&1)
[[ $(grep -c '^complete -F _qeterm_' <<<"$registered") == 5 ]] ||
    fail "the installed completion does not register all five programs: $registered"

QE_INSTALLED_BIN=$stage$prefix/bin "$programs_test" || fail "the installed programs do not work"

uninstall || fail "the uninstall of the staged install failed: $(cat "$scratch/uninstall.log")"
[[ -z $(files_below "$stage") ]] || fail "staged files left after the uninstall: $(files_below "$stage")"
[[ $(files_below "$prefix"; cat "$prefix/bin/tabs" "$prefix/share/man/man1/tabs.1.gz") == "$system_before" ]] ||
    fail "the staged install or its uninstall changed the system's files: $(files_below "$prefix")"
[[ ! -e $record ]] || fail "the install record is left after a complete uninstall"
uninstall && grep -q 'Nothing to uninstall' "$scratch/uninstall.log" ||
    fail "a second uninstall: $(cat "$scratch/uninstall.log")"

# --- A plain install, and files changed after it -----------------------
# A file the user put in the prefix stays; so do an installed file and an
# installed link that were replaced after the install: the uninstall names
# them and fails, once it has removed the rest. Given a DESTDIR now, it
# still removes from where the install wrote.
plain=$scratch/plain
mkdir -p "$plain/bin"
echo "the user's own" >"$plain/bin/mine"
"$cmake" --install "$build" --prefix "$plain" >"$scratch/install.log" 2>&1 ||
    fail "cmake --install into $plain failed: $(cat "$scratch/install.log")"
check_tree "$plain"
printf '#!/bin/sh\necho edited\n' >"$plain/bin/tabs"
ln -sfn /bin/true "$plain/bin/reset"
if uninstall "$scratch/elsewhere"; then
    fail "the uninstall succeeded although it kept files: $(cat "$scratch/uninstall.log")"
fi
grep -q "Kept: $plain/bin/tabs " "$scratch/uninstall.log" && grep -q "Kept: $plain/bin/reset " "$scratch/uninstall.log" ||
    fail "the uninstall does not name the files it kept: $(cat "$scratch/uninstall.log")"
left=$(files_below "$plain")
[[ $left == "$plain/bin/mine"$'\n'"$plain/bin/reset"$'\n'"$plain/bin/tabs" ]] ||
    fail "after the uninstall of the plain install, left: $left"
[[ $(cat "$plain/bin/tabs") == *edited* && $(readlink "$plain/bin/reset") == /bin/true &&
   $(cat "$plain/bin/mine") == "the user's own" ]] || fail "the uninstall changed a file it did not write"
[[ ! -e $scratch/elsewhere ]] || fail "the uninstall went into the DESTDIR it was given"
# The record stays while files are kept; once they are gone it is done.
rm -f "$plain/bin/tabs" "$plain/bin/reset"
uninstall && grep -q 'Already gone' "$scratch/uninstall.log" && [[ ! -e $record ]] ||
    fail "the uninstall after removing the kept files: $(cat "$scratch/uninstall.log")"

# --- The README: install under $HOME, build the package, uninstall --------
# readme_line PATTERN: the one indented command line of the README that
# begins with PATTERN.
readme_line() {
    local lines
    lines=$(grep -E "^    $1" "$readme" | sed 's/^    //; s/ *# .*$//')
    if [[ $(grep -c . <<<"$lines") != 1 ]]; then
        fail "the README has not one line '$1' but: $lines"
        return 1
    fi
    printf '%s\n' "$lines"
}
install_line=$(readme_line 'cmake --install build --prefix "\$HOME')
package_line=$(readme_line 'cpack ')
uninstall_line=$(readme_line 'cmake --build build --target uninstall')
# The lines name the build directory "build" and the home directory $HOME:
# they run in a directory where build is this build tree, with HOME a
# scratch directory, and cmake and cpack those of this build.
tree=$scratch/tree
mkdir -p "$tree" "$scratch/home" "$scratch/tools"
ln -s "$build" "$tree/build"
ln -s "$cmake" "$scratch/tools/cmake"
ln -s "$cpack" "$scratch/tools/cpack"
home_prefix=$scratch/home/.local
run_readme_line() {
    (cd "$tree" && HOME=$scratch/home PATH=$scratch/tools:$PATH bash -c "$1") >"$scratch/line.log" 2>&1 ||
        fail "'$1' failed: $(cat "$scratch/line.log")"
}
mkdir -p "$home_prefix/bin"
echo "the user's own" >"$home_prefix/bin/mine"
run_readme_line "$install_line"
check_tree "$home_prefix"
# With the prefix's bin first on PATH, man finds our reset page by name.
if command -v man >/dev/null; then
    page=$(env -u MANPATH PATH="$home_prefix/bin:/usr/bin:/bin" man -w reset 2>/dev/null)
    [[ $page == "$home_prefix/share/man/man1/"* ]] || fail "man reset through PATH finds $page"
fi
[[ $("$home_prefix/bin/reset" -V) == $("$home_prefix/bin/varn" -V) ]] || fail "installed reset is not varn"
# Packaging between install and uninstall leaves the manifest to the install.
if command -v dpkg-deb >/dev/null; then
    run_readme_line "$package_line"
fi
outside=$(grep -v "^$home_prefix/" "$manifest")
[[ -z $outside ]] || fail "the manifest names files outside the home prefix: $outside"
run_readme_line "$uninstall_line"
left=$(files_below "$home_prefix")
[[ $left == "$home_prefix/bin/mine" ]] || fail "after the uninstall, left: $left"

if ((failures > 0)); then
    printf '%d failure(s)\n' "$failures" >&2
    exit 1
fi
printf 'install: all checks passed\n'

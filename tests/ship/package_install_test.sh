#!/bin/bash
# The Debian package, installed: cpack builds it, dpkg --root installs it
# into a scratch root that holds a copy of this system's package database,
# so dpkg itself refuses any file that an installed package owns (the
# system's /usr/bin/tabs and /usr/bin/reset among them). Then a chroot that
# shows the scratch root over this system, read-only (overlays of /usr and
# /etc in a mount namespace of its own, so nothing of the real system can
# change), is used as a user would after dpkg -i, with no setting of their
# own: the programs are reachable by name, tabs and reset being the
# suite's once the profile has run; man finds every page; bash (with the
# .bashrc every Debian user starts with), zsh (with compinit, as zsh's
# recommended .zshrc has it) and fish complete the five names with the
# suite's completion. The system's tabs and reset are never run.
# Usage: package_install_test.sh BUILD_DIR CPACK
# Exits 77 (skipped) where dpkg, unshare or the overlay mounts are not there.
set -u
build=$1
cpack=$2
# shellcheck source-path=SCRIPTDIR source=install_testing.sh
source "$(dirname "${BASH_SOURCE[0]}")/install_testing.sh" || exit 1
# shellcheck source-path=SCRIPTDIR source=have_command.sh
source "$(dirname "${BASH_SOURCE[0]}")/have_command.sh" || exit 1

for tool in dpkg dpkg-deb unshare chroot mount; do
    command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
if [[ $(id -u) != 0 ]]; then
    echo "skipped: installing into a chroot needs root"
    exit 77
fi

make_scratch "$build"
prefix=$(sed -n 's/^set(CPACK_PACKAGING_INSTALL_PREFIX "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
prefix=${prefix%/}
if [[ $prefix == /usr ]]; then
    echo "skipped: a package for /usr has no links to check"
    exit 77
fi
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    echo "FAIL cpack -G DEB failed" >&2
    exit 1
fi
deb=$(echo "$scratch"/out/*.deb)

# --- dpkg --root: the system's package database, and the package ---------
root=$scratch/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
cp /var/lib/dpkg/status "$admin/status"
cp /var/lib/dpkg/info/*.list "$admin/info/"
for file in diversions statoverride; do
    if [[ -e /var/lib/dpkg/$file ]]; then cp "/var/lib/dpkg/$file" "$admin/$file"; else : >"$admin/$file"; fi
done
if ! dpkg --root="$root" --log="$scratch/dpkg.log" -i "$deb" >"$scratch/dpkg.out" 2>&1; then
    fail "dpkg -i into the scratch root failed: $(cat "$scratch/dpkg.out")"
fi
# Each file of the package is the package's alone.
while IFS= read -r path; do
    owners=$(dpkg --root="$root" -S "$path" 2>&1)
    [[ $owners == "qeterm: $path" ]] || fail "$path: $owners"
done < <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print substr($6, 2) }')
[[ $(dpkg --root="$root" -s qeterm 2>/dev/null | sed -n 's/^Status: //p') == "install ok installed" ]] ||
    fail "qeterm is not installed in the scratch root"
grep -qx /etc/profile.d/qeterm.sh "$admin/info/qeterm.conffiles" 2>/dev/null ||
    fail "the profile script is not a conffile"

# --- The chroot: the scratch root over this system, read-only ------------
have_command zsh zsh || echo "note: zsh cannot be had; its checks are left out"
have_command fish fish || echo "note: fish cannot be had; its checks are left out"
have_file /usr/share/bash-completion/bash_completion bash-completion ||
    echo "note: bash-completion cannot be had; bash's completion checks are left out"

view=$scratch/view
mkdir -p "$view"/{usr,etc,opt,proc,dev,tmp,home/user,var}
ln -s usr/bin "$view/bin"
ln -s usr/sbin "$view/sbin"
ln -s usr/lib "$view/lib"
[[ -d /usr/lib64 ]] && ln -s usr/lib64 "$view/lib64"
cp -a "$root/opt/." "$view/opt/"
# Every Debian user's own start: the skeleton files, and zsh's recommended
# .zshrc, which turns completion on.
cp -a /etc/skel/. "$view/home/user/" 2>/dev/null
[[ -f /etc/zsh/newuser.zshrc.recommended ]] && cp /etc/zsh/newuser.zshrc.recommended "$view/home/user/.zshrc"

cat >"$view/tmp/check.sh" <<'CHECK'
# Run inside the chroot as: bash /tmp/check.sh PREFIX
prefix=$1
failures=0
fail() { printf 'FAIL %s\n' "$*"; failures=$((failures + 1)); }
bin=$prefix/bin
man_dir=$prefix/share/man/man1

# A login shell: the profile puts the suite first, tabs and reset included.
for name in varn reset capquery tabs termlist; do
    found=$(bash -lc "command -v $name")
    [[ $found == "$bin/$name" ]] || fail "a login shell finds $name at '$found'"
done
# Without the profile, the three names no other program has, from /usr/bin.
for name in varn capquery termlist; do
    found=$(env PATH=/usr/bin:/bin sh -c "command -v $name")
    [[ $found == /usr/bin/$name ]] || fail "sh with PATH=/usr/bin:/bin finds $name at '$found'"
    version=$(env PATH=/usr/bin:/bin "$name" --version 2>&1 | head -n 1)
    [[ $version == "qeterm "* ]] || fail "$name --version from /usr/bin: $version"
done
# tabs and reset run as the suite's only once the login shell resolves them so.
for name in tabs reset; do
    found=$(bash -lc "command -v $name")
    if [[ $found == "$bin/$name" ]]; then
        version=$(bash -lc "$name --version" 2>&1 | head -n 1)
        [[ $version == "qeterm "* ]] || fail "$name --version in a login shell: $version"
    fi
done

# man: every page from a login shell; the three from /usr/share/man without it.
if command -v man >/dev/null; then
    for name in varn reset capquery tabs termlist; do
        page=$(bash -lc "env -u MANPATH man -w $name" 2>/dev/null)
        # reset's page is a link to varn's, which man may name instead.
        [[ -n $page && $(readlink -f "$page") == $(readlink -f "$man_dir/$name.1.gz") ]] ||
            fail "man -w $name in a login shell: '$page'"
    done
    for name in varn capquery termlist; do
        page=$(env -u MANPATH PATH=/usr/bin:/bin man -w "$name" 2>/dev/null)
        [[ $(readlink -f "$page") == "$man_dir/$name.1.gz" ]] || fail "man -w $name without the profile: '$page'"
    done
fi

# bash: the loader of bash-completion finds the suite's script for each name.
if [[ -f /usr/share/bash-completion/bash_completion ]]; then
    for name in varn reset capquery tabs termlist; do
        offered=$(bash -lic '
            __load_completion "$1" || exit 1
            func=$(complete -p "$1" | sed -n "s/.*-F \([^ ]*\) .*/\1/p")
            [[ $func == _qeterm_* ]] || exit 1
            COMP_WORDS=("$1" --h); COMP_CWORD=1; COMP_LINE="$1 --h"; COMP_POINT=${#COMP_LINE}
            "$func" "$1" --h "$1"
            printf "%s\n" "${COMPREPLY[@]}"' _ "$name" 2>/dev/null)
        [[ $offered == *--help* ]] || fail "bash does not complete $name with the suite's script: '$offered'"
    done
fi

# zsh: compinit, as the recommended .zshrc runs it, binds the five names.
if command -v zsh >/dev/null; then
    bound=$(zsh -ic 'print -r -- ${_comps[varn]} ${_comps[reset]} ${_comps[capquery]} ${_comps[tabs]} ${_comps[termlist]}' 2>/dev/null | tail -n 1)
    [[ $bound == "_qeterm _qeterm _qeterm _qeterm _qeterm" ]] || fail "zsh binds: '$bound'"
fi

# fish: the suite first on PATH in every fish, and its completion for each name.
if command -v fish >/dev/null; then
    found=$(fish -c 'command -v tabs')
    [[ $found == "$bin/tabs" ]] || fail "fish finds tabs at '$found'"
    for name in varn reset capquery tabs termlist; do
        offered=$(fish -c "complete -C '$name --h'" 2>/dev/null)
        [[ $offered == *--help* ]] || fail "fish does not complete $name: '$offered'"
    done
fi
exit "$failures"
CHECK

unshare -m --propagation private bash -c '
    set -e
    root=$1 view=$2
    mount -t overlay qeterm-usr -o "lowerdir=$root/usr:/usr" "$view/usr"
    mount -t overlay qeterm-etc -o "lowerdir=$root/etc:/etc" "$view/etc"
    mount --rbind /proc "$view/proc"
    mount --rbind /dev "$view/dev"
    mount --rbind /var "$view/var"
    mount -o remount,bind,ro "$view/var"
    exec chroot "$view" env -i HOME=/home/user TERM=dumb PATH=/usr/local/bin:/usr/bin:/bin \
        bash /tmp/check.sh "$3"
' _ "$root" "$view" "$prefix" >"$scratch/check.log" 2>&1
status=$?
if grep -q '^FAIL ' "$scratch/check.log"; then
    grep '^FAIL ' "$scratch/check.log" >&2
    failures=$((failures + status))
elif ((status != 0)); then
    if grep -qE 'mount|unshare' "$scratch/check.log"; then
        echo "skipped: the read-only view of the scratch root cannot be made here: $(head -n 3 "$scratch/check.log")"
        exit 77
    fi
    fail "the checks in the chroot ended with status $status: $(cat "$scratch/check.log")"
fi

if ((failures > 0)); then
    printf '%d failure(s)\n' "$failures" >&2
    exit 1
fi
printf 'package install: all checks passed (%s)\n' "${deb##*/}"

#!/bin/bash
# The Debian package: cpack -G DEB builds it; its control fields and contents
# are checked, lintian finds no error and no warning in it, and cpack leaves
# the build tree's install manifest and install record alone; it is unpacked into a throwaway
# root with dpkg -x and the programs in it are run against a fixture database.
# Usage: package_test.sh BUILD_DIR CPACK VERSION static|shared INSTALLED_PROGRAMS_TEST
# (static: the programs must not need the shared C++ runtime.)
# Exits 77 (skipped) where dpkg-deb is not available.
set -u
build=$1
cpack=$2
version=$3
cxx_runtime=$4
programs_test=$5
# shellcheck source-path=SCRIPTDIR source=install_testing.sh
source "$(dirname "${BASH_SOURCE[0]}")/install_testing.sh" || exit 1
# shellcheck source-path=SCRIPTDIR source=have_command.sh
source "$(dirname "${BASH_SOURCE[0]}")/have_command.sh" || exit 1

if ! command -v dpkg-deb >/dev/null || ! command -v dpkg >/dev/null; then
    echo "skipped: dpkg-deb is not available"
    exit 77
fi

make_scratch "$build"

# The prefix inside the package, as the build configured it.
prefix=$(sed -n 's/^set(CPACK_PACKAGING_INSTALL_PREFIX "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
prefix=${prefix%/}
[[ $prefix == /?* ]] || { echo "FAIL no packaging prefix in $build/CPackConfig.cmake" >&2; exit 1; }

# The user's manifest and install record, as cpack must leave them.
manifest_before=$(cat "$manifest" 2>/dev/null || echo "(none)")
record_before=$(cat "$record" 2>/dev/null || echo "(none)")
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    echo "FAIL cpack -G DEB failed" >&2
    exit 1
fi
debs=("$scratch"/out/*.deb)
if [[ ${#debs[@]} != 1 || ! -f ${debs[0]} ]]; then
    echo "FAIL expected one .deb, found: ${debs[*]}" >&2
    exit 1
fi
deb=${debs[0]}
[[ $(cat "$manifest" 2>/dev/null || echo "(none)") == "$manifest_before" ]] ||
    fail "cpack changed $manifest"
[[ $(cat "$record" 2>/dev/null || echo "(none)") == "$record_before" ]] ||
    fail "cpack changed $record, which the uninstall target reads"
arch=$(dpkg --print-architecture)
[[ ${deb##*/} == "qeterm_${version}_${arch}.deb" ]] || fail "package file name ${deb##*/}"

# --- Control fields --------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == qeterm ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version), expected $version"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
[[ $depends =~ (^|, )libtinfo6($| |,) ]] || fail "Depends does not name libtinfo6: $depends"
[[ $depends =~ (^|, )libc6($| |,) ]] || fail "Depends does not name libc6: $depends"
if [[ $cxx_runtime == static ]]; then
    [[ $depends != *libstdc++* ]] || fail "Depends names the C++ runtime, which is linked in: $depends"
fi
description=$(field Description)
summary=${description%%$'\n'*}
[[ -n $summary && $description == *$'\n '* ]] ||
    fail "Description needs a summary and a long text: $description"
[[ $description == *varn* && $description == *capquery* && $description == *tabs* && $description == *termlist* ]] ||
    fail "Description does not name the programs"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
[[ $(field Section) == utils ]] || fail "Section: $(field Section)"

# --- Contents --------------------------------------------------------------
contents=$(dpkg-deb -c "$deb")
p=.$prefix
doc=./usr/share/doc/qeterm
for path in "$p/bin/varn" "$p/bin/capquery" "$p/bin/tabs" "$p/bin/termlist" \
    "$p/share/man/man1/varn.1.gz" "$p/share/man/man1/capquery.1.gz" \
    "$p/share/man/man1/tabs.1.gz" "$p/share/man/man1/termlist.1.gz" \
    "$p/share/bash-completion/completions/varn" "$p/share/zsh/site-functions/_qeterm" \
    "$p/share/fish/vendor_completions.d/varn.fish" "$doc/copyright" "$doc/changelog.gz"; do
    grep -Fq " $path" <<<"$(grep -v ' -> ' <<<"$contents")" || fail "the package lacks $path"
done
for link in "$p/bin/reset -> varn" "$p/share/man/man1/reset.1.gz -> varn.1.gz" \
    "$p/share/bash-completion/completions/capquery -> varn" \
    "$p/share/fish/vendor_completions.d/capquery.fish -> varn.fish"; do
    grep -Fq " $link" <<<"$contents" || fail "the package lacks the link $link"
done
# Outside the prefix: the package's documentation and lintian overrides,
# the two scripts that put the prefix's bin/ on PATH, links into the prefix
# from where the system looks, and the directories that lead to them.
links=(./usr/bin/{varn,capquery,termlist} ./usr/share/man/man1/{varn,capquery,termlist}.1.gz
    ./usr/share/bash-completion/completions/{varn,reset,capquery,tabs,termlist}
    ./usr/share/fish/vendor_completions.d/{varn,reset,capquery,tabs,termlist}.fish
    ./usr/share/zsh/vendor-completions/_qeterm)
outside=("$doc/copyright" "$doc/changelog.gz" ./usr/share/lintian/overrides/qeterm
    ./etc/profile.d/qeterm.sh ./usr/share/fish/vendor_conf.d/qeterm.fish "${links[@]}")
if [[ $prefix == /usr ]]; then
    links=()
    outside=("$doc/copyright" "$doc/changelog.gz")
fi
while IFS= read -r path; do
    path=${path%/}
    [[ $path == . || $path == "$p" || $path == "$p"/* ]] && continue
    allowed=0
    for wanted in "$p" "${outside[@]}"; do
        [[ $path == "$wanted" || $wanted == "$path"/* ]] && allowed=1 && break
    done
    ((allowed)) || fail "the package installs outside $prefix: $path"
done < <(awk '{ print $6 }' <<<"$contents")
for link in "${links[@]}"; do
    target=$(awk -v path="$link" '$6 == path && $7 == "->" { print $8 }' <<<"$contents")
    [[ $target == "$prefix"/* ]] || fail "$link is not a link into $prefix: '$target'"
done

# dpkg refuses a package whose files another installed package owns.
while IFS= read -r path; do
    owner=$(dpkg -S "${path#.}" 2>/dev/null) && fail "${path#.} is already owned: $owner"
done < <(awk '$1 !~ /^d/ { print $6 }' <<<"$contents")

# --- Unpacked into a throwaway root, the programs run ----------------------
root=$scratch/root
dpkg -x "$deb" "$root" || fail "dpkg -x failed"
if command -v readelf >/dev/null; then
    for name in varn capquery tabs termlist; do
        needed=$(readelf -d "$root$prefix/bin/$name" | grep NEEDED)
        [[ $cxx_runtime != static || $needed != *libstdc++* ]] || fail "$name needs the shared C++ runtime"
        [[ $needed == *libtinfo* ]] || fail "$name does not use the terminfo library: $needed"
    done
fi
QE_INSTALLED_BIN=$root$prefix/bin "$programs_test" || fail "the packaged programs do not work"
for link in "${links[@]}"; do
    [[ -e $root$(readlink "$root/${link#./}") ]] || fail "$link points at nothing in the package"
done

# --- Hardened as the distribution builds: relro, bindnow, fortify, the stack
# protector; and no .comment section (sanitizer builds have none of this).
if [[ $cxx_runtime == static ]] && command -v readelf >/dev/null; then
    for name in varn capquery tabs termlist; do
        program=$root$prefix/bin/$name
        readelf -d "$program" | grep -q 'FLAGS.*BIND_NOW' || fail "$name is not linked with -z now"
        readelf -lW "$program" | grep -q GNU_RELRO || fail "$name has no RELRO segment"
        ! readelf -SW "$program" | grep -q '\.comment' || fail "$name keeps its .comment section"
        symbols=$(readelf --dyn-syms -W "$program")
        [[ $symbols == *__stack_chk_fail* ]] || fail "$name is not built with the stack protector"
        [[ $symbols == *_chk@* ]] || fail "$name calls no fortified function"
    done
fi

# --- The Debian files --------------------------------------------------------
copyright=$root/usr/share/doc/qeterm/copyright
[[ $(head -n 1 "$copyright") == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
    fail "copyright is not in the machine-readable format: $(head -n 1 "$copyright")"
grep -qx 'Files: \*' "$copyright" && grep -qx 'License: Expat' "$copyright" &&
    grep -qx 'Copyright: [0-9]* the qeterm authors' "$copyright" &&
    grep -qx ' Permission is hereby granted, free of charge, to any person obtaining a copy' "$copyright" ||
    fail "copyright lacks the Files, Copyright or License paragraph: $(cat "$copyright")"
changelog=$(gzip -dc "$root/usr/share/doc/qeterm/changelog.gz") || fail "changelog.gz is not gzip data"
[[ ${changelog%%$'\n'*} == "qeterm ($version) "* ]] || fail "changelog does not begin with this version: ${changelog%%$'\n'*}"
[[ $changelog == *$'\n -- '"$(field Maintainer)  "* ]] || fail "changelog is not signed by the maintainer"
for page in "$root$prefix"/share/man/man1/*.1.gz; do
    gzip -t "$page" || fail "${page##*/} is not gzip data"
done

# --- lintian: no error, no warning (every remaining tag is overridden) -----
if have_command lintian lintian; then
    # As root lintian warns that it runs as root; that line is not about the package.
    lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1
    status=$?
    tags=$(grep -E '^[EW]: ' "$scratch/lintian.log")
    ((status == 0)) && [[ -z $tags ]] || fail "lintian (status $status): $(cat "$scratch/lintian.log")"
    unused=$(lintian --tags unused-override "$deb" 2>/dev/null | grep -v '^N:')
    [[ -z $unused ]] || fail "an override answers no tag: $unused"
    if [[ $cxx_runtime == static ]]; then
        hardening=$(lintian -I --tags hardening-no-bindnow,hardening-no-fortify-functions,hardening-no-relro,binary-has-unneeded-section \
            "$deb" 2>/dev/null | grep -E '^[EWI]: ')
        [[ -z $hardening ]] || fail "lintian: $hardening"
    fi
else
    fail "lintian cannot be had (apt-get install lintian)"
fi

if ((failures > 0)); then
    printf '%d failure(s)\n' "$failures" >&2
    exit 1
fi
printf 'package: all checks passed (%s)\n' "${deb##*/}"

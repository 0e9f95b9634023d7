#!/bin/bash
# The rooms of support/ include one way: each include of a support file
# (tests aside) names a room, and that room is the file's own or one above
# it in the map of HACKING.md: text <- terminal <- entry <- library <- source.
# First the check is shown to catch a planted include that runs the wrong
# way, one that names no room and one that leaves support/; then the tree.
# Usage: include_rooms_test.sh SOURCE_DIR
set -u
source_dir=$1
rooms=(text terminal entry library source)

rank_of() {
    local i
    for i in "${!rooms[@]}"; do
        [[ ${rooms[i]} == "$1" ]] && { echo "$i"; return; }
    done
    echo -1
}

# Prints each include under SUPPORT_DIR that breaks the rule; status 1 if any.
check_rooms() {
    local support=$1 file room rank include target bad=0
    while IFS= read -r file; do
        room=${file#"$support"/}
        room=${room%%/*}
        rank=$(rank_of "$room")
        while IFS= read -r include; do
            if [[ $include != */* ]]; then
                echo "${file#"$support"/}: \"$include\" names no room"
                bad=1
                continue
            fi
            target=$(rank_of "${include%%/*}")
            if ((target < 0)); then
                echo "${file#"$support"/}: \"$include\" is outside support/"
                bad=1
            elif ((rank < 0 || target > rank)); then
                echo "${file#"$support"/}: \"$include\" runs from $room up to ${include%%/*}"
                bad=1
            fi
        done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
    done < <(find "$support" -type f \( -name '*.h' -o -name '*.cc' \) ! -name '*_test.cc' | sort)
    return $bad
}

failures=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/support/text" "$scratch/support/library" "$scratch/support/source"
printf '#include "text/sound.h"\n' >"$scratch/support/library/fine.h"
printf '#include "library/fine.h"\n#include "text/sound.h"\n' >"$scratch/support/source/fine.cc"
printf '#pragma once\n' >"$scratch/support/text/sound.h"
if ! check_rooms "$scratch/support" >/dev/null; then
    echo "FAIL the check refuses a sound tree" >&2
    failures=$((failures + 1))
fi
for planted in '#include "source/fine.h"' '#include "sound.h"' ' #  include "capquery/request.h"'; do
    printf '%s\n' "$planted" >"$scratch/support/text/planted.h"
    if check_rooms "$scratch/support" >/dev/null; then
        echo "FAIL the check passes $planted in text/" >&2
        failures=$((failures + 1))
    fi
done

if ! report=$(check_rooms "$source_dir/support"); then
    printf 'FAIL %s\n' "$report" >&2
    failures=$((failures + 1))
fi
((failures == 0)) && echo "support/: every include names a room at or above its own"
exit $((failures > 0))

#!/bin/bash
# The man pages: each exists, renders without a warning, has every section,
# documents every option of its program (with its argument where it takes
# one) and every exit status, and refers only to our own and to standard
# system pages.
# Usage: man_pages_test.sh MAN_SOURCE_DIR
set -u
man_dir=$1
failures=0

fail() {
    printf 'FAIL %s\n' "$*" >&2
    failures=$((failures + 1))
}

# The options a getopt string accepts, one per line, "-x" or "-x ARG".
options_of_getopt_string() {
    local optstring=$1 i c
    for ((i = 0; i < ${#optstring}; i++)); do
        c=${optstring:i:1}
        [[ $c == : ]] && continue
        if [[ ${optstring:i+1:1} == : ]]; then printf -- '-%s ARG\n' "$c"; else printf -- '-%s\n' "$c"; fi
    done
}

# The page rendered as plain text, without bold, underline or colour.
render() {
    groff -man -Tascii -P-cbou "$1" 2>/dev/null
}

# The tags of the list items of one section of the rendered page, one per
# line. A tag line stands at the section's indent (seven blanks); a tag that
# lists several items ("-1, -2") gives one line per item, and a tag that has
# its text on the same line loses that text.
section_tags() {
    local page=$1 section=$2
    render "$page" | awk -v section="$section" '
        /^[^ ]/ { inside = ($0 == section); next }
        inside && /^       [^ ]/ {
            line = substr($0, 8)
            sub(/   .*/, "", line)              # text after a short tag
            n = split(line, items, /, /)
            for (i = 1; i <= n; i++) print items[i]
        }'
}

# check_page PAGE EXPECTED_OPTIONS EXPECTED_STATUSES
#   EXPECTED_OPTIONS: lines "-x" or "-x ARG"; EXPECTED_STATUSES: lines.
check_page() {
    local page=$1 expected_options=$2 expected_statuses=$3
    local name=${page##*/} warnings tags option letter status repeated
    if [[ ! -f $page ]]; then
        fail "$name: missing"
        return
    fi

    warnings=$(groff -ww -z -man "$page" 2>&1)
    [[ -z $warnings ]] || fail "$name: groff -ww warns: $warnings"
    if command -v man >/dev/null; then
        warnings=$(MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null)
        [[ -z $warnings ]] || fail "$name: man -l warns: $warnings"
    fi
    if command -v lexgrog >/dev/null; then
        lexgrog "$page" >/dev/null 2>&1 || fail "$name: NAME section cannot be parsed for whatis"
    fi

    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES "SEE ALSO"; do
        grep -qx "\\.SH \"\\{0,1\\}$section\"\\{0,1\\}" "$page" || fail "$name: no section $section"
    done

    # Each variable of ENVIRONMENT once: a page that listed COLUMNS twice
    # said two things of it.
    repeated=$(section_tags "$page" ENVIRONMENT | sort | uniq -d)
    [[ -z $repeated ]] || fail "$name: ENVIRONMENT lists more than once: $repeated"

    tags=$(section_tags "$page" OPTIONS)
    while IFS= read -r option; do
        [[ -n $option ]] || continue
        letter=${option%% *}
        if [[ $option == *" ARG" ]]; then
            # The tag must name the argument: "-T term".
            grep -q -- "^$letter [a-z]" <<<"$tags" ||
                fail "$name: option $letter is not documented with its argument"
        else
            grep -Fxq -- "$letter" <<<"$tags" ||
                fail "$name: option $letter is not documented"
        fi
    done <<<"$expected_options"

    tags=$(section_tags "$page" "EXIT STATUS")
    while IFS= read -r status; do
        [[ -n $status ]] || continue
        grep -Fxq -- "$status" <<<"$tags" || fail "$name: exit status \"$status\" is not documented"
    done <<<"$expected_statuses"

    # SEE ALSO names our programs and standard system pages only.
    local refs ref
    refs=$(render "$page" | awk '/^[^ ]/ { inside = ($0 == "SEE ALSO"); next } inside' |
           grep -o '[A-Za-z_][A-Za-z0-9_.+-]*([0-9][a-z]*)')
    [[ -n $refs ]] || fail "$name: SEE ALSO refers to nothing"
    while IFS= read -r ref; do
        [[ -n $ref ]] || continue
        case $ref in
            varn\(1\) | reset\(1\) | capquery\(1\) | tabs\(1\) | termlist\(1\) | \
            stty\(1\) | termios\(3\) | terminfo\(5\) | environ\(7\)) ;;
            *) fail "$name: SEE ALSO names $ref, which is not one of ours or a standard page" ;;
        esac
    done <<<"$refs"
}

check_page "$man_dir/varn.1" "$(options_of_getopt_string 'a:bcDd:e:Ii:k:m:np:qQSrsVwlxz')" $'0\n1'
check_page "$man_dir/capquery.1" "$(options_of_getopt_string 'A:CST:Vv')" \
    $'0\n1\n2\n3\n4\n4 plus errno\n5 or more'
check_page "$man_dir/termlist.1" "$(options_of_getopt_string '0123456789ahlu:vU:Vw')" $'0\n1'
check_page "$man_dir/tabs.1" "$(printf -- '%s\n' -0 -1 -2 -3 -4 -5 -6 -7 -8 -9 \
    -a -a2 -c -c2 -c3 -d -f -n -p -s -u '-T ARG' +m --help --version)" $'0\n1'

# The varn page is also the reset page.
grep -q '^reset' <(render "$man_dir/varn.1" | awk '/^[^ ]/ { inside = ($0 == "SYNOPSIS"); next } inside { sub(/^ +/, ""); print }') ||
    fail "varn.1: the synopsis does not show reset"

# The checks themselves must be able to fail: a page without its options
# section and with a warning is rejected.
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
sed -e '/^\.SH OPTIONS/,/^\.SH EXIT STATUS/{/^\.SH EXIT STATUS/!d}' -e 's/^\.TH .*/&\n.unknownmacro/' \
    "$man_dir/capquery.1" >"$scratch/capquery.1"
outer_failures=$failures
check_page "$scratch/capquery.1" "$(options_of_getopt_string 'ST:V')" '0' 2>/dev/null
if ((failures - outer_failures < 5)); then
    failures=$((outer_failures + 1))
    printf 'FAIL the checks accept a page without options and with a warning\n' >&2
else
    failures=$outer_failures
fi

if ((failures > 0)); then
    printf '%d failure(s)\n' "$failures" >&2
    exit 1
fi
printf 'man pages: all checks passed\n'

#!/bin/bash
# Drives the bash completion functions as bash does: COMP_WORDS and
# COMP_CWORD set, the function registered for the command called, COMPREPLY
# checked.
# Usage: completion_test.sh COMPLETION_SCRIPT BIN_DIR MAKE_FIXTURE_DB
set -u
script=$1
bin_dir=$2
make_fixture_db=$3
failures=0
checks=0

fail() {
    printf 'FAIL %s\n' "$*" >&2
    failures=$((failures + 1))
}

# shellcheck source=/dev/null
source "$script" || { echo "FAIL cannot source $script" >&2; exit 1; }

scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
empty_dir=$scratch/empty
mkdir "$empty_dir"
completion_path=$PATH
saved_path=$PATH

# complete_words WORD...: the last word is the one being completed.
complete_words() {
    local function
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    function=$(complete -p -- "${1##*/}" 2>/dev/null | sed -n 's/.* -F \([^ ]*\) .*/\1/p')
    if [[ -z $function ]]; then
        fail "no completion registered for ${1##*/}"
        return
    fi
    # Only the function sees the PATH of the case; the checks need the real one.
    PATH=$completion_path
    "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}"
    PATH=$saved_path
}

sorted_reply() { printf '%s\n' "${COMPREPLY[@]}" | sort; }

# expect_exactly "WORDS..." -- EXPECTED...: the reply is exactly that set.
expect_exactly() {
    local words=() expected
    while [[ $1 != -- ]]; do words+=("$1"); shift; done
    shift
    checks=$((checks + 1))
    complete_words "${words[@]}"
    expected=$( (($# > 0)) && printf '%s\n' "$@" | sort)
    if [[ ${#COMPREPLY[@]} -eq 0 ]]; then
        [[ -z $expected ]] || fail "'${words[*]}': got nothing, expected: $(tr "\n" " " <<<"$expected")"
    elif [[ $(sorted_reply) != "$expected" ]]; then
        fail "'${words[*]}': got: $(sorted_reply | tr '\n' ' ') expected: $(tr "\n" " " <<<"$expected")"
    fi
}

# expect_including "WORDS..." -- WANTED... [-- UNWANTED...]
expect_including() {
    local words=() reply word
    while [[ $1 != -- ]]; do words+=("$1"); shift; done
    shift
    checks=$((checks + 1))
    complete_words "${words[@]}"
    reply=$(printf '%s\n' "${COMPREPLY[@]}")
    while (($# > 0)) && [[ $1 != -- ]]; do
        grep -Fxq -- "$1" <<<"$reply" || fail "'${words[*]}': missing $1"
        shift
    done
    (($# > 0)) && shift
    for word in "$@"; do
        grep -Fxq -- "$word" <<<"$reply" && fail "'${words[*]}': unexpected $word"
    done
    [[ -z $(printf '%s\n' "${COMPREPLY[@]}" | sort | uniq -d) ]] ||
        fail "'${words[*]}': duplicates: $(printf '%s\n' "${COMPREPLY[@]}" | sort | uniq -d | tr '\n' ' ')"
}

# --- Registration --------------------------------------------------------
for command in varn reset capquery tabs termlist; do
    checks=$((checks + 1))
    complete -p "$command" >/dev/null 2>&1 || fail "no completion for $command"
done
checks=$((checks + 1))
[[ $(complete -p reset) == *" _qeterm_varn reset" ]] || fail "reset does not complete like varn: $(complete -p reset)"

# --- capquery: options, then request names --------------------------------
completion_path=$empty_dir
expect_exactly capquery - -- -S -T -V
expect_exactly capquery -T -- -T
expect_exactly capquery lon -- longname
# Capnames only: capquery looks requests up with tigetflag, tigetnum and
# tigetstr, which answer a variable name as no capability at all.
expect_including capquery '' -- init reset longname am cols cup bel hts -- '' \
    auto_right_margin columns cursor_address bell set_tab
expect_including capquery in -- init initc ind invis -- init_1string init_file init_tabs reset cols
expect_including capquery cu -- cup cud1 -- cursor_address cols clear
expect_including capquery -T vt100 co -- cols colors -- columns clear
expect_including capquery -Tvt100 co -- cols -- columns
expect_exactly capquery set_ -- # variable names are not requests
expect_exactly capquery cup 1 -- # parameters are free
expect_exactly capquery cols '' --
expect_exactly capquery -S co -- # requests come from standard input
expect_exactly capquery -V -S '' --
complete_words capquery ''
checks=$((checks + 1))
((${#COMPREPLY[@]} > 400)) || fail "capquery offers only ${#COMPREPLY[@]} request names"
capquery_requests=("${COMPREPLY[@]}")
! printf '%s\n' "${COMPREPLY[@]}" | grep -qv '^[A-Za-z0-9_]*$' ||
    fail "capquery offers names that are not plain"

# --- tabs: options only ----------------------------------------------------
expect_exactly tabs - -- -0 -1 -2 -3 -4 -5 -6 -7 -8 -9 -a -a2 -c -c2 -c3 -d -f -n -p -s -u -T
expect_exactly tabs -c -- -c -c2 -c3
expect_exactly tabs + -- +m
expect_exactly tabs 1,1 --
expect_exactly tabs -d '' --

# --- termlist: options, files after -u and -U, directories otherwise -----
mkdir "$scratch/cwd" "$scratch/cwd/alpha" "$scratch/cwd/also dir"
: >"$scratch/cwd/apple"
cd "$scratch/cwd" || exit 1
expect_exactly termlist - -- -0 -1 -2 -3 -4 -5 -6 -7 -8 -9 -a -h -U -u -V -v
expect_exactly termlist -v -- -v
expect_exactly termlist a -- alpha 'also dir'
expect_exactly termlist -a al -- alpha 'also dir'
expect_exactly termlist -u a -- alpha 'also dir' apple
expect_exactly termlist -U ap -- apple
expect_exactly termlist zz --
cd - >/dev/null || exit 1

# --- varn and reset: options, then one terminal name ---------------------
expect_exactly varn - -- -a -c -d -e -I -i -k -m -n -p -Q -q -r -S -s -V -w
expect_exactly reset -q -- -q
expect_exactly varn -m '' -- # a mapping rule
expect_exactly varn -e '' -- # a character
expect_exactly varn -e - -- -a -c -d -e -I -i -k -m -n -p -Q -q -r -S -s -V -w
expect_exactly varn '' -- # no termlist anywhere: nothing, and no error

# Terminal names come from the listing: a stand-in termlist shows how its
# output is read (padding, duplicates, a header, shell characters).
stub=$scratch/stub
mkdir "$stub"
cat >"$stub/termlist" <<'EOF'
#!/bin/sh
printf '%s\n' "$*" >"${0%/*}/args"
printf '#\n#/some/dir:\n#\n'
printf 'vt100     \tvt100 first\n'
printf 'vt100     \tvt100 again, from another location\n'
printf 'vt220     \tvt220\n'
printf 'qe$(touch pwned)\tshell characters in a name\n'
printf 'a-longer-name-than-ten\tlong\n'
EOF
chmod +x "$stub/termlist"
completion_path=$stub
cd "$scratch" || exit 1
expect_exactly varn vt -- vt100 vt220
checks=$((checks + 1))
[[ $(cat "$stub/args") == -a ]] || fail "termlist was run with '$(cat "$stub/args")', not -a"
expect_exactly varn 'qe$' -- 'qe$(touch pwned)'
checks=$((checks + 1))
[[ ! -e $scratch/pwned ]] || fail "a listed name was run by the shell"
expect_exactly varn '' -- vt100 vt220 'qe$(touch pwned)' a-longer-name-than-ten
expect_exactly varn vt100 '' -- # one operand at most
expect_exactly varn -e x '' -- vt100 vt220 'qe$(touch pwned)' a-longer-name-than-ten
expect_exactly varn -ex v -- vt100 vt220
expect_exactly varn -e -Q v -- vt100 vt220
expect_exactly varn -m dialup:vt100 v -- vt100 vt220
expect_exactly varn -m v --
expect_exactly reset v -- vt100 vt220
expect_exactly capquery -T vt2 -- vt220
expect_exactly tabs -T vt2 -- vt220
cd - >/dev/null || exit 1

# The termlist beside the program being completed comes before the one on PATH.
near=$scratch/near
mkdir "$near"
printf '#!/bin/sh\nexit 0\n' >"$near/varn"
printf '#!/bin/sh\nprintf "near-term \\tnear\\n"\n' >"$near/termlist"
chmod +x "$near/varn" "$near/termlist"
completion_path=$stub:$near
expect_exactly varn n -- near-term
expect_exactly "$near/varn" n -- near-term
completion_path=$empty_dir
expect_exactly "$near/varn" n -- near-term

# --- End to end: the built programs over a fixture database ---------------
completion_path=$saved_path
db=$scratch/terminfo
cat >"$scratch/fixture.src" <<'EOF'
qe-alpha|alpha test terminal,
	cols#80, lines#24, hts=\EH, tbc=\E[3g,
qe-beta|qe-beta-alias|beta test terminal,
	use=qe-alpha,
EOF
if "$make_fixture_db" "$db" "$scratch/fixture.src"; then
    saved_home=${HOME-}
    export TERMINFO=$db HOME=$scratch
    unset TERMINFO_DIRS
    completion_path=$empty_dir
    expect_exactly "$bin_dir/varn" qe- -- qe-alpha qe-beta
    expect_exactly "$bin_dir/capquery" -T qe-b -- qe-beta
    expect_exactly "$bin_dir/tabs" -T qe-a -- qe-alpha
    completion_path=$bin_dir
    expect_exactly varn qe-b -- qe-beta
    # capquery takes every offered request: a script of them all never stops
    # at an unknown capability (status 4), as a variable name does.
    checks=$((checks + 1))
    printf '%s\n' "${capquery_requests[@]}" |
        "$bin_dir/capquery" -S -T qe-alpha >/dev/null 2>"$scratch/requests.err"
    status=$?
    if ((status == 4)) || grep -q 'unknown terminfo capability' "$scratch/requests.err"; then
        fail "capquery rejects an offered request: $(head -n 1 "$scratch/requests.err")"
    fi
    checks=$((checks + 1))
    printf 'cols\ncolumns\n' | "$bin_dir/capquery" -S -T qe-alpha >/dev/null 2>&1
    status=$?
    ((status == 4)) || fail "capquery -S answered the variable name columns with status $status, not 4"
    completion_path=$saved_path
    HOME=$saved_home
    unset TERMINFO
else
    fail "the fixture database cannot be made"
fi

if ((failures > 0)); then
    printf '%d of %d checks failed\n' "$failures" "$checks" >&2
    exit 1
fi
printf 'completion: %d checks passed\n' "$checks"

#!/bin/bash
# The completion of one shell, bash, zsh or fish, over one table of cases:
# each case gives the words of a command line, the last one being completed,
# and the candidates the shell must offer. bash: its function called as bash
# does, with COMP_WORDS and COMP_CWORD set, COMPREPLY read back; zsh: the
# candidate function of _qeterm with words and CURRENT set; fish: complete -C
# on the command line, the whole of fish's own completion. At the end an
# interactive shell in tmux completes a terminal name holding shell
# characters with TAB and runs the line with Enter: the program gets that
# name, and nothing else runs.
# Usage: completion_test.sh SHELL COMPLETION_SCRIPT BIN_DIR MAKE_FIXTURE_DB
# Exits 77 (skipped) when the shell cannot be had.
set -u
shell=$1
script=$(cd "$(dirname "$2")" && pwd)/${2##*/}
bin_dir=$(cd "$3" && pwd)
make_fixture_db=$4
failures=0
checks=0

fail() {
    printf 'FAIL %s: %s\n' "$shell" "$*" >&2
    failures=$((failures + 1))
}

# shellcheck source-path=SCRIPTDIR source=have_command.sh
source "$(dirname "${BASH_SOURCE[0]}")/have_command.sh" || exit 1
case $shell in
    bash) ;;
    zsh | fish)
        if ! have_command "$shell" "$shell"; then
            echo "skipped: $shell cannot be had (apt-get install $shell)"
            exit 77
        fi
        ;;
    *) echo "completion_test.sh: no shell $shell" >&2; exit 2 ;;
esac
# By its path: the cases run the shell with a PATH of their own.
shell_path=$(command -v "$shell")

if [[ $shell == bash ]]; then
    # shellcheck source=/dev/null
    source "$script" || { echo "FAIL cannot source $script" >&2; exit 1; }
fi

scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
empty_dir=$scratch/empty
mkdir "$empty_dir"
completion_path=$PATH
saved_path=$PATH

# complete_words WORD...: sets COMPREPLY to what the shell offers for the
# last word, as it would put it on the command line... for bash; zsh and fish
# quote when they insert, so theirs are the names themselves.
complete_words() {
    COMPREPLY=()
    case $shell in
        bash) complete_words_bash "$@" ;;
        zsh)
            mapfile -t COMPREPLY < <(PATH=$completion_path "$shell_path" -f -c '
                source "$1" || exit 1
                shift
                words=("$@")
                CURRENT=$#
                _qeterm_candidates
                (( ${#reply[@]} )) && print -rl -- "${reply[@]}"' _ "$script" "$@")
            ;;
        fish)
            # The line as typed: each word escaped for fish; an empty last
            # word is the blank after the others.
            mapfile -t COMPREPLY < <(PATH=$completion_path "$shell_path" -N -c '
                source $argv[1]; or exit 1
                set -l words $argv[2..-1]
                set -l line (string join " " -- (string escape -- $words[1..-2]))" "
                test -n "$words[-1]"; and set line "$line"(string escape -- $words[-1])
                complete -C "$line" | string replace -r "\t.*" "" | string replace -r "(.)/\$" "\$1"' \
                "$script" "$@")
            ;;
    esac
}

complete_words_bash() {
    local function
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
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

# shown COMMAND NAME: NAME as the reply holds it. bash's reply is what lands
# on the line: a terminal name quoted for the shell; file names stay as they
# are (bash quotes those itself, -o filenames).
shown() {
    if [[ $shell == bash && ${1##*/} != termlist ]]; then printf '%q\n' "$2"; else printf '%s\n' "$2"; fi
}

sorted_reply() { (( ${#COMPREPLY[@]} > 0 )) && printf '%s\n' "${COMPREPLY[@]}" | sort; }

# expect_exactly "WORDS..." -- EXPECTED...: the reply is exactly that set.
expect_exactly() {
    local words=() expected="" name
    while [[ $1 != -- ]]; do words+=("$1"); shift; done
    shift
    checks=$((checks + 1))
    complete_words "${words[@]}"
    for name in "$@"; do expected+=$(shown "${words[0]}" "$name")$'\n'; done
    expected=$(printf '%s' "$expected" | sort)
    if [[ $(sorted_reply) != "$expected" ]]; then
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
case $shell in
    bash)
        for command in varn reset capquery tabs termlist; do
            checks=$((checks + 1))
            complete -p "$command" >/dev/null 2>&1 || fail "no completion for $command"
        done
        checks=$((checks + 1))
        [[ $(complete -p reset) == *" _qeterm_varn reset" ]] || fail "reset does not complete like varn: $(complete -p reset)"
        ;;
    zsh)
        # compinit finds the function in fpath and registers it for all five.
        checks=$((checks + 1))
        mkdir "$scratch/fpath"
        cp "$script" "$scratch/fpath/_qeterm"
        registered=$(zsh -f -c 'fpath=("$1" $fpath); autoload -Uz compinit; compinit -u -d "$2"
            print -r -- $_comps[varn] $_comps[reset] $_comps[capquery] $_comps[tabs] $_comps[termlist]' \
            _ "$scratch/fpath" "$scratch/zcompdump" 2>&1)
        [[ $registered == "_qeterm _qeterm _qeterm _qeterm _qeterm" ]] || fail "compinit registers: $registered"
        ;;
    fish)
        for command in varn reset capquery tabs termlist; do
            checks=$((checks + 1))
            fish -N -c 'source $argv[1]; complete -c $argv[2]' "$script" "$command" | grep -q __qeterm_candidates ||
                fail "no completion for $command"
        done
        ;;
esac

# --- capquery: options, then request names --------------------------------
completion_path=$empty_dir
expect_exactly capquery - -- -A -C -n -S -T -t -V -v --help --version
expect_exactly capquery -T vt100 - -- -A -C -n -S -T -t -V -v # --help and --version stand alone
expect_exactly capquery --v -- --version
expect_exactly capquery -C co -- # the colour verdict takes no request
expect_exactly capquery -n co -- # nor does the terminal's name
expect_including capquery -t co -- cols colors -- columns # -t asks for capnames too
expect_exactly capquery -A '' -- fish sh
expect_exactly capquery -A f -- fish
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
# With -A every operand is a request: names after names.
expect_including capquery -A sh bold co -- cols colors -- columns
expect_including capquery -A sh -T vt100 cols seta -- setaf setab -- set_a_foreground
completion_path=$empty_dir
complete_words capquery ''
checks=$((checks + 1))
((${#COMPREPLY[@]} > 400)) || fail "capquery offers only ${#COMPREPLY[@]} request names"
capquery_requests=("${COMPREPLY[@]}")
! printf '%s\n' "${COMPREPLY[@]}" | grep -qv '^[A-Za-z0-9_]*$' ||
    fail "capquery offers names that are not plain"

# --- tabs: options only ----------------------------------------------------
expect_exactly tabs - -- -0 -1 -2 -3 -4 -5 -6 -7 -8 -9 -a -a2 -c -c2 -c3 -d -f -n -p -s -u -T --help --version
expect_exactly tabs -d --h --
expect_exactly tabs --h -- --help
expect_exactly tabs -c -- -c -c2 -c3
expect_exactly tabs + -- +m
expect_exactly tabs 1,1 --
expect_exactly tabs -d '' --

# --- termlist: options, files after -u and -U, directories otherwise -----
mkdir "$scratch/cwd" "$scratch/cwd/alpha" "$scratch/cwd/also dir"
: >"$scratch/cwd/apple"
cd "$scratch/cwd" || exit 1
expect_exactly termlist - -- -0 -1 -2 -3 -4 -5 -6 -7 -8 -9 -a -c -h -l -U -u -V -v -w --help --version
expect_exactly termlist -v -- -v
expect_exactly termlist a -- alpha 'also dir'
expect_exactly termlist -a al -- alpha 'also dir'
expect_exactly termlist -u a -- alpha 'also dir' apple
expect_exactly termlist -U ap -- apple
expect_exactly termlist zz --
cd - >/dev/null || exit 1

# --- varn and reset: options, then one terminal name ---------------------
expect_exactly varn - -- -a -b -c -D -d -e -F -I -i -k -l -m -n -p -Q -q -r -S -s -t -V -w -x -z --help --version
expect_exactly reset -q -- -q
expect_exactly reset --h -- --help
expect_exactly varn -m '' -- # a mapping rule
expect_exactly varn -e '' -- # a character
expect_exactly varn -e - -- -a -b -c -D -d -e -F -I -i -k -l -m -n -p -Q -q -r -S -s -t -V -w -x -z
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
# What has been typed is read as the shell reads it: quoting taken off.
[[ $shell == bash ]] && expect_exactly varn 'qe\$\(' -- 'qe$(touch pwned)'
[[ $shell == bash ]] && expect_exactly varn '"vt1' -- vt100
expect_exactly varn vt100 '' -- # one operand at most
expect_exactly varn -e x '' -- vt100 vt220 'qe$(touch pwned)' a-longer-name-than-ten
expect_exactly varn -ex v -- vt100 vt220
expect_exactly varn -e -Q v -- vt100 vt220
expect_exactly varn -m dialup:vt100 v -- vt100 vt220
expect_exactly varn -m v --
expect_exactly varn -F v -- # a list of fallback types
expect_exactly varn -F '' -- auto # or the family rules
expect_exactly varn -F a -- auto
expect_exactly varn -F vt100,vt52 v -- vt100 vt220
expect_exactly termlist -c v -- vt100 vt220 # -c checks terminal names
expect_exactly termlist -c vt100 v -- vt100 vt220
expect_exactly reset v -- vt100 vt220
expect_exactly capquery -T vt2 -- vt220
expect_exactly tabs -T vt2 -- vt220
# termlist -w takes terminal names; without -w, directories.
expect_exactly termlist -w vt2 -- vt220
expect_exactly termlist -l -w vt -- vt100 vt220
expect_exactly termlist -w vt100 v -- vt100 vt220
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

# --- As a person types it: an interactive shell in tmux, TAB, then Enter ---
# Stand-ins for the programs record the words they get; termlist beside them
# lists a name holding shell characters. The line after TAB must hold the
# name quoted, and after Enter the program has that name as one word and no
# file was made by the shell.
typed=$scratch/typed
mkdir "$typed" "$typed/bin" "$typed/cwd" "$typed/home"
cat >"$typed/bin/termlist" <<'EOF'
#!/bin/sh
printf 'qe$(touch PWND)\tshell characters in a name\nvt100     \tvt100\n'
EOF
for name in varn capquery tabs; do
    printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/%s.args"\n' "$typed" "$name" >"$typed/bin/$name"
done
chmod +x "$typed/bin"/*
case $shell in
    bash)
        start=(bash --norc --noprofile -i)
        setup="PS1='\$ '; source '$script'"
        ;;
    zsh)
        mkdir "$typed/fpath"
        cp "$script" "$typed/fpath/_qeterm"
        start=(zsh -f -i)
        setup="PS1='$ '; fpath=('$typed/fpath' \$fpath); autoload -Uz compinit; compinit -u -D"
        ;;
    fish)
        start=(fish -N -i)
        setup="function fish_prompt; echo -n '$ '; end; set -g fish_autosuggestion_enabled 0; source '$script'"
        ;;
esac
socket=$typed/tmux.sock
if ! have_command tmux tmux; then
    fail "tmux cannot be had (apt-get install tmux)"
else
    # pane_text: the pane as shown; wait_for TEXT: until the pane holds it.
    pane_text() { tmux -S "$socket" capture-pane -p -t qe; }
    wait_for() {
        local i
        for ((i = 0; i < 100; i++)); do
            [[ $(pane_text) == *"$1"* ]] && return 0
            sleep 0.1
        done
        return 1
    }
    cd "$typed/cwd" || exit 1
    tmux -S "$socket" -f /dev/null new-session -d -s qe -x 100 -y 12 \
        env -i HOME="$typed/home" XDG_CONFIG_HOME="$typed/home/.config" XDG_DATA_HOME="$typed/home/.data" \
        PATH="$typed/bin:/usr/bin:/bin" TERM=screen "${start[@]}"
    cd - >/dev/null || exit 1
    tmux -S "$socket" send-keys -t qe -l "$setup"
    tmux -S "$socket" send-keys -t qe Enter
    # bash as in the report that found the fault; in zsh and fish a word
    # ending in $ asks for variable names, so there the name's start is typed.
    typed_name='qe$'
    [[ $shell == bash ]] || typed_name=qe
    for line in "varn -Q -I $typed_name" "capquery -T $typed_name" "tabs -T $typed_name"; do
        program=${line%% *}
        checks=$((checks + 1))
        tmux -S "$socket" send-keys -t qe -l "printf '\\033[H\\033[2J'"
        tmux -S "$socket" send-keys -t qe Enter
        sleep 0.3
        tmux -S "$socket" send-keys -t qe -l "$line"
        if ! wait_for "$line"; then
            fail "$line: the shell shows $(pane_text | tr -s '\n' ' ')"
            continue
        fi
        tmux -S "$socket" send-keys -t qe Tab
        quoted="${line% *} qe\\\$\\(touch\\ PWND\\)"
        wait_for "$quoted" ||
            fail "$line<TAB> puts on the line: $(pane_text | grep -F "${line% *}" | tail -n 1), not $quoted"
        tmux -S "$socket" send-keys -t qe Enter
        for ((i = 0; i < 50; i++)); do
            [[ -s $typed/$program.args ]] && break
            sleep 0.1
        done
        got=$(cat "$typed/$program.args" 2>/dev/null)
        read -ra options <<<"${line% *}"
        expected=$(printf '%s\n' "${options[@]:1}" 'qe$(touch PWND)')
        [[ $got == "$expected" ]] || fail "$line<TAB><Enter> ran $program with: $(tr '\n' ' ' <<<"$got")"
        [[ ! -e $typed/cwd/PWND ]] || fail "$line<TAB><Enter>: the shell ran a command from a terminal name"
        rm -f "$typed/cwd/PWND"
    done
    # zsh and fish show what --help says of each option beside it.
    if [[ $shell != bash ]]; then
        checks=$((checks + 1))
        tmux -S "$socket" send-keys -t qe -l "printf '\\033[H\\033[2J'"
        tmux -S "$socket" send-keys -t qe Enter
        sleep 0.3
        tmux -S "$socket" send-keys -t qe -l "capquery -"
        wait_for "capquery -" && tmux -S "$socket" send-keys -t qe Tab
        wait_for "script mode" ||
            fail "capquery -<TAB> shows no option descriptions: $(pane_text | tr -s '\n' ' ')"
        tmux -S "$socket" send-keys -t qe C-c
    fi
    tmux -S "$socket" kill-server 2>/dev/null
fi

if ((failures > 0)); then
    printf '%d of %d checks failed\n' "$failures" "$checks" >&2
    exit 1
fi
printf 'completion (%s): %d checks passed\n' "$shell" "$checks"

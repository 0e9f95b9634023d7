#!/bin/bash
# The programs carry none of the C++ runtime's exception machinery: no
# unwinder, no emergency pool set up before main, no thread keys imported
# from the C library. Their own operator new and the runtime's failure
# helpers end a run with a message, as runtime_probe shows for each kind.
# Usage: runtime_test.sh NM BIN_DIR RUNTIME_PROBE
set -u
nm=$1
bin_dir=$2
probe=$3
failures=0

fail() {
    echo "FAIL $*" >&2
    failures=$((failures + 1))
}

# The symbols that only the exception machinery brings: linked in, then
# imported from the C library.
machinery='^(__cxa_allocate_exception|__cxa_throw|__gxx_personality_v0|_Unwind_RaiseException|__cxa_guard_acquire)$'
imports='^(__pthread_key_create|__libc_single_threaded|_dl_find_object|__tls_get_addr)(@.*)?$'
for program in varn capquery tabs termlist; do
    linked=$("$nm" "$bin_dir/$program" | awk '{ print $NF }' | grep -E "$machinery")
    [[ -z $linked ]] || fail "$program links" $linked
    imported=$("$nm" -D --undefined-only "$bin_dir/$program" | awk '{ print $NF }' | grep -E "$imports")
    [[ -z $imported ]] || fail "$program imports" $imported
done

# job, then the line expected on standard error (a pattern); each run ends
# by abort.
while IFS='|' read -r job expected; do
    message=$("$probe" "$job" 2>&1 >/dev/null)
    status=$?
    ((status == 134)) || fail "runtime_probe $job: status $status, not an abort"
    [[ $message =~ ^$expected$ ]] || fail "runtime_probe $job wrote \"$message\""
done <<'ROWS'
memory|runtime_probe: out of memory
length|runtime_probe: internal error: vector::reserve
position|runtime_probe: internal error: basic_string::substr: __pos \(which is [0-9]+\) > this->size\(\) \(which is [0-9]+\)
ROWS
"$probe" fine || fail "runtime_probe fine: status $?"

((failures == 0)) && echo "no exception machinery in the programs; runtime failures end with a message"
exit $((failures > 0))

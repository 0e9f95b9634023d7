# shellcheck shell=bash
# Sourced by the tests that install the whole build (install_test.sh,
# package_test.sh): failure counting, and a scratch directory for the run
# that keeps the build tree's install manifest and install record as they
# were.

failures=0

# fail MESSAGE...: reports a failed check; the test goes on.
fail() {
    printf 'FAIL %s\n' "$*" >&2
    failures=$((failures + 1))
}

# make_scratch BUILD_DIR: sets scratch, a fresh directory removed at exit,
# manifest, the build tree's install manifest, and record, the install
# record that its uninstall target reads. Both belong to the user's own
# installs: they are saved here and put back (or removed, if there were
# none) at exit.
make_scratch() {
    scratch=$(mktemp -d) || exit 1
    manifest=$1/install_manifest.txt
    record=$1/install_record.txt
    [[ -e $manifest ]] && cp -p "$manifest" "$scratch/manifest.saved"
    [[ -e $record ]] && cp -p "$record" "$scratch/record.saved"
    trap restore_install_files_and_remove_scratch EXIT
}

restore_install_files_and_remove_scratch() {
    if [[ -e $scratch/manifest.saved ]]; then cp -p "$scratch/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
    if [[ -e $scratch/record.saved ]]; then cp -p "$scratch/record.saved" "$record"; else rm -f "$record"; fi
    rm -rf "$scratch"
}

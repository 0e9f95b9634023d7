# shellcheck shell=bash
# Sourced by the tests that install the whole build (install_test.sh,
# package_test.sh): failure counting, and a scratch directory for the run
# that keeps the build tree's install manifest as it was.

failures=0

# fail MESSAGE...: reports a failed check; the test goes on.
fail() {
    printf 'FAIL %s\n' "$*" >&2
    failures=$((failures + 1))
}

# make_scratch BUILD_DIR: sets scratch, a fresh directory removed at exit, and
# manifest, the build tree's install manifest. That manifest belongs to the
# user's own installs: it is saved here and put back (or removed, if there
# was none) at exit.
make_scratch() {
    scratch=$(mktemp -d) || exit 1
    manifest=$1/install_manifest.txt
    [[ -e $manifest ]] && cp -p "$manifest" "$scratch/manifest.saved"
    trap restore_manifest_and_remove_scratch EXIT
}

restore_manifest_and_remove_scratch() {
    if [[ -e $scratch/manifest.saved ]]; then cp -p "$scratch/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
    rm -rf "$scratch"
}

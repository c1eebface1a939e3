#!/usr/bin/env bash
# Runs a command in a private mount namespace in which a system library (and
# every name that leads to it) reads as an empty file, as on a machine that
# never had it installed. Exits 77 (skipped) when the kernel refuses to make
# the namespace.
#   run_without_system_library.sh <library> <command> [arguments]...
set -euo pipefail
library="$(readlink -f "$1")"
shift
[ -f "$library" ] || { echo "no such library: $library"; exit 1; }

if [ "$(id -u)" -eq 0 ]; then
    namespace=(unshare --mount)
else
    namespace=(unshare --user --map-root-user --mount)
fi
if ! "${namespace[@]}" true 2>/dev/null; then
    echo "cannot create a mount namespace here (${namespace[*]}): skipped"
    exit 77
fi

empty="$(mktemp)"
trap 'rm -f "$empty"' EXIT
exec "${namespace[@]}" bash -c '
    set -euo pipefail
    empty="$1"; library="$2"; shift 2
    mount --make-rprivate / 2>/dev/null || true
    mount --bind "$empty" "$library"
    if [ -s "$library" ]; then echo "could not hide $library"; exit 1; fi
    echo "hidden: $library"
    exec "$@"' hide "$empty" "$library" "$@"

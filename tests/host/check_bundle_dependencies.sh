#!/usr/bin/env bash
# Every built binary needs only what a Linux desktop with a DAW has, under
# sonames that stay the same between distributions; SLEEF comes from inside
# the binary's own bundle, also after the bundle has been copied elsewhere.
#   check_bundle_dependencies.sh <binary>...
set -uo pipefail

# glibc, the C++ runtime, X11 and its extensions, freetype/fontconfig and what
# they need, ALSA, zlib, libpng, libjpeg.
allowed='^(linux-vdso\.so\.1|ld-linux-x86-64\.so\.2|libc\.so\.6|libm\.so\.6|libdl\.so\.2|libpthread\.so\.0|librt\.so\.1|libstdc\+\+\.so\.6|libgcc_s\.so\.1|libX11\.so\.6|libXext\.so\.6|libXrandr\.so\.2|libXinerama\.so\.1|libXcursor\.so\.1|libXcomposite\.so\.1|libXrender\.so\.1|libXfixes\.so\.3|libXau\.so\.6|libXss\.so\.1|libXdmcp\.so\.6|libxcb\.so\.1|libfreetype\.so\.6|libfontconfig\.so\.1|libexpat\.so\.1|libpng16\.so\.16|libz\.so\.1|libbrotlidec\.so\.1|libbrotlicommon\.so\.1|libbz2\.so\.1\.0|libbsd\.so\.0|libmd\.so\.0|libasound\.so\.2|libjpeg\.so\.62)$'
# Carried inside each bundle, next to the binary.
carried='^libsleef\.so\.[0-9]+$'

failed=0
fail() { echo "FAIL: $*"; failed=1; }

# Checks one binary: its own NEEDED entries, then everything ldd resolves
# for it (the whole tree), and where the carried libraries come from.
check() {
    local binary="$1" home
    home="$(cd "$(dirname "$binary")" && pwd)"
    echo "== $binary"
    [ -f "$binary" ] || { fail "missing $binary"; return; }

    local needed
    needed="$(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
    echo "NEEDED: $(tr '\n' ' ' <<<"$needed")"
    [ -n "$needed" ] || fail "no NEEDED entries read from $binary"
    while IFS= read -r lib; do
        [ -z "$lib" ] && continue
        if [[ "$lib" =~ $carried ]]; then
            [ -f "$home/$lib" ] || fail "$lib is needed but not carried next to $binary"
        elif [[ ! "$lib" =~ $allowed ]]; then
            fail "$(basename "$binary") needs $lib"
        fi
    done <<<"$needed"

    # The libraries the framework opens itself at run time (X11 and its
    # extensions), named as strings in the binary.
    local opened
    opened="$(strings -a "$binary" | grep -E '^lib[A-Za-z0-9_+-]+\.so(\.[0-9]+)*$' | sort -u)"
    echo "named: $(tr '\n' ' ' <<<"$opened")"
    while IFS= read -r lib; do
        [ -z "$lib" ] && continue
        [[ "$lib" =~ $allowed || "$lib" =~ $carried ]] || fail "$(basename "$binary") opens $lib"
    done <<<"$opened"

    local resolved
    resolved="$(ldd "$binary" 2>&1)" || fail "ldd failed on $binary"
    [ "$(grep -c '=>' <<<"$resolved")" -ge 3 ] || fail "ldd resolved too little for $binary"
    while IFS= read -r line; do
        local name path
        name="$(awk '{print $1}' <<<"$line")"
        path="$(sed -n 's/.*=> \(\/.*\) (0x[0-9a-f]*)$/\1/p' <<<"$line")"
        [ -z "$name" ] && continue
        if grep -q 'not found' <<<"$line"; then
            fail "$(basename "$binary"): $name not found"
        elif [[ "$(basename "$name")" =~ $carried ]]; then
            [ "$(dirname "$path")" = "$home" ] || fail "$(basename "$binary"): $name resolves to $path, outside its bundle"
        elif [[ ! "$(basename "$name")" =~ $allowed ]]; then
            fail "$(basename "$binary") needs $name ($path)"
        fi
    done <<<"$resolved"
}

for binary in "$@"; do
    check "$binary"
done

# The same checks on copies in a fresh folder: the run path is relative to
# the binary, not to the build tree.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for binary in "$@"; do
    [ -f "$binary" ] || continue
    bundle="$(dirname "$binary")"
    [[ "$bundle" == */Contents/x86_64-linux ]] && bundle="$(dirname "$(dirname "$bundle")")"
    target="$scratch/$(basename "$bundle")-$RANDOM"
    cp -R "$bundle" "$target"
    check "$target/${binary#"$bundle"/}"
done

[ "$failed" -eq 0 ] && echo "PASS"
exit "$failed"

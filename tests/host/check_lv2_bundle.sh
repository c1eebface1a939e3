#!/usr/bin/env bash
# What lilv (the library behind Ardour, Carla, jalv and most Linux LV2 hosts)
# sees in the built LV2 folder: the plug-in is listed under its URI, its data
# reads without a single error or warning, and every IRI the bundle's Turtle
# files write is well-formed.
#   check_lv2_bundle.sh <folder holding the .lv2 bundle> <plug-in URI>
set -uo pipefail
folder="$(cd "$1" && pwd)" || { echo "FAIL: no folder $1"; exit 1; }
uri="$2"
export LV2_PATH="$folder"
failed=0
fail() { echo "FAIL: $*"; failed=1; }

complaints() { grep -Ei '(^|[^a-z])(error|warning|invalid|fail)' || true; }

listed="$(lv2ls 2>&1)"
echo "lv2ls:"; echo "$listed"
[ -z "$(complaints <<<"$listed")" ] || fail "lv2ls reports problems"
grep -qxF "$uri" <<<"$listed" || fail "lv2ls does not list $uri"
[ "$(grep -cE '^[a-z]+://' <<<"$listed")" -eq 1 ] || fail "lv2ls lists other than the one plug-in"

# lv2info also reads the LV2 core specification, as a host has it installed,
# to name the plug-in's class.
spec="$(mktemp -d)"
trap 'rm -rf "$spec"' EXIT
[ -d /usr/lib/lv2/core.lv2 ] && ln -s /usr/lib/lv2/core.lv2 "$spec/core.lv2"
info="$(LV2_PATH="$folder:$spec" lv2info "$uri" 2>&1)"
echo "lv2info (first lines):"; head -n 40 <<<"$info"
[ -z "$(complaints <<<"$info")" ] || { complaints <<<"$info"; fail "lv2info reports problems"; }
grep -qE '^[[:space:]]*Name:[[:space:]]+Durovar Odi Dovi$' <<<"$info" || fail "lv2info does not show the name"
grep -qE '^[[:space:]]*Class:[[:space:]]+Instrument' <<<"$info" || fail "lv2info does not show an instrument"
grep -qE 'Author:[[:space:]]+Vadir Idozo' <<<"$info" || fail "lv2info does not show the maker"
ports="$(grep -cE '^[[:space:]]*Port [0-9]+:' <<<"$info")"
echo "ports: $ports"
[ "$ports" -ge 3 ] || fail "lv2info shows $ports ports"

# Every IRI in the bundle's Turtle files: absolute, and made only of
# characters an IRI may hold (no spaces, quotes, braces, pipes, carets,
# backslashes or back-quotes).
shopt -s nullglob
ttls=("$folder"/*.lv2/*.ttl)
[ ${#ttls[@]} -ge 2 ] || fail "the bundle holds ${#ttls[@]} Turtle files"
for ttl in "${ttls[@]}"; do
    while IFS= read -r iri; do
        body="${iri#<}"; body="${body%>}"
        if [[ "$body" =~ [[:space:]\"{}\|\\^\`] ]]; then
            fail "$(basename "$ttl"): invalid IRI $iri"
        elif [[ ! "$body" =~ ^[A-Za-z][A-Za-z0-9+.-]*: && "$body" != *.ttl && "$body" != *.so && -n "$body" ]]; then
            fail "$(basename "$ttl"): relative IRI $iri"
        fi
    done < <(grep -oE '<[^<>]*>' "$ttl")
done

# The plug-in, its UI, its state and its parameters all live under the URI.
grep -qF "<$uri>" "$folder"/*.lv2/manifest.ttl || fail "manifest.ttl does not name <$uri>"

[ "$failed" -eq 0 ] && echo "PASS"
exit "$failed"

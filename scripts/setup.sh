#!/usr/bin/env bash
# The main job: install dependencies, build, install the plug-ins for this user
# (VST3 into ~/.vst3, LV2 into ~/.lv2, the standalone app into
# ~/.local/lib/durovar-odi-dovi with a link in ~/.local/bin)
# and render the demo phrase to out/durovar-demo.wav (plus three other
# factory presets to out/durovar-demo-<preset>.wav).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

# Each bundle is copied whole: the libraries it carries (SLEEF) sit next to its
# binary. The standalone app keeps its folder and gets a link on the PATH.
artefacts="$BUILD_DIR/DurovarOdiDovi_artefacts/Release"
app_dir="$HOME/.local/lib/durovar-odi-dovi"
mkdir -p "$HOME/.vst3" "$HOME/.lv2" "$HOME/.local/bin" "$(dirname "$app_dir")"
rm -rf "$HOME/.vst3/Durovar Odi Dovi.vst3" "$HOME/.lv2/Durovar Odi Dovi.lv2" "$app_dir"
cp -R "$artefacts/VST3/Durovar Odi Dovi.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/Durovar Odi Dovi.lv2" "$HOME/.lv2/"
cp -R "$artefacts/Standalone" "$app_dir"
ln -sfn "$app_dir/Durovar Odi Dovi" "$HOME/.local/bin/durovar-odi-dovi"
echo "Installed VST3 to ~/.vst3, LV2 to ~/.lv2, standalone to ~/.local/bin/durovar-odi-dovi"

mkdir -p "$root/out"
"$BUILD_DIR/tools/durovar-render" --out "$root/out/durovar-demo.wav" "$@"
# The same phrase through a few other factory presets.
for preset in "Acid Ziv" "Black Pulse" "Dread Root"; do
    "$BUILD_DIR/tools/durovar-render" --preset "$preset" --out "$root/out/durovar-demo-${preset// /-}.wav"
done

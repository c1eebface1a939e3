#!/usr/bin/env bash
# Builds the JUCE-free sound core with AddressSanitizer and
# UndefinedBehaviourSanitizer in its own build folder and runs its suites
# (engine, effects, modulation). Any report fails the run.
#
# Then builds the libFuzzer targets of the state and preset readers with
# Clang in a third folder and runs each for FUZZ_SECONDS (60) from seeds the
# instrument's code writes, keeping what they add to the corpus in that
# folder for the next run; anything they find fails the run (FUZZ_SECONDS=0
# skips them).
#
# SANITIZE_PLUGIN=1 also builds the processor and integration suites with the
# same sanitizers in a second folder (compiles the framework again: about ten
# more minutes on two cores).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${SANITIZER_BUILD_DIR:-${BUILD_DIR:-$root/build}-sanitizers}"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

cmake -S "$root" -B "$build_dir" -DDUROVAR_DSP_ONLY=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build_dir" -j"$jobs" --target engine_tests effects_tests modulation_tests
(cd "$build_dir" && ctest --output-on-failure -j"$jobs" -L 'engine|effects|modulation')

if [[ "${SANITIZE_PLUGIN:-0}" == "1" ]]; then
    plugin_dir="${SANITIZER_PLUGIN_BUILD_DIR:-${BUILD_DIR:-$root/build}-sanitizers-plugin}"
    cmake -S "$root" -B "$plugin_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
          -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
    cmake --build "$plugin_dir" -j"$jobs" --target processor_tests integration_tests
    # The framework keeps a few singletons until exit; leaks are not the point here.
    (cd "$plugin_dir" && ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" \
        xvfb-run -a ctest --output-on-failure -j"$jobs" -L 'processor|integration')
fi

fuzz_seconds="${FUZZ_SECONDS:-60}"
if [[ "$fuzz_seconds" != "0" ]]; then
    fuzz_dir="${FUZZ_BUILD_DIR:-${BUILD_DIR:-$root/build}-fuzz}"
    CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DDUROVAR_BUILD_FUZZERS=ON -DDUROVAR_BUILD_TESTS=OFF -DDUROVAR_BUILD_BENCHMARKS=OFF >/dev/null
    cmake --build "$fuzz_dir" -j"$jobs" --target fuzz_state_reader fuzz_preset_reader fuzz_seed_writer
    seeds="$fuzz_dir/seeds"
    rm -rf "$seeds" && "$fuzz_dir/fuzz/fuzz_seed_writer" "$seeds"
    for reader in state_reader preset_reader; do
        found="$fuzz_dir/found-$reader"
        mkdir -p "$found"
        "$fuzz_dir/fuzz/fuzz_$reader" -max_total_time="$fuzz_seconds" -timeout=20 -rss_limit_mb=2048 \
            -print_final_stats=1 -artifact_prefix="$fuzz_dir/$reader-" "$found" "$seeds/$reader"
    done
fi

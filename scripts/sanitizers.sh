#!/usr/bin/env bash
# Builds the JUCE-free sound core with AddressSanitizer and
# UndefinedBehaviourSanitizer in its own build folder and runs its suites
# (engine, effects, modulation). Any report fails the run.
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

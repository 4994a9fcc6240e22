#!/usr/bin/env bash
# Builds the media layer's tests and tools with AddressSanitizer and UndefinedBehaviorSanitizer
# into ./build-asan and runs them; any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
# Leaks are checked; only outside libraries' known leaks are suppressed (scripts/lsan.supp).
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
cmake -S . -B build-asan -G Ninja -DKESTROVA_SANITIZE=ON \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"
cmake --build build-asan --parallel "$(nproc)" --target tests_controls vcxprobe
cd build-asan
# Half the cores: the instrumented build is slower. The tests assert what holds whatever the
# load, so the recordings run beside the rest.
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure --parallel "$(( ($(nproc) + 1) / 2 ))" --timeout 900

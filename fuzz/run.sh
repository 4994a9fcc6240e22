#!/usr/bin/env bash
# Fuzzes the reader for SECONDS (default 300): builds the target with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into ./build-fuzz, makes the seed corpus with ffmpeg and runs
# libFuzzer on it. Inputs that crash are kept as build-fuzz/findings/crash-*; reproduce one with
# build-fuzz/fuzz/framesource_fuzz FILE.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-300}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKESTROVA_FUZZ=ON -DKESTROVA_SANITIZE=ON \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g"
cmake --build build-fuzz --target framesource_fuzz
./fuzz/make-corpus.sh build-fuzz/seeds
mkdir -p build-fuzz/corpus build-fuzz/findings
export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
exec build-fuzz/fuzz/framesource_fuzz -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
  -max_len=262144 -artifact_prefix=build-fuzz/findings/ build-fuzz/corpus build-fuzz/seeds

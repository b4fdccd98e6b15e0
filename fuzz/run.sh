#!/bin/sh
# Fuzzes the jigsaw file readers for a while (default 180 seconds).
# Usage: fuzz/run.sh [SECONDS]   (from the repository root)
# Seeds are the jigsaw files the tests write; the corpus grows in
# build-fuzz/corpus/JigsawFileFuzz and crashes land in build-fuzz/.
set -e
seconds=${1:-180}
CXX=clang++ CC=clang cmake -S . -B build-fuzz -G Ninja -DTESSERAMA_FUZZ=ON -DTESSERAMA_BENCH=OFF
cmake --build build-fuzz --target fuzz_JigsawFileFuzz
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target tesserama_tests
corpus=build-fuzz/corpus/JigsawFileFuzz
mkdir -p "$corpus"
TESSERAMA_FUZZ_SEEDS="$PWD/$corpus" QT_QPA_PLATFORM=offscreen \
    build/tesserama_tests --gtest_filter='JigsawFile.*' >/dev/null
cd build-fuzz
./fuzz_JigsawFileFuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=400000 "corpus/JigsawFileFuzz"

#!/bin/sh
# Fuzzes the file readers for a while: each target for SECONDS (default 180).
# Usage: fuzz/run.sh [SECONDS] [TARGET...]   (from the repository root)
# Targets: JigsawFileFuzz (jigsaw files, BMP and JPEG streams), SavedGameFuzz
# (open for play: checks, pieces and trays, cut), IniFileFuzz (Config.ini,
# Folders.ini, Nodes.ini), PackListFuzz (jiglist.txt), WaveFileFuzz (wave
# files, the sound effects' reader), TemplateFileFuzz (piece templates, seeded
# with the supplied ones), GiftTrailerFuzz (gift files), MailAnswerFuzz (mailbox server answers and the
# list records, with the In box names made of them), VersionFileFuzz (the
# update check's version file and the news pages made of it), ServerFormFuzz and
# ServerMultipartFuzz (the mailbox server's form and upload readers); all
# when none given.
# Seeds are the jigsaw files the tests write and the files in fuzz/seeds;
# each corpus grows in build-fuzz/corpus/TARGET and crashes land in
# build-fuzz/. No single allocation may pass 100 MB: a small file that asks
# for more is a bug.
set -e
seconds=${1:-180}
[ $# -gt 0 ] && shift
targets=${*:-JigsawFileFuzz SavedGameFuzz IniFileFuzz PackListFuzz WaveFileFuzz TemplateFileFuzz GiftTrailerFuzz MailAnswerFuzz VersionFileFuzz ServerFormFuzz ServerMultipartFuzz}
CXX=clang++ CC=clang cmake -S . -B build-fuzz -G Ninja -DTESSERAMA_FUZZ=ON -DTESSERAMA_BENCH=OFF
for target in $targets; do
    cmake --build build-fuzz --target "fuzz_$target"
done

# Jigsaw files written by the tests seed the jigsaw targets.
jigsawSeeds=build-fuzz/corpus/JigsawSeeds
case " $targets " in
*" JigsawFileFuzz "* | *" SavedGameFuzz "*) needJigsawSeeds=1 ;;
*) needJigsawSeeds= ;;
esac
if [ -n "$needJigsawSeeds" ] && [ ! -d "$jigsawSeeds" ]; then
    cmake -S . -B build -G Ninja >/dev/null
    cmake --build build --target tesserama_tests
    mkdir -p "$jigsawSeeds"
    TESSERAMA_FUZZ_SEEDS="$PWD/$jigsawSeeds" QT_QPA_PLATFORM=offscreen \
        build/tesserama_tests --gtest_filter='JigsawFile.*' >/dev/null
fi

for target in $targets; do
    corpus=build-fuzz/corpus/$target
    mkdir -p "$corpus"
    case $target in
    JigsawFileFuzz | SavedGameFuzz) seeds=$jigsawSeeds ;;
    TemplateFileFuzz) seeds=resources/program/Pieces ;;
    *) seeds=fuzz/seeds/$target ;;
    esac
    (cd build-fuzz && "./fuzz_$target" -max_total_time="$seconds" -timeout=10 \
        -malloc_limit_mb=100 -rss_limit_mb=1024 -max_len=400000 \
        "corpus/$target" "../$seeds")
done

#!/bin/sh
# Runs each fuzz target for FUZZ_SECONDS (default 60) seconds. Each keeps a
# working corpus in build/fuzz/corpus/<target>, which starts from the seeds in
# fuzz/corpus/<target>; the ROM target also starts from the demo cartridge.
# Inputs that fail are saved in build/fuzz/findings; copy one into the seed
# corpus once it is fixed, so the test build keeps checking it.
# FUZZ_TARGETS chooses the targets: rom slot settings script env movie movie_play.
set -eu
BUILD=build/fuzz
SECONDS_EACH=${FUZZ_SECONDS:-60}
mkdir -p "$BUILD/findings"
for t in ${FUZZ_TARGETS:-rom slot settings script env movie movie_play}; do
    mkdir -p "$BUILD/corpus/$t"
    if [ "$t" = rom ] && [ -f "$BUILD/demo/pimbly-demo.nes" ]; then
        cp -n "$BUILD/demo/pimbly-demo.nes" "$BUILD/corpus/rom/" || true
    fi
    echo "== fuzz_$t for $SECONDS_EACH s"
    "$BUILD/fuzz/fuzz_$t" -max_total_time="$SECONDS_EACH" -print_final_stats=1 \
        -artifact_prefix="$BUILD/findings/$t-" "$BUILD/corpus/$t" "fuzz/corpus/$t"
done

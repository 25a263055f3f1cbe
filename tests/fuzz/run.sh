#!/usr/bin/env bash
# Builds the ReadRgb fuzzer with clang (libFuzzer, AddressSanitizer, UBSan) outside the
# main build and runs it for a bounded time on seeds made here. Any crash, sanitizer
# report, leak, single allocation over 160 MiB or input running over 120 s fails.
# FUZZ_SECONDS changes the run time (default 60).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${FUZZ_SECONDS:-60}
work=$(mktemp -d "${TMPDIR:-/tmp}/tessvan-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
artifacts=${TMPDIR:-/tmp}/tessvan-fuzz-artifacts
mkdir -p "$artifacts"

clang++-14 -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$root/src" "$root/src/jpeg/JpegFile.cpp" "$here/fuzz_readrgb.cpp" -ljpeg -o "$work/fuzz_readrgb"

# Seeds: each kind of picture the reader meets, plus the ways files go wrong.
seeds=$work/seeds
mkdir "$seeds"
pic() { convert -size 40x24 gradient:navy-orange "$@"; }
pic -quality 85 "$seeds/baseline.jpg"
pic -quality 85 -interlace Plane "$seeds/progressive.jpg"
pic -colorspace Gray "$seeds/grey.jpg"
pic -colorspace CMYK "$seeds/cmyk.jpg"
pic -sampling-factor 1x1 -quality 95 "$seeds/yuv444.jpg"
pic -define jpeg:arithmetic-coding=true "$seeds/arithmetic.jpg"
pic -define jpeg:restart-interval=1 "$seeds/restart.jpg"
convert -size 1x9 xc:teal "$seeds/narrow.jpg"
pic bmp3:"$seeds/bitmap.jpg"
head -c 300 "$seeds/baseline.jpg" >"$seeds/cut.jpg"
# A tiny picture declaring 60000 x 60000 pixels.
python3 - "$seeds/baseline.jpg" "$seeds/huge.jpg" <<'PY'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
i = 2
while data[i + 1] not in (0xC0, 0xC1, 0xC2):
    i += 2 + int.from_bytes(data[i + 2:i + 4], 'big')
data[i + 5:i + 9] = (60000).to_bytes(2, 'big') * 2
open(sys.argv[2], 'wb').write(data)
PY

mkdir "$work/corpus"
cd "$work"
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
status=0
./fuzz_readrgb -max_total_time="$seconds" -rss_limit_mb=1536 -malloc_limit_mb=160 -timeout=120 \
  -dict="$here/jpeg.dict" -artifact_prefix="$artifacts/" -print_final_stats=1 \
  corpus "$seeds" 2>fuzz.log || status=$?
tail -n 40 fuzz.log
if [ "$status" -ne 0 ]; then
  echo "fuzz_readrgb failed (status $status); inputs kept in $artifacts" >&2
  exit 1
fi
echo "fuzz_readrgb: no failure in $seconds s"

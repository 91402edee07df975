#!/usr/bin/env bash
# Benchmarks the Japanese reading index on real UniDic data: every surface of UniDic's
# lexicon (lex_3_1.csv of Debian's unidic-mecab package) with its kana readings, written
# as YAML, binary and indexed payloads by the test writer. The package (about 1 GB) is
# fetched with apt-get download into a temporary directory, never kept; to use a copy at
# hand, set VOKTA_UNIDIC_SOURCE to the .deb or to the extracted lex_3_1.csv.
# WHAT: "index" (loading, memory, lookups), "paths" (text to romaji readings, over both
# storages; further arguments go to that program) or "all", the default.
#   [VOKTA_UNIDIC_SOURCE=PATH] bench/ja_index.sh [BUILD_DIR] [WHAT [BENCHMARK_ARGS...]]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
what=${2:-all}
case $what in
  index | paths | all) ;;
  *) echo "WHAT is index, paths or all, not '$what'" >&2; exit 2 ;;
esac
mkdir -p "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOKTA_BENCH=ON -DVOKTA_TESTS=OFF \
  -DVOKTA_PYTHON=OFF >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j 8 --target bench_ja_index bench_ja_paths vokta-write-artifact >/dev/null

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

source=${VOKTA_UNIDIC_SOURCE:-}
if [[ -z $source ]]; then
  (cd "$tmp" && apt-get download unidic-mecab >/dev/null)
  source=$(ls "$tmp"/unidic-mecab_*.deb)
fi
case $source in
  *.deb)
    dpkg-deb --fsys-tarfile "$source" | tar -x -C "$tmp" --wildcards '*/lex_3_1.csv'
    csv=$(find "$tmp" -name lex_3_1.csv)
    ;;
  *) csv=$source ;;
esac
echo "data: $(basename "$csv") from $(basename "$source")"

# Surface TAB reading TAB ... per line: column 25 of the lexicon is the kana reading
# ("kana"); a surface's readings come deduplicated, in file order.
python3 - "$csv" >"$tmp/entries.tsv" <<'PY'
import csv, sys

readings = {}
with open(sys.argv[1], encoding="utf-8", newline="") as f:
    for row in csv.reader(f):
        surface, kana = row[0], row[24]
        if not surface or not kana or kana == "*" or "\t" in surface or "\n" in surface:
            continue
        r = readings.setdefault(surface, [])
        if kana not in r and len(r) < 256:
            r.append(kana)
out = sys.stdout
for surface, rs in readings.items():
    out.write(surface + "\t" + "\t".join(rs) + "\n")
PY
echo "entries: $(wc -l <"$tmp/entries.tsv")"
writer=$build/tools/vokta-write-artifact
"$writer" yaml-ja "$tmp/entries.tsv" "$tmp/payload.yaml"
"$writer" binary-ja "$tmp/entries.tsv" "$tmp/payload.bin"
"$writer" indexed-ja "$tmp/entries.tsv" "$tmp/payload.indexed"

if [[ $what != paths ]]; then
  bench=$build/bench/bench_ja_index
  "$bench" yaml "$tmp/payload.yaml"
  "$bench" binary "$tmp/payload.bin"
  "$bench" indexed "$tmp/payload.indexed"
  "$bench" overhead "$tmp/payload.yaml"
  "$bench" plain-overhead "$tmp/payload.yaml"
  "$bench" lookup "$tmp/payload.yaml" "$tmp/payload.indexed"
fi
if [[ $what != index ]]; then
  VOKTA_JA_PAYLOAD="$tmp/payload.yaml" VOKTA_JA_INDEXED_PAYLOAD="$tmp/payload.indexed" \
    "$build/bench/bench_ja_paths" "${@:3}"
fi

#!/usr/bin/env bash
# Benchmarks Japanese text to romaji readings on a UniDic-sized payload written from real
# data: UniDic 3.1's lexicon lex_3_1.csv, which Debian's unidic-mecab package ships. Give
# the CSV (or the package's .deb) as LEX; without it the package is fetched with
# apt-get download into a temporary directory. Nothing fetched is kept.
#   bench/ja_paths.sh [LEX] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
lex=${1:-}
build=${2:-build-bench}
mkdir -p "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOKTA_BENCH=ON -DVOKTA_TESTS=OFF \
  -DVOKTA_PYTHON=OFF >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j 8 --target bench_ja_paths vokta-write-artifact >/dev/null

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if [ -z "$lex" ]; then
  (cd "$tmp" && apt-get download unidic-mecab >/dev/null)
  lex=$(ls "$tmp"/unidic-mecab_*.deb)
fi
if [[ $lex == *.deb ]]; then
  dpkg-deb --fsys-tarfile "$lex" | tar -x -C "$tmp" --wildcards '*/lex_3_1.csv'
  lex=$(find "$tmp" -name lex_3_1.csv | head -n 1)
fi

# Surface TAB reading TAB ... per line: each row's surface (column 0) and its kana reading
# (column 24, katakana), readings of a surface without repeats in file order; rows
# without a kana reading ("*") are left out.
python3 - "$lex" >"$tmp/entries.tsv" <<'PY'
import csv, sys
readings = {}
with open(sys.argv[1], encoding="utf-8", newline="") as f:
    for row in csv.reader(f):
        if len(row) < 25 or not row[0] or row[24] in ("", "*"):
            continue
        r = readings.setdefault(row[0], [])
        if row[24] not in r:
            r.append(row[24])
for surface, rs in readings.items():
    sys.stdout.write(surface + "\t" + "\t".join(rs) + "\n")
PY
"$build/tools/vokta-write-artifact" yaml-ja "$tmp/entries.tsv" "$tmp/payload.yaml"
echo "payload: $(wc -l <"$tmp/entries.tsv") surfaces, $(du -h "$tmp/payload.yaml" | cut -f1)"
VOKTA_JA_PAYLOAD="$tmp/payload.yaml" "$build/bench/bench_ja_paths" "${@:3}"

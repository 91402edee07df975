#!/usr/bin/env python3
"""Timings of JapaneseDictionary on a bundle made from real UniDic data, run by hand:

    VOKTA_BUILD_DIR=build /usr/bin/python3 bench/python_ja_dictionary.py LEX_CSV [--only calls|matrix|loads]

LEX_CSV is UniDic's lexicon (lex_3_1.csv of Debian's unidic-mecab package); every surface
with its kana readings (column 24) becomes an entry, written as YAML, binary and indexed
payloads by the test-only writer into a temporary directory that is removed afterwards.

Per-call distance and normalized_similarity on two 4-character names and on kana against
kanji, a 1,000 x 1,000 _cdist_normalized_similarity of names made of UniDic surnames and
given names, and load_bundle per payload format with and without the file digest. Side
by side, what a user would do instead: look the readings up in a Python dict and compare
them with python-Levenshtein (Debian's python3-levenshtein), on kana and on romaji.
"""
import csv
import os
import random
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
build = os.path.abspath(os.environ.get("VOKTA_BUILD_DIR", os.path.join(here, "..", "build")))
sys.path.insert(0, os.path.join(build, "python"))
sys.path.insert(0, os.path.join(here, "..", "tools"))

import make_sample_bundle as sample  # noqa: E402
import vokta._vokta as v  # noqa: E402
from python_zh_dictionary import best_of  # noqa: E402
from vokta._vokta import JapaneseDictionary  # noqa: E402

try:
    import Levenshtein
except ImportError:  # the comparison columns are left out
    Levenshtein = None

# Hepburn spellings of katakana, for the romaji a user would compare; two-kana units first.
_DIGRAPHS = dict(zip(
    "キャ キュ キョ シャ シュ ショ チャ チュ チョ ニャ ニュ ニョ ヒャ ヒュ ヒョ ミャ ミュ ミョ リャ リュ リョ "
    "ギャ ギュ ギョ ジャ ジュ ジョ ビャ ビュ ビョ ピャ ピュ ピョ".split(),
    "kya kyu kyo sha shu sho cha chu cho nya nyu nyo hya hyu hyo mya myu myo rya ryu ryo "
    "gya gyu gyo ja ju jo bya byu byo pya pyu pyo".split()))
_KANA = dict(zip(
    "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲン"
    "ガギグゲゴザジズゼゾダヂヅデドバビブベボパピプペポヴァィゥェォャュョヮ",
    "a i u e o ka ki ku ke ko sa shi su se so ta chi tsu te to na ni nu ne no ha hi fu he ho "
    "ma mi mu me mo ya yu yo ra ri ru re ro wa o n ga gi gu ge go za ji zu ze zo da ji zu de do "
    "ba bi bu be bo pa pi pu pe po vu a i u e o ya yu yo wa".split()))


def romaji(kana):
    out, i = [], 0
    while i < len(kana):
        pair, c = kana[i:i + 2], kana[i]
        if pair in _DIGRAPHS:
            out.append(_DIGRAPHS[pair])
            i += 2
            continue
        if c == "ッ" and i + 1 < len(kana):
            nxt = _DIGRAPHS.get(kana[i + 1:i + 3]) or _KANA.get(kana[i + 1], "")
            out.append(nxt[:1])
        elif c == "ー" and out:
            out.append(out[-1][-1])
        else:
            out.append(_KANA.get(c, ""))
        i += 1
    return "".join(out)


def read_lexicon(path):
    """Every surface with its kana readings in file order, and the surnames and given names."""
    readings, surnames, given = {}, set(), set()
    with open(path, encoding="utf-8", newline="") as f:
        for row in csv.reader(f):
            if len(row) < 25 or not row[0] or row[24] in ("", "*") or "\t" in row[0] or "\n" in row[0]:
                continue
            r = readings.setdefault(row[0], [])
            if row[24] not in r and len(r) < 256:
                r.append(row[24])
            if row[6] == "人名" and len(row[0]) == 2 and all("\u4e00" <= c <= "\u9fff" for c in row[0]):
                (surnames if row[7] == "姓" else given if row[7] == "名" else set()).add(row[0])
    return readings, sorted(surnames), sorted(given)


def per_call(fn, budget=0.2):
    """Seconds per call, the best of three rounds of about `budget` seconds each."""
    start, repeat = time.perf_counter(), 0
    while time.perf_counter() - start < budget / 4 or repeat < 3:
        fn()
        repeat += 1
    repeat *= 4
    return best_of(lambda: [fn() for _ in range(repeat)], 3) / repeat


def show(label, ours, theirs=None, what=""):
    line = f"  {label}: {ours * 1e6:10.2f} us"
    if theirs is not None:
        line += f"   {what}: {theirs * 1e6:8.2f} us   ratio {ours / theirs:6.1f}x"
    print(line)


def bench_loads(tmp, entries):
    checksum = sample.ja_canonical_checksum(entries)
    for payload_format, (name, mode) in {"yaml": ("payload.yaml", "yaml-ja"), "binary": ("payload.bin", "binary-ja"),
                                         "indexed": ("payload.idx", "indexed-ja")}.items():
        payload = os.path.join(tmp, name)
        sample.write_payload(build, mode, entries, payload)
        size = os.path.getsize(payload)
        alone = best_of(lambda: JapaneseDictionary.load_payload(payload, payload_format), 3)
        for digest in (None, sample.file_digest(payload)):
            record = sample.ja_metadata(entries, name, payload_format, checksum, digest, name="unidic-bench")
            sample.write_yaml_file(os.path.join(tmp, "metadata.yaml"), record)
            label = "with" if digest else "without"
            took = best_of(lambda: JapaneseDictionary.load_bundle(tmp), 3)
            print(f"load_bundle {payload_format:<8} {size / 1e6:6.1f} MB, {label:<7} file digest: {took * 1000:8.1f} ms"
                  f"   (load_payload alone {alone * 1000:8.1f} ms)")
        os.remove(payload)


_HIRA_TO_KATA = {c: c + 0x60 for c in range(0x3041, 0x3097)}
_KATA_TO_HIRA = {c + 0x60: c for c in range(0x3041, 0x3097)}


def user_romaji(readings, text, parts):
    """The romaji a user would make of a name: of its parts' first readings, or of its own kana."""
    if parts:
        return romaji("".join(readings[p][0] for p in parts))
    return text if text.isascii() else romaji(text.translate(_HIRA_TO_KATA))


def bench_calls(d, readings):
    def user_kana(a_parts, b_parts):
        return Levenshtein.ratio("".join(readings[p][0] for p in a_parts), "".join(readings[p][0] for p in b_parts))

    cases = [
        ("two 4-character names 佐藤花子 / 斎藤裕子", "佐藤花子", "斎藤裕子", ("佐藤", "花子"), ("斎藤", "裕子")),
        ("kana against kanji さとうはなこ / 佐藤花子", "さとうはなこ", "佐藤花子", None, ("佐藤", "花子")),
        ("typed romaji against kanji satouhanako / 佐藤花子", "satouhanako", "佐藤花子", None, ("佐藤", "花子")),
    ]
    # The floor of a call: matching, copying and converting, on texts of one romaji each.
    show("JapaneseDictionary.distance(\"a\", \"a\"), a call's own cost", per_call(lambda: d.distance("a", "a")),
         per_call(lambda: v.distance("a", "a")), "vokta.distance(\"a\", \"a\")")
    for label, a, b, a_parts, b_parts in cases:
        ra, rb = user_romaji(readings, a, a_parts), user_romaji(readings, b, b_parts)
        print(f"{label} (romaji {ra} / {rb}): distance {d.distance(a, b)}, "
              f"similarity {d.normalized_similarity(a, b):.3f}")
        lev = Levenshtein is not None
        show("JapaneseDictionary.distance", per_call(lambda: d.distance(a, b)),
             per_call(lambda: Levenshtein.distance(ra, rb)) if lev else None, "Levenshtein.distance on romaji")
        show("JapaneseDictionary.normalized_similarity", per_call(lambda: d.normalized_similarity(a, b)),
             per_call(lambda: Levenshtein.ratio(ra, rb)) if lev else None, "Levenshtein.ratio on romaji")
        if lev and a_parts:
            show("  the same similarity", per_call(lambda: d.normalized_similarity(a, b)),
                 per_call(lambda: user_kana(a_parts, b_parts)), "dict lookup + Levenshtein.ratio on kana")
        show("vokta.distance on the romaji strings", per_call(lambda: v.distance(ra, rb)),
             per_call(lambda: Levenshtein.distance(ra, rb)) if lev else None, "Levenshtein.distance")




def timed(fn):
    start = time.perf_counter()
    fn()
    return time.perf_counter() - start


def bench_matrix(d, readings, surnames, given):
    rng = random.Random(1)
    parts = [(rng.choice(surnames), rng.choice(given)) for _ in range(1000)]
    kanji = [s + g for s, g in parts]
    katakana = [readings[s][0] + readings[g][0] for s, g in parts]
    hiragana = [k.translate(_KATA_TO_HIRA) for k in katakana]
    roman = [romaji(k) for k in katakana]
    # Kana names have a few spellings each; kanji names read through UniDic have up to
    # max_paths readings, each with its spellings, and a cell compares every pair.
    runs = [
        (f"hiragana x katakana names ({hiragana[0]} / {katakana[0]}, ...)", hiragana, katakana, {}),
        (f"kanji names ({kanji[0]}, {kanji[1]}, ...), longest_only", kanji, kanji, {"longest_only": True}),
        ("hiragana x kanji names, longest_only", hiragana, kanji, {"longest_only": True}),
    ]
    took = []
    for label, queries, choices, options in runs:
        ours = timed(lambda: d._cdist_normalized_similarity(queries, choices, **options))
        readings_only = timed(lambda: (d._cdist_normalized_similarity(queries, [], **options),
                                       d._cdist_normalized_similarity(choices, [], **options)))
        print(f"_cdist_normalized_similarity 1000 x 1000, {label}: {ours:.3f} s (readings {readings_only:.3f} s)")
        took.append(ours)
    plain = timed(lambda: v._cdist_normalized_similarity(roman, roman))
    print(f"  vokta._cdist_normalized_similarity on one romaji string per name: {plain:.3f} s")
    if Levenshtein is not None:
        lev = timed(lambda: [[Levenshtein.ratio(a, b) for b in roman] for a in roman])
        print(f"  Levenshtein.ratio in a Python loop on the same strings: {lev:.3f} s"
              f"   (the kana matrix takes {took[0] / lev:.1f}x; vokta's plain matrix {plain / lev:.2f}x)")
    took = timed(lambda: d._cdist_normalized_similarity(kanji[:8], kanji[8:16]))
    print(f"  kanji names with the default options, 8 x 8: {took:.3f} s, {took / 64 * 1000:.1f} ms a cell")
    took = timed(lambda: d._cdist_normalized_similarity(hiragana[:10], kanji[:50]))
    print(f"  hiragana x kanji names with the default options, 10 x 50: {took:.3f} s, {took / 500 * 1000:.2f} ms a cell")


def main():
    args = sys.argv[1:]
    only = args[args.index("--only") + 1] if "--only" in args else None
    readings, surnames, given = read_lexicon(args[0])
    entries = list(readings.items())
    print(f"UniDic: {len(entries)} surfaces, {len(surnames)} two-kanji surnames, {len(given)} two-kanji given names")
    with tempfile.TemporaryDirectory() as tmp:
        with open(os.path.join(tmp, "LICENSE"), "w") as f:
            f.write("UniDic, for this benchmark only\n")
        if only in (None, "loads"):
            bench_loads(tmp, entries)
        payload = os.path.join(tmp, "payload.idx")
        sample.write_payload(build, "indexed-ja", entries, payload)
        d = JapaneseDictionary.load_payload(payload, "indexed")
    if only in (None, "calls"):
        bench_calls(d, readings)
    if only in (None, "matrix"):
        bench_matrix(d, readings, surnames, given)


if __name__ == "__main__":
    main()

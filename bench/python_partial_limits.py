#!/usr/bin/env python3
"""Partial alignments at the option limits, one call each, side by side:

  * the module's _partial_distance_alignment on plain strings (13 characters in 1,024
    and 2,048), the first also against a Python loop over the same spans with
    python-Levenshtein's distance (Debian's python3-levenshtein), the pick of a user
    without this module;
  * ChineseDictionary._partial_distance_alignment and _partial_ratio_alignment over the
    sample bundle (examples/zh-sample), on periodic texts where the spans are many and
    their readings long;
  * their JapaneseDictionary twins over examples/ja-sample, kanji with two readings
    between kana, digits and letters read as typed.

Each row runs in a fresh interpreter on the build under test and, when VOKTA_BEFORE_DIR
names a second build (for instance of the branch point), on that one too; the results
must agree. A build without the row's class shows no before figure. VOKTA_ROWS, a
comma-separated list of words, keeps the rows whose label holds one of them. Run by hand:

    VOKTA_BUILD_DIR=build VOKTA_BEFORE_DIR=/path/to/before-build python3 bench/python_partial_limits.py
"""
import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
BUNDLES = {"d": ("ChineseDictionary", os.path.join(ROOT, "examples", "zh-sample")),
           "j": ("JapaneseDictionary", os.path.join(ROOT, "examples", "ja-sample"))}
QUERY13 = "王好中国王好李何王好丽王好"

# (label, setup, call): evaluated in the child, `v` is vokta._vokta, `d` the Chinese and
# `j` the Japanese sample dictionary.
ROWS = [
    ("module distance, 13 in 1,024", "", f"v._partial_distance_alignment({QUERY13!r}, '王好' * 512, 2**64 - 1)"),
    ("module distance, 13 in 2,048", "", f"v._partial_distance_alignment({QUERY13!r}, '王好' * 1024, 2**64 - 1)"),
    ("zh distance, 'i王' in 107", "d",
     "d._partial_distance_alignment('i王', ('何3中王丽' * 22)[:107], 2**64 - 1, reading_max_span_chars=256)"),
    ("zh ratio, '中' in 56", "d", "d._partial_ratio_alignment('中', ('何iZ李' * 40)[:56], 257, longest_only=True)"),
    ("zh ratio, '中' in 114", "d", "d._partial_ratio_alignment('中', ('何iZ李' * 40)[:114], 257, longest_only=True)"),
    ("ja distance, 'a愛' in 60", "j",
     "j._partial_distance_alignment('a愛', ('恵3愛誠会' * 22)[:60], 2**64 - 1, reading_max_span_chars=256)"),
    ("ja ratio, '誠' in 56", "j", "j._partial_ratio_alignment('誠', ('愛aZ恵' * 40)[:56], 257, longest_only=True)"),
    # Spans whose paths spell near the romaji expansion bound, the last refused.
    ("ja ratio at the expansion bound, '林' in 40", "j",
     "j._partial_ratio_alignment('林', ('健aZ愛' * 40)[:40], 257, longest_only=True)"),
    ("ja distance at the expansion bound, '林' in 40", "j",
     "j._partial_distance_alignment('林', ('健aZ愛' * 40)[:40], 257, longest_only=True)"),
]

CHILD = """
import json, sys, time
sys.path.insert(0, sys.argv[1])
import vokta._vokta as v
if sys.argv[3]:
    if not hasattr(v, sys.argv[6]):
        print(json.dumps({"missing": True}))
        sys.exit(0)
    globals()[sys.argv[3]] = getattr(v, sys.argv[6]).load_bundle(sys.argv[4])
runs = int(sys.argv[5])
best = None
for _ in range(runs):
    started = time.perf_counter()
    try:
        result = eval(sys.argv[2])
    except ValueError as e:
        result = f"ValueError: {e}"
    elapsed = time.perf_counter() - started
    best = elapsed if best is None else min(best, elapsed)
print(json.dumps({"seconds": best, "result": result}))
"""


def run(build, setup, call, runs):
    """The best time and the result; nothing when the build lacks the row's class."""
    class_name, bundle = BUNDLES.get(setup, ("", ""))
    out = subprocess.run(
        [sys.executable, "-c", CHILD, os.path.join(os.path.abspath(build), "python"), call, setup, bundle, str(runs),
         class_name], check=True, capture_output=True, text=True)
    answer = json.loads(out.stdout)
    if answer.get("missing"):
        return None
    return answer["seconds"], answer["result"]


def levenshtein_loop(query, text):
    """The best span by python-Levenshtein, every span on its own, the same tie rules."""
    import Levenshtein
    best = None
    for s in range(len(text)):
        for e in range(s + 1, len(text) + 1):
            d = Levenshtein.distance(query, text[s:e])
            key = (d, e - s, s)
            if best is None or key < best:
                best = key
    d, length, s = best
    return [d, 0, len(query), s, s + length]


def fmt(seconds):
    return f"{seconds * 1000:9.1f} ms" if seconds < 10 else f"{seconds:9.2f} s "


def main():
    after = os.environ.get("VOKTA_BUILD_DIR", os.path.join(ROOT, "build"))
    before = os.environ.get("VOKTA_BEFORE_DIR")
    words = [w for w in os.environ.get("VOKTA_ROWS", "").split(",") if w]
    for label, setup, call in ROWS:
        if words and not any(w in label for w in words):
            continue
        seconds, result = run(after, setup, call, 5)
        line = f"{label:46} {fmt(seconds)}"
        old = run(before, setup, call, 1) if before else None
        if old:
            old_seconds, old_result = old
            assert old_result == result, (label, old_result, result)
            line += f"   before {fmt(old_seconds)}  ({old_seconds / seconds:7.1f}x)"
        if call.startswith("v.") and "1,024" in label:  # the 2,048 loop alone takes a minute
            text = "王好" * 512
            started = time.perf_counter()
            expected = levenshtein_loop(QUERY13, text)
            loop = time.perf_counter() - started
            assert expected == result, (label, expected, result)
            line += f"   python-Levenshtein loop {fmt(loop)}  ({loop / seconds:7.1f}x)"
        print(f"{line}   -> {result if isinstance(result, str) else tuple(result)}", flush=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Partial alignments at the option limits, one call each, side by side:

  * the module's _partial_distance_alignment on plain strings (13 characters in 1,024
    and 2,048), the first also against a Python loop over the same spans with
    python-Levenshtein's distance (Debian's python3-levenshtein), the pick of a user
    without this module;
  * ChineseDictionary._partial_distance_alignment and _partial_ratio_alignment over the
    sample bundle (examples/zh-sample), on periodic texts where the spans are many and
    their readings long.

Each row runs in a fresh interpreter on the build under test and, when VOKTA_BEFORE_DIR
names a second build (for instance of the branch point), on that one too; the results
must agree. Run by hand:

    VOKTA_BUILD_DIR=build VOKTA_BEFORE_DIR=/path/to/before-build python3 bench/python_partial_limits.py
"""
import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
BUNDLE = os.path.join(ROOT, "examples", "zh-sample")
QUERY13 = "王好中国王好李何王好丽王好"

# (label, setup, call): evaluated in the child, `v` is vokta._vokta and `d` the sample
# dictionary.
ROWS = [
    ("module distance, 13 in 1,024", "", f"v._partial_distance_alignment({QUERY13!r}, '王好' * 512, 2**64 - 1)"),
    ("module distance, 13 in 2,048", "", f"v._partial_distance_alignment({QUERY13!r}, '王好' * 1024, 2**64 - 1)"),
    ("zh distance, 'i王' in 107", "d",
     "d._partial_distance_alignment('i王', ('何3中王丽' * 22)[:107], 2**64 - 1, reading_max_span_chars=256)"),
    ("zh ratio, '中' in 56", "d", "d._partial_ratio_alignment('中', ('何iZ李' * 40)[:56], 257, longest_only=True)"),
    ("zh ratio, '中' in 114", "d", "d._partial_ratio_alignment('中', ('何iZ李' * 40)[:114], 257, longest_only=True)"),
]

CHILD = """
import json, sys, time
sys.path.insert(0, sys.argv[1])
import vokta._vokta as v
if sys.argv[3]:
    d = v.ChineseDictionary.load_bundle(sys.argv[4])
runs = int(sys.argv[5])
best = None
for _ in range(runs):
    started = time.perf_counter()
    result = eval(sys.argv[2])
    elapsed = time.perf_counter() - started
    best = elapsed if best is None else min(best, elapsed)
print(json.dumps({"seconds": best, "result": result}))
"""


def run(build, setup, call, runs):
    out = subprocess.run(
        [sys.executable, "-c", CHILD, os.path.join(os.path.abspath(build), "python"), call, setup, BUNDLE, str(runs)],
        check=True, capture_output=True, text=True)
    answer = json.loads(out.stdout)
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
    for label, setup, call in ROWS:
        seconds, result = run(after, setup, call, 5)
        line = f"{label:30} {fmt(seconds)}"
        if before:
            old_seconds, old_result = run(before, setup, call, 1)
            assert old_result == result, (label, old_result, result)
            line += f"   before {fmt(old_seconds)}  ({old_seconds / seconds:7.1f}x)"
        if call.startswith("v.") and "1,024" in label:  # the 2,048 loop alone takes a minute
            text = "王好" * 512
            started = time.perf_counter()
            expected = levenshtein_loop(QUERY13, text)
            loop = time.perf_counter() - started
            assert expected == result, (label, expected, result)
            line += f"   python-Levenshtein loop {fmt(loop)}  ({loop / seconds:7.1f}x)"
        print(f"{line}   -> {tuple(result)}", flush=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The best normalized similarity over all pairs of two lists of readings, side by side:

  * ChineseDictionary.normalized_similarity over the sample bundle (examples/zh-sample) on
    '好' * 14 against '好' * 13 + '中', whose texts have up to 16,384 readings of 56 and 58
    characters each, at max_paths 1,024, 4,096 and 16,384;
  * the module's normalized_similarity_paths on a few readings a side (per call), on
    products of syllables as a dictionary gives them, and on unrelated random texts
    (the lists that gain nothing from lattices);
  * where it finishes in reasonable time, a Python loop over the same pairs with
    python-Levenshtein's distance (Debian's python3-levenshtein), the pick of a user
    without this module.

Each row runs in a fresh interpreter on the build under test and, when VOKTA_BEFORE_DIR
names a second build (for instance of the branch point), on that one too; the results
must agree. Run by hand:

    VOKTA_BUILD_DIR=build VOKTA_BEFORE_DIR=/path/to/before-build /usr/bin/python3 bench/python_best_pair.py
"""
import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
BUNDLE = os.path.join(ROOT, "examples", "zh-sample")

# Lists built in the child and in this process alike, from a fixed seed.
LISTS = r"""
import itertools, random
rng = random.Random(3)
def products(slots):
    return sorted({"".join(p) for p in itertools.product(*slots)})
def unrelated(count, length):
    return ["".join(rng.choice("abcdefghij") for _ in range(length)) for _ in range(count)]
few_l, few_r = ["ni3hao3", "ni3hao4"], ["ni3hao3x", "li3hao4"]
four_l = ["zhong1guo2", "zhong4guo2", "zhong1guo3", "zhong4guo3"]
four_r = ["zhang1guo2", "zhong4gou2", "chong1guo3", "zhong4guo4"]
prod_l = products([["hao3", "hao4"], ["ma1", "ma5"], ["lv4", "lu4"], ["zhong1", "zhong4"]] * 2)
prod_r = products([["hau3", "hao5"], ["ma2", "me5"], ["lv3", "nv4"], ["zhang1", "chong4"]] * 2)
rand256_l, rand256_r = unrelated(256, 20), unrelated(256, 20)
rand1024_l, rand1024_r = unrelated(1024, 20), unrelated(1024, 20)
"""

ZH = "d.normalized_similarity('好' * 14, '好' * 13 + '中', max_paths={})"

# (label, calls per timing, needs the dictionary, call, lists for the Python loop or None)
ROWS = [
    ("zh 14 chars, max_paths 1,024", 1, True, ZH.format(1024), None),
    ("zh 14 chars, max_paths 4,096", 1, True, ZH.format(4096), None),
    ("zh 14 chars, max_paths 16,384", 1, True, ZH.format(16384), None),
    ("paths 2 x 2, 7-8 chars", 20000, False, "v.normalized_similarity_paths(few_l, few_r)", ("few_l", "few_r")),
    ("paths 4 x 4, 10 chars", 20000, False, "v.normalized_similarity_paths(four_l, four_r)", ("four_l", "four_r")),
    ("paths 256 x 256 products", 10, False, "v.normalized_similarity_paths(prod_l, prod_r)", ("prod_l", "prod_r")),
    ("paths 256 x 256 unrelated", 10, False, "v.normalized_similarity_paths(rand256_l, rand256_r)",
     ("rand256_l", "rand256_r")),
    ("paths 1,024 x 1,024 unrelated", 1, False, "v.normalized_similarity_paths(rand1024_l, rand1024_r)", None),
]

CHILD = """
import json, sys, time
sys.path.insert(0, sys.argv[1])
import vokta._vokta as v
exec(sys.argv[5])
if sys.argv[3] == "1":
    d = v.ChineseDictionary.load_bundle(sys.argv[4])
calls, runs = int(sys.argv[6]), int(sys.argv[7])
best = None
for _ in range(runs):
    started = time.perf_counter()
    for _ in range(calls):
        result = eval(sys.argv[2])
    elapsed = (time.perf_counter() - started) / calls
    best = elapsed if best is None else min(best, elapsed)
print(json.dumps({"seconds": best, "result": result}))
"""


def run(build, needs_dictionary, call, calls, runs):
    out = subprocess.run(
        [sys.executable, "-c", CHILD, os.path.join(os.path.abspath(build), "python"), call,
         "1" if needs_dictionary else "0", BUNDLE, LISTS, str(calls), str(runs)],
        check=True, capture_output=True, text=True)
    answer = json.loads(out.stdout)
    return answer["seconds"], answer["result"]


def levenshtein_loop(left, right):
    import Levenshtein
    best = 0.0
    for a in left:
        for b in right:
            m = max(len(a), len(b))
            best = max(best, 1.0 if m == 0 else 1.0 - Levenshtein.distance(a, b) / m)
            if best == 1.0:
                return best
    return best


def fmt(seconds):
    if seconds < 1e-3:
        return f"{seconds * 1e6:9.2f} us"
    return f"{seconds * 1000:9.1f} ms" if seconds < 10 else f"{seconds:9.2f} s "


def main():
    after = os.environ.get("VOKTA_BUILD_DIR", os.path.join(ROOT, "build"))
    before = os.environ.get("VOKTA_BEFORE_DIR")
    lists = {}
    exec(LISTS, lists)
    for label, calls, needs_dictionary, call, loop in ROWS:
        seconds, result = run(after, needs_dictionary, call, calls, 5)
        line = f"{label:30} {fmt(seconds)}"
        if before:
            # The 16,384 row took a minute and a half before; once is enough.
            old_seconds, old_result = run(before, needs_dictionary, call, calls, 1 if calls == 1 else 3)
            assert old_result == result, (label, old_result, result)
            line += f"   before {fmt(old_seconds)}  ({old_seconds / seconds:7.1f}x)"
        if loop:
            started = time.perf_counter()
            for _ in range(min(calls, 1000)):
                expected = levenshtein_loop(lists[loop[0]], lists[loop[1]])
            elapsed = (time.perf_counter() - started) / min(calls, 1000)
            assert expected == result, (label, expected, result)
            line += f"   python-Levenshtein loop {fmt(elapsed)}  ({elapsed / seconds:7.1f}x)"
        print(f"{line}   -> {result!r}", flush=True)


if __name__ == "__main__":
    main()

"""Per-call time of vokta._vokta.distance against python-Levenshtein's distance.

Both are called on the same pairs of random lowercase ASCII strings of 8, 64 and 1,000
characters (and a CJK row for vokta alone). Then the rejection of far pairs with a small
cutoff: distance(a, b, score_cutoff=2) on unrelated texts of 10,000 characters against
the same call on texts of 8, whose ratio shows what the length still costs (the copy of
the texts and the count of their characters; python-Levenshtein takes no cutoff). The
module is taken from $VOKTA_BUILD_DIR/python (default ./build).
Run: /usr/bin/python3 bench/python_distance.py
"""

import os
import random
import sys
import timeit

LENGTHS = (8, 64, 1000)
PAIRS = 32


def load_vokta():
    build = os.environ.get("VOKTA_BUILD_DIR", "build")
    sys.path.insert(0, os.path.join(os.path.abspath(build), "python"))
    try:
        from vokta import _vokta
    except ImportError as e:
        print(f"skipped: cannot import vokta._vokta from {build}: {e}")
        return None
    if not hasattr(_vokta, "distance"):
        print(f"skipped: vokta._vokta in {build} has no distance")
        return None
    return _vokta.distance


def load_levenshtein():
    try:
        import Levenshtein
    except ImportError:
        print("skipped: python-Levenshtein is not installed (Debian: apt-get install python3-levenshtein)")
        return None
    return Levenshtein.distance


def random_pairs(length, alphabet, rng):
    def text():
        return "".join(rng.choice(alphabet) for _ in range(length))

    return [(text(), text()) for _ in range(PAIRS)]


def per_call_ns(function, pairs, **kwargs):
    """Best of five timings of one pass over the pairs, per call."""

    def run():
        for a, b in pairs:
            function(a, b, **kwargs)

    timer = timeit.Timer(run)
    number, _ = timer.autorange()
    best = min(timer.repeat(repeat=5, number=number))
    return best / (number * len(pairs)) * 1e9


def main():
    vokta_distance = load_vokta()
    levenshtein_distance = load_levenshtein()
    if vokta_distance is None or levenshtein_distance is None:
        return
    rng = random.Random(7)
    ascii_letters = "abcdefghijklmnopqrstuvwxyz"
    print(f"{'chars':>6} {'vokta ns':>12} {'Levenshtein ns':>15} {'speed-up':>9}")
    for length in LENGTHS:
        pairs = random_pairs(length, ascii_letters, rng)
        assert all(vokta_distance(a, b) == levenshtein_distance(a, b) for a, b in pairs)
        ours = per_call_ns(vokta_distance, pairs)
        theirs = per_call_ns(levenshtein_distance, pairs)
        print(f"{length:>6} {ours:>12.1f} {theirs:>15.1f} {theirs / ours:>8.1f}x")
    # Equal texts cost no distance work: what is left is the cost of the call itself.
    same = [("abcdefgh", "abcdefgh")] * PAIRS
    ours = per_call_ns(vokta_distance, same)
    theirs = per_call_ns(levenshtein_distance, same)
    print(f"{'equal':>6} {ours:>12.1f} {theirs:>15.1f} {theirs / ours:>8.1f}x  (call overhead)")
    cjk = [chr(0x4E00 + i) for i in range(26)]
    for length in LENGTHS:
        pairs = random_pairs(length, cjk, rng)
        print(f"{length:>6} {per_call_ns(vokta_distance, pairs):>12.1f}  (CJK, vokta only)")
    print()
    print("distance(a, b, score_cutoff=2) on unrelated texts")
    print(f"{'text':>6} {'8 chars ns':>12} {'10,000 chars ns':>16} {'ratio':>8}")
    for name, alphabet in (("ascii", ascii_letters), ("cjk", cjk)):
        short = per_call_ns(vokta_distance, random_pairs(8, alphabet, rng), score_cutoff=2)
        long = per_call_ns(vokta_distance, random_pairs(10_000, alphabet, rng), score_cutoff=2)
        print(f"{name:>6} {short:>12.1f} {long:>16.1f} {long / short:>7.1f}x")


if __name__ == "__main__":
    main()

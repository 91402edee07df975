"""Times _cdist_distance on 1,000 x 1,000 short strings (5 to 20 characters).

Run by hand: VOKTA_BUILD_DIR=build python3 bench/python_cdist.py
"""
import os
import random
import sys
import time

sys.path.insert(0, os.path.join(os.path.abspath(os.environ.get("VOKTA_BUILD_DIR", "build")), "python"))
import vokta._vokta as v  # noqa: E402


def strings(rng, count, alphabet):
    return ["".join(rng.choice(alphabet) for _ in range(rng.randint(5, 20))) for _ in range(count)]


def best_of(runs, call):
    times = []
    for _ in range(runs):
        started = time.perf_counter()
        call()
        times.append(time.perf_counter() - started)
    return min(times)


def main():
    rng = random.Random(42)
    for label, alphabet in [("ascii", "abcdefghijklmnopqrstuvwxyz"), ("cjk+astral", "日本語の文字😀😁😂")]:
        queries, choices = strings(rng, 1000, alphabet), strings(rng, 1000, alphabet)
        for name, kwargs in [("_cdist_distance", {}), ("_cdist_distance", {"score_cutoff": 3}),
                             ("_cdist_damerau_distance", {}), ("_cdist_normalized_similarity", {})]:
            function = getattr(v, name)
            seconds = best_of(3, lambda: function(queries, choices, **kwargs))
            print(f"{label:10} {name:30} {str(kwargs):20} 1000x1000: {seconds * 1000:8.1f} ms")


if __name__ == "__main__":
    main()

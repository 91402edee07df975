"""_partial_ratio_alignment (spans sharing a start scored in one column pass) against
scoring every span on its own: the same spans given to _cdist_normalized_similarity,
one string comparison per span in C++ with one shared workspace.

Run by hand: VOKTA_BUILD_DIR=build python3 bench/python_partial_ratio.py
"""
import os
import random
import sys
import time

sys.path.insert(0, os.path.join(os.path.abspath(os.environ.get("VOKTA_BUILD_DIR", "build")), "python"))
import vokta._vokta as v  # noqa: E402


def best_of(runs, call):
    times = []
    for _ in range(runs):
        started = time.perf_counter()
        result = call()
        times.append(time.perf_counter() - started)
    return min(times), result


def per_span(query, text, width):
    positions = [(s, e) for s in range(len(text)) for e in range(s + 1, min(s + width, len(text)) + 1)]
    spans = [text[s:e] for s, e in positions]

    def scores():
        return v._cdist_normalized_similarity([query], spans)[0]

    def pick(scores):
        candidates = [(-x, e - s, s) for x, (s, e) in zip(scores, positions) if x > 0.0]
        if not candidates:
            return None
        x, length, s = min(candidates)
        return (-x, 0, len(query), s, s + length)

    return scores, pick


def main():
    rng = random.Random(7)
    width = 40
    for label, alphabet in [("ascii", "abcdefghij"), ("cjk+astral", "日本語の文字😀😁")]:
        text = "".join(rng.choice(alphabet) for _ in range(10_000))
        query = "".join(rng.choice(alphabet) for _ in range(20))
        fast, fast_result = best_of(5, lambda: v._partial_ratio_alignment(query, text, width))
        scores, pick = per_span(query, text, width)
        slow, span_scores = best_of(3, scores)  # the scoring alone, not the Python-side pick
        assert fast_result == pick(span_scores), (fast_result, pick(span_scores))
        print(f"{label:10} query 20, text 10000, width {width}: alignment {fast * 1000:7.1f} ms, "
              f"each span on its own {slow * 1000:7.1f} ms, ratio {slow / fast:5.1f}x  -> {fast_result}")


if __name__ == "__main__":
    main()

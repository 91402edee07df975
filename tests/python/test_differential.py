# The module's kernels against plain reference programs on random inputs, including
# characters outside the Basic Multilingual Plane.
import random

import vokta._vokta as v

ALPHABET = "abc日😀"


def levenshtein(a, b):
    row = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        prev, row[0] = row[0], i
        for j, cb in enumerate(b, 1):
            prev, row[j] = row[j], min(prev + (ca != cb), row[j] + 1, row[j - 1] + 1)
    return row[-1]


def osa(a, b):
    d = [[0] * (len(b) + 1) for _ in range(len(a) + 1)]
    for i in range(len(a) + 1):
        d[i][0] = i
    for j in range(len(b) + 1):
        d[0][j] = j
    for i in range(1, len(a) + 1):
        for j in range(1, len(b) + 1):
            d[i][j] = min(d[i - 1][j - 1] + (a[i - 1] != b[j - 1]), d[i - 1][j] + 1, d[i][j - 1] + 1)
            if i > 1 and j > 1 and a[i - 1] == b[j - 2] and a[i - 2] == b[j - 1]:
                d[i][j] = min(d[i][j], d[i - 2][j - 2] + 1)
    return d[-1][-1]


def similarity(a, b):
    m = max(len(a), len(b))
    return 1.0 if m == 0 else min(1.0, max(0.0, 1.0 - levenshtein(a, b) / m))


def with_cutoff(d, cutoff):
    return d if cutoff is None or d <= cutoff else cutoff + 1


def words(rng, count, longest=9):
    return ["".join(rng.choice(ALPHABET) for _ in range(rng.randint(0, longest))) for _ in range(count)]


def test_pair_distances():
    rng = random.Random(7)
    for _ in range(1500):
        a, b = words(rng, 2)
        cutoff = rng.choice([None, 0, 1, 2, 4])
        assert v.distance(a, b, score_cutoff=cutoff) == with_cutoff(levenshtein(a, b), cutoff)
        assert v.damerau_distance(a, b, score_cutoff=cutoff) == with_cutoff(osa(a, b), cutoff)
        assert v.normalized_similarity(a, b) == similarity(a, b)


def test_matrices():
    rng = random.Random(11)
    for _ in range(40):
        queries, choices = words(rng, rng.randint(0, 6)), words(rng, rng.randint(0, 6))
        cutoff = rng.choice([None, 0, 1, 3])
        assert v._cdist_distance(queries, choices, score_cutoff=cutoff) == [
            [with_cutoff(levenshtein(q, c), cutoff) for c in choices] for q in queries
        ]
        assert v._cdist_damerau_distance(queries, choices, score_cutoff=cutoff) == [
            [with_cutoff(osa(q, c), cutoff) for c in choices] for q in queries
        ]


def spans(text, width, query):
    if width == 0 or not text or not query:
        return [(0, 0)]
    return [(s, e) for s in range(len(text)) for e in range(s + 1, min(s + width, len(text)) + 1)]


def best_span(query, text, width, score, higher_is_better, keep):
    best = None
    for s, e in spans(text, width, query):
        value = score(query, text[s:e])
        if not keep(value):
            continue
        key = (-value if higher_is_better else value, e - s, s)
        if best is None or key < best[0]:
            best = (key, (value, 0, len(query), s, e))
    return None if best is None else best[1]


def reference_ratio_alignment(query, text, width, cutoff=None):
    keep = lambda s: s > 0.0 and (cutoff is None or s >= cutoff)
    return best_span(query, text, width, similarity, True, keep)


def reference_distance_alignment(query, text, width, cutoff=None):
    keep = lambda d: cutoff is None or d <= cutoff
    return best_span(query, text, width, levenshtein, False, keep)


def test_partial_ratio_alignment_matches_scoring_each_span():
    rng = random.Random(3)
    for _ in range(400):
        query = words(rng, 1, 5)[0]
        text = words(rng, 1, 14)[0]
        width = rng.choice([0, 1, 2, 3, 5, 40, 2**64 - 1])
        cutoff = rng.choice([None, 0.0, 0.5, 0.8])
        got = v._partial_ratio_alignment(query, text, width, score_cutoff=cutoff)
        assert got == reference_ratio_alignment(query, text, width, cutoff), (query, text, width, cutoff)


def test_partial_ratio_alignment_matches_the_per_span_matrix():
    # The same spans scored one by one in the module's own matrix kernel.
    # Queries on both sides of 64 characters, the widest bit-packed column.
    rng = random.Random(5)
    for length in [1, 2, 20, 63, 64, 65, 90] * 4:
        alphabet = rng.choice(["ab", "abcdefgh", "日本😀a"])
        query = "".join(rng.choice(alphabet) for _ in range(length))
        text = "".join(rng.choice(alphabet) for _ in range(rng.randint(1, 300)))
        width = rng.randint(1, 100)
        positions = spans(text, width, query)
        scores = v._cdist_normalized_similarity([query], [text[s:e] for s, e in positions])[0]
        candidates = [(-x, e - s, s, (x, 0, len(query), s, e)) for x, (s, e) in zip(scores, positions) if x > 0.0]
        expected = min(candidates)[3] if candidates else None
        assert v._partial_ratio_alignment(query, text, width) == expected


def test_partial_distance_alignment_matches_scoring_each_span():
    rng = random.Random(13)
    for _ in range(300):
        query = words(rng, 1, 5)[0]
        text = words(rng, 1, 12)[0]
        width = rng.choice([0, 1, 2, 3, 5, 2**64 - 1])
        cutoff = rng.choice([None, 0, 1, 2])
        got = v._partial_distance_alignment(query, text, width, score_cutoff=cutoff)
        assert got == reference_distance_alignment(query, text, width, cutoff), (query, text, width, cutoff)


def test_path_metrics_are_the_best_pair():
    rng = random.Random(17)
    for _ in range(300):
        empty = rng.random() < 0.1
        left = [""] * rng.randint(1, 2) if empty else [w or "a" for w in words(rng, rng.randint(1, 3), 6)]
        right = [w or "b" for w in words(rng, rng.randint(1, 3), 6)]
        cutoff = rng.choice([None, 0, 1, 3])
        best = min(levenshtein(a, b) for a in left for b in right)
        best_osa = min(osa(a, b) for a in left for b in right)
        assert v.distance_paths(left, right, score_cutoff=cutoff) == with_cutoff(best, cutoff)
        assert v.damerau_distance_paths(left, right, score_cutoff=cutoff) == with_cutoff(best_osa, cutoff)
        assert v.within_distance_paths(left, right, 2) == (best <= 2)
        assert v.within_damerau_distance_paths(left, right, 1) == (best_osa <= 1)
        assert v.normalized_similarity_paths(left, right) == max(similarity(a, b) for a in left for b in right)


def near_or_far(rng, longest):
    a = "".join(rng.choice(ALPHABET) for _ in range(rng.randint(0, longest)))
    if rng.random() < 0.5:
        return a, "".join(rng.choice(ALPHABET) for _ in range(rng.randint(0, longest)))
    b = list(a)
    for _ in range(rng.randint(0, 5)):
        at = rng.randint(0, len(b))
        kind = rng.randint(0, 3)
        if kind == 0:
            b.insert(at, rng.choice(ALPHABET))
        elif at < len(b) and kind == 1:
            del b[at]
        elif at < len(b) and kind == 2:
            b[at] = rng.choice(ALPHABET)
        elif at + 1 < len(b):
            b[at], b[at + 1] = b[at + 1], b[at]
    return a, "".join(b)


def test_small_cutoffs_on_longer_pairs():
    rng = random.Random(19)
    for _ in range(300):
        a, b = near_or_far(rng, 70)
        lev, dam = levenshtein(a, b), osa(a, b)
        for cutoff in range(0, 11):
            assert v.distance(a, b, score_cutoff=cutoff) == with_cutoff(lev, cutoff), (a, b, cutoff)
            assert v.damerau_distance(a, b, score_cutoff=cutoff) == with_cutoff(dam, cutoff), (a, b, cutoff)
            assert v.combined_distance(a, b, score_cutoff=cutoff) == with_cutoff(dam, cutoff), (a, b, cutoff)


def test_fraction_cutoffs_keep_the_values():
    # A fraction cutoff becomes a distance bound inside; the results must be exactly
    # those of applying it to the full score, also for a cutoff equal to the score.
    rng = random.Random(23)
    for _ in range(400):
        a, b = near_or_far(rng, 16)
        s = similarity(a, b)
        x = 1.0 - s
        for cutoff in [rng.random(), s, x, 0.0, 1.0, 0.5]:
            assert v.normalized_similarity(a, b, score_cutoff=cutoff) == (0.0 if s < cutoff else s)
            assert v.ratio(a, b, score_cutoff=cutoff) == (0.0 if s < cutoff else s)
            assert v.normalized_distance(a, b, score_cutoff=cutoff) == (1.0 if x > cutoff else x)
    for _ in range(30):
        queries, choices = words(rng, rng.randint(1, 5), 12), words(rng, rng.randint(1, 5), 12)
        cutoff = rng.random()
        scores = [[similarity(q, c) for c in choices] for q in queries]
        assert v._cdist_normalized_similarity(queries, choices, score_cutoff=cutoff) == [
            [0.0 if s < cutoff else s for s in row] for row in scores
        ]
        assert v._cdist_normalized_distance(queries, choices, score_cutoff=cutoff) == [
            [1.0 if 1.0 - s > cutoff else 1.0 - s for s in row] for row in scores
        ]

"""The partial alignments against plain references written in Python: every span of the
text scored on its own, the best by score, then shorter, then earlier. The module
functions compare the span as a plain string; the dictionary methods take each span's
scores from the dictionary's own one-pair matrices."""
import os
import random

import pytest

import ja_dictionaries as ja
import vokta._vokta as v
import zh_dictionaries as zh

MAX = 2**64 - 1


def spans(text, width):
    if width == 0 or not text:
        return [(0, 0)]
    return [(s, e) for s in range(len(text)) for e in range(s + 1, min(s + width, len(text)) + 1)]


def levenshtein(a, b):
    previous = list(range(len(b) + 1))
    for i in range(1, len(a) + 1):
        current = [i] + [0] * len(b)
        for j in range(1, len(b) + 1):
            current[j] = min(previous[j - 1] + (a[i - 1] != b[j - 1]), current[j - 1] + 1, previous[j] + 1)
        previous = current
    return previous[len(b)]


def similarity(d, a, b):
    m = max(a, b)
    return 1.0 if m == 0 else min(1.0, max(0.0, 1.0 - d / m))


def best_span(query, text, width, score, higher):
    """`score(span_text)` gives a score or None (no candidate)."""
    best = None
    for s, e in ([(0, 0)] if not query else spans(text, width)):
        x = score(text[s:e])
        if x is None:
            continue
        key = (-x if higher else x, e - s, s)
        if best is None or key < best[0]:
            best = (key, (x, 0, len(query), s, e))
    return best and best[1]


def plain_ratio(query, text, width, cutoff=None):
    def score(span):
        x = similarity(levenshtein(query, span), len(query), len(span))
        if cutoff is not None and x < cutoff:
            return None
        return x if x > 0.0 else None
    return best_span(query, text, width, score, True)


def plain_distance(query, text, width, cutoff=None):
    def score(span):
        x = levenshtein(query, span)
        return None if cutoff is not None and x > cutoff else x
    return best_span(query, text, width, score, False)


@pytest.mark.parametrize("seed", range(4))
def test_module_functions_agree_with_every_span_on_its_own(seed):
    rng = random.Random(seed)
    alphabets = ["ab", "ab中😀", "xyz日本語𠀋"]
    for _ in range(60):
        alphabet = rng.choice(alphabets)
        query = "".join(rng.choice(alphabet) for _ in range(rng.randint(0, 5)))
        text = "".join(rng.choice(alphabet) for _ in range(rng.randint(0, 12)))
        width = rng.choice([0, 1, 2, 4, 7, MAX])
        count = rng.choice([None, 0, 1, 2, MAX])
        fraction = rng.choice([None, 0.0, 0.5, 0.8, 1.0])
        assert v._partial_distance_alignment(query, text, width, score_cutoff=count) == \
            plain_distance(query, text, width, count), (query, text, width, count)
        assert v._partial_ratio_alignment(query, text, width, score_cutoff=fraction) == \
            plain_ratio(query, text, width, fraction), (query, text, width, fraction)


@pytest.fixture(scope="module")
def d(tmp_path_factory):
    return zh.load(tmp_path_factory.mktemp("zh"))


def dictionary_reference(d, query, text, width, cutoff, options, by_distance,
                         skipped="unsupported direct pinyin input"):
    """A span without readings (its error starts with `skipped`) is skipped; the distance
    measures only spans whose best reading similarity to the query is above 0.0."""
    def score(span):
        try:
            s = d._cdist_normalized_similarity([query], [span], **options)[0][0]
        except ValueError as error:
            if str(error).startswith(skipped):
                return None
            raise
        if not by_distance:
            if cutoff is not None and s < cutoff:
                return None
            return s if s > 0.0 else None
        if s <= 0.0:
            return None
        x = d._cdist_distance([query], [span], **options)[0][0]
        return None if cutoff is not None and x > cutoff else x
    return best_span(query, text, width, score, not by_distance)


# Surfaces of the test dictionary, letters and a digit that read as typed pinyin, and a
# character that nothing reads.
ALPHABET = ["你", "好", "李", "娜", "王", "中", "国", "强", "𠀋", "i", "n", "3", "😀"]


@pytest.mark.parametrize("seed", range(3))
def test_dictionary_methods_agree_with_every_span_on_its_own(d, seed):
    rng = random.Random(100 + seed)
    for _ in range(25):
        query = "".join(rng.choice(ALPHABET[:-1]) for _ in range(rng.randint(1, 2)))
        try:
            d._cdist_normalized_similarity([query], ["你"])
        except ValueError:
            continue  # the method raises on the query before any span
        text = "".join(rng.choice(ALPHABET) for _ in range(rng.randint(0, 8)))
        width = rng.choice([1, 2, 3, MAX])
        options = rng.choice([{}, {"max_paths": 2}, {"longest_only": True}, {"max_readings_per_segment": 1}])
        spans_options = {("reading_max_span_chars" if k == "max_span_chars" else k): x for k, x in options.items()}
        count = rng.choice([None, 0, 1, 3, MAX])
        fraction = rng.choice([None, 0.0, 0.5, 1.0])
        assert d._partial_distance_alignment(query, text, width, score_cutoff=count, **spans_options) == \
            dictionary_reference(d, query, text, width, count, options, True), (query, text, width, count, options)
        assert d._partial_ratio_alignment(query, text, width, score_cutoff=fraction, **spans_options) == \
            dictionary_reference(d, query, text, width, fraction, options, False), (query, text, width, options)


def outcome(call):
    """A result, or the text of the ValueError raised."""
    try:
        return call()
    except ValueError as error:
        return "ValueError: " + str(error)


@pytest.fixture(scope="module")
def ja_d(tmp_path_factory):
    return ja.load(tmp_path_factory.mktemp("ja"))


# Surfaces and parts of surfaces of the Japanese test dictionary, kana (small ones that
# join the kana before them), letters typed as romaji, and a character that nothing reads.
JA_ALPHABET = ["日", "本", "田", "中", "山", "佐", "藤", "か", "な", "ゃ", "っ", "a", "K", "漢"]


@pytest.mark.parametrize("seed", range(3))
def test_japanese_methods_agree_with_every_span_on_its_own(ja_d, seed):
    rng = random.Random(200 + seed)
    for _ in range(25):
        query = "".join(rng.choice(JA_ALPHABET[:-1]) for _ in range(rng.randint(0, 2)))
        text = "".join(rng.choice(JA_ALPHABET) for _ in range(rng.randint(0, 8)))
        width = rng.choice([1, 2, 3, MAX])
        options = rng.choice([{}, {"max_paths": 2}, {"longest_only": True}, {"max_readings_per_segment": 1}])
        spans_options = {("reading_max_span_chars" if k == "max_span_chars" else k): x for k, x in options.items()}
        count = rng.choice([None, 0, 1, 3, MAX])
        fraction = rng.choice([None, 0.0, 0.5, 1.0])
        # The query's readings come first, and any error of theirs raises.
        query_error = outcome(lambda: ja_d._cdist_normalized_similarity([query], [""], **options))
        for by_distance, method, cutoff in [(True, ja_d._partial_distance_alignment, count),
                                            (False, ja_d._partial_ratio_alignment, fraction)]:
            expected = query_error if isinstance(query_error, str) else outcome(
                lambda: dictionary_reference(ja_d, query, text, width, cutoff, options, by_distance,
                                             "unsupported character"))
            got = outcome(lambda: method(query, text, width, score_cutoff=cutoff, **spans_options))
            assert got == expected, (query, text, width, cutoff, options)


SAMPLE = os.path.join(os.path.dirname(__file__), "..", "..", "examples", "zh-sample")


def test_recurring_spans_of_the_sample_bundle():
    """Texts whose spans recur many times, with the answers of scoring every span anew."""
    s = v.ChineseDictionary.load_bundle(SAMPLE)
    assert s._partial_distance_alignment("i王", ("何3中王丽" * 22)[:40], MAX, reading_max_span_chars=256) == \
        (1, 0, 2, 3, 4)
    assert s._partial_ratio_alignment("中", ("何iZ李" * 40)[:56], 257, longest_only=True) == \
        (0.33333333333333337, 0, 1, 0, 1)

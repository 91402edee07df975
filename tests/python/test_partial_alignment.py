import math

import pytest

import vokta._vokta as v

RATIO = v._partial_ratio_alignment
DISTANCE = v._partial_distance_alignment


@pytest.mark.parametrize(
    "query, text, width, ratio, distance",
    [
        ("", "xyz", 3, (1.0, 0, 0, 0, 0), (0, 0, 0, 0, 0)),
        ("", "", 0, (1.0, 0, 0, 0, 0), (0, 0, 0, 0, 0)),
        ("ab", "", 3, None, (2, 0, 2, 0, 0)),
        ("ab", "xyz", 0, None, (2, 0, 2, 0, 0)),
        ("ab", "abab", 2, (1.0, 0, 2, 0, 2), (0, 0, 2, 0, 2)),
        ("abc", "xabcx", 5, (1.0, 0, 3, 1, 4), (0, 0, 3, 1, 4)),
        ("abc", "abxc", 4, (0.75, 0, 3, 0, 4), (1, 0, 3, 0, 2)),
        ("ab", "cd", 2, None, (2, 0, 2, 0, 1)),
        ("hello", "say hallo there", 8, (0.8, 0, 5, 4, 9), (1, 0, 5, 4, 9)),
        ("テキスト", "日本語のテキスト", 4, (1.0, 0, 4, 4, 8), (0, 0, 4, 4, 8)),
        ("😀b", "a😀b😀", 2, (1.0, 0, 2, 1, 3), (0, 0, 2, 1, 3)),
    ],
)
def test_alignments(query, text, width, ratio, distance):
    assert RATIO(query, text, width) == ratio
    assert DISTANCE(query, text, width) == distance


@pytest.mark.parametrize("function", [RATIO, DISTANCE])
def test_wide_limits_give_every_stretch(function):
    text = "say hallo there"
    expected = function("hallo", text, len(text))
    assert function("hallo", text, 2**64 - 1) == expected
    assert function("hallo", text, 1000) == expected


@pytest.mark.parametrize(
    "query, text, width, cutoff, expected",
    [
        ("ab", "", 3, 1, None),
        ("ab", "cd", 2, 1, None),
        ("ab", "cd", 2, 2, (2, 0, 2, 0, 1)),
        ("hello", "say hallo there", 8, 0, None),
        ("hello", "say hallo there", 8, 1, (1, 0, 5, 4, 9)),
        ("abc", "xyz", 3, 2**64 - 1, (3, 0, 3, 0, 1)),
    ],
)
def test_distance_cutoff(query, text, width, cutoff, expected):
    assert DISTANCE(query, text, width, score_cutoff=cutoff) == expected


@pytest.mark.parametrize(
    "query, text, cutoff, expected",
    [
        ("hello", "say hallo there", 0.9, None),
        ("hello", "say hallo there", 0.8, (0.8, 0, 5, 4, 9)),
        ("hello", "say hallo there", 0.0, (0.8, 0, 5, 4, 9)),
        ("ab", "cd", 0.0, None),
    ],
)
def test_ratio_cutoff(query, text, cutoff, expected):
    assert RATIO(query, text, 8, score_cutoff=cutoff) == expected


@pytest.mark.parametrize("cutoff", [1.5, -0.1, math.nan])
@pytest.mark.parametrize("query, text, width", [("a", "b", 1), ("", "", 0), ("ab", "", 3)])
def test_bad_ratio_cutoff_always_raises(cutoff, query, text, width):
    with pytest.raises(ValueError) as info:
        RATIO(query, text, width, score_cutoff=cutoff)
    assert str(info.value) == "score_cutoff must be between 0.0 and 1.0"


def test_distance_span_beyond_the_cell_limit():
    # 800,000 x 20 nodes is still measured; the first span of 20 characters is refused.
    query = "a" * 799_999
    with pytest.raises(ValueError) as info:
        DISTANCE(query, "b" * 30, 30, score_cutoff=0)
    assert str(info.value) == "distance matrix 800000x21 exceeds the maximum of 16000000 cells"


def test_result_types():
    score, zero, length, start, end = RATIO("ab", "xab", 2)
    assert type(score) is float and all(type(x) is int for x in (zero, length, start, end))
    assert all(type(x) is int for x in DISTANCE("ab", "xab", 2))

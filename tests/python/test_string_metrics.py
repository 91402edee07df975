import math

import pytest

import vokta._vokta as v

CUTOFF_RANGE = "score_cutoff must be between 0.0 and 1.0"


@pytest.mark.parametrize(
    "function, left, right, kwargs, expected",
    [
        (v.distance, "", "", {}, 0),
        (v.distance, "abc", "", {}, 3),
        (v.distance, "flaw", "lawn", {}, 2),
        (v.distance, "日本", "日本語", {}, 1),
        (v.distance, "é", "e", {}, 1),
        (v.distance, "ab", "ba", {}, 2),
        (v.damerau_distance, "ab", "ba", {}, 1),
        (v.combined_distance, "ab", "ba", {}, 1),
        (v.damerau_distance, "ca", "abc", {}, 3),
        (v.damerau_distance, "abcd", "badc", {}, 2),
        (v.damerau_distance, "abcd", "badc", {"score_cutoff": 0}, 1),
        (v.damerau_distance, "abcd", "badc", {"score_cutoff": 1}, 2),
        (v.damerau_distance, "abcd", "badc", {"score_cutoff": 5}, 2),
        (v.combined_distance, "abcd", "badc", {"score_cutoff": 1}, 2),
        (v.distance, "abcd", "badc", {}, 3),
        (v.distance, "abc", "xyz", {"score_cutoff": 1}, 2),
        (v.distance, "abc", "xyz", {"score_cutoff": 3}, 3),
        (v.distance, "abc", "abd", {"score_cutoff": 1}, 1),
        (v.distance, "same", "same", {"score_cutoff": 0}, 0),
        (v.distance, "same", "sane", {"score_cutoff": 0}, 1),
        (v.distance, "abc", "abcdef", {"score_cutoff": 2}, 3),
        # The largest cutoff cannot be exceeded and is never incremented past itself.
        (v.distance, "abc", "xyz", {"score_cutoff": 2**64 - 1}, 3),
        (v.damerau_distance, "abc", "xyz", {"score_cutoff": 2**64 - 1}, 3),
        (v.normalized_similarity, "", "", {}, 1.0),
        (v.normalized_similarity, "abc", "", {}, 0.0),
        (v.normalized_similarity, "abc", "abd", {}, 0.6666666666666667),
        (v.normalized_similarity, "日本", "日本語", {}, 0.6666666666666667),
        (v.ratio, "abc", "abd", {}, 0.6666666666666667),
        (v.normalized_distance, "abc", "abd", {}, 0.33333333333333326),
        (v.normalized_distance, "", "", {}, 0.0),
        (v.normalized_similarity, "abc", "abd", {"score_cutoff": 0.7}, 0.0),
        (v.normalized_similarity, "abc", "abd", {"score_cutoff": 0.6666666666666667}, 0.6666666666666667),
        (v.ratio, "abc", "abd", {"score_cutoff": 0.7}, 0.0),
        (v.normalized_distance, "abc", "abd", {"score_cutoff": 0.3}, 1.0),
        (v.normalized_distance, "abc", "abd", {"score_cutoff": 0.5}, 0.33333333333333326),
        (v.normalized_distance, "abc", "abd", {"score_cutoff": 0.33333333333333326}, 0.33333333333333326),
        (v.normalized_similarity, "a", "b", {"score_cutoff": 0.0}, 0.0),
        (v.normalized_similarity, "a", "a", {"score_cutoff": -0.0}, 1.0),
    ],
)
def test_values(function, left, right, kwargs, expected):
    result = function(left, right, **kwargs)
    assert type(result) is type(expected)
    assert result == expected


@pytest.mark.parametrize("function", [v.normalized_similarity, v.ratio, v.normalized_distance])
@pytest.mark.parametrize("cutoff", [2.0, 1.5, -0.1, math.nan, math.inf])
def test_fraction_cutoff_out_of_range(function, cutoff):
    with pytest.raises(ValueError) as info:
        function("a", "b", score_cutoff=cutoff)
    assert str(info.value) == CUTOFF_RANGE


def test_combined_equals_damerau():
    words = ["", "a", "ab", "ba", "abc", "acb", "cab", "abcd", "badc", "日本語", "語本日"]
    for a in words:
        for b in words:
            for cutoff in [None, 0, 1, 2, 5]:
                assert v.combined_distance(a, b, score_cutoff=cutoff) == v.damerau_distance(a, b, score_cutoff=cutoff)


def test_million_character_strings():
    long = "x" * 1_000_000
    assert v.distance(long, "y") == 1_000_000
    assert v.distance(long, long + "z") == 1
    assert v.damerau_distance(long, "xy") == 999_999
    assert v.normalized_similarity(long, long[1:]) == 0.999999
    assert v._cdist_distance([long], ["x", ""]) == [[999_999, 1_000_000]]

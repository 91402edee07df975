import math

import pytest

import vokta._vokta as v

ALL = [
    v._cdist_distance,
    v._cdist_damerau_distance,
    v._cdist_combined_distance,
    v._cdist_normalized_distance,
    v._cdist_normalized_similarity,
]


@pytest.mark.parametrize(
    "function, queries, choices, kwargs, expected",
    [
        (v._cdist_distance, ["ab", "c"], ["a", "b", "c"], {}, [[1, 1, 2], [1, 1, 0]]),
        (v._cdist_distance, ["abc"], ["xyz"], {"score_cutoff": 1}, [[2]]),
        (v._cdist_distance, ["abc"], ["xyz"], {"score_cutoff": 2**64 - 1}, [[3]]),
        (v._cdist_normalized_distance, ["abc"], ["abd"], {}, [[0.33333333333333326]]),
        (v._cdist_normalized_similarity, ["abc"], ["abd", "abc"], {"score_cutoff": 0.7}, [[0.0, 1.0]]),
        (v._cdist_normalized_distance, ["abc"], ["abd", "xyz"], {"score_cutoff": 0.5}, [[0.33333333333333326, 1.0]]),
        (v._cdist_damerau_distance, ["ab"], ["ba"], {}, [[1]]),
        (v._cdist_combined_distance, ["ab"], ["ba"], {}, [[1]]),
        (v._cdist_distance, ["ab"], ["ba"], {}, [[2]]),
        (v._cdist_damerau_distance, ["abcd"], ["badc", "xyzw"], {"score_cutoff": 1}, [[2, 2]]),
        (v._cdist_combined_distance, ["abcd"], ["badc", "xyzw"], {"score_cutoff": 2}, [[2, 3]]),
        (v._cdist_distance, [""], ["abc"], {}, [[3]]),
        (v._cdist_normalized_similarity, [""], [""], {}, [[1.0]]),
    ],
)
def test_cells(function, queries, choices, kwargs, expected):
    result = function(queries, choices, **kwargs)
    assert result == expected
    assert [type(c) for row in result for c in row] == [type(c) for row in expected for c in row]


@pytest.mark.parametrize("function", ALL)
def test_empty_lists(function):
    assert function([], ["a"]) == []
    assert function([], []) == []
    rows = function(["a", "b"], [])
    assert rows == [[], []]
    assert rows[0] is not rows[1]


@pytest.mark.parametrize("function", [v._cdist_normalized_similarity, v._cdist_normalized_distance])
@pytest.mark.parametrize("cutoff", [1.5, -1.0, math.nan])
def test_bad_fraction_cutoff_only_fails_with_cells(function, cutoff):
    with pytest.raises(ValueError) as info:
        function(["a"], ["b"], score_cutoff=cutoff)
    assert str(info.value) == "score_cutoff must be between 0.0 and 1.0"
    assert function([], ["b"], score_cutoff=cutoff) == []
    assert function(["a", "b"], [], score_cutoff=cutoff) == [[], []]


def test_cells_equal_the_pair_functions():
    words = ["", "a", "ab", "ba", "kitten", "sitting", "日本", "日本語", "😀a", "a😀"]
    pairs = [
        (v._cdist_distance, v.distance, [None, 0, 2]),
        (v._cdist_damerau_distance, v.damerau_distance, [None, 0, 2]),
        (v._cdist_combined_distance, v.combined_distance, [None, 0, 2]),
        (v._cdist_normalized_similarity, v.normalized_similarity, [None, 0.0, 0.5]),
        (v._cdist_normalized_distance, v.normalized_distance, [None, 1.0, 0.5]),
    ]
    for matrix, pair, cutoffs in pairs:
        for cutoff in cutoffs:
            expected = [[pair(q, c, score_cutoff=cutoff) for c in words] for q in words]
            assert matrix(words, tuple(words), score_cutoff=cutoff) == expected

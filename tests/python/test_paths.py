import math

import pytest

import vokta._vokta as v

SIMILARITIES = [v.normalized_similarity_paths, v.ratio_paths, v.normalized_distance_paths]
DISTANCES = [v.distance_paths, v.damerau_distance_paths]
WITHIN = [v.within_distance_paths, v.within_damerau_distance_paths]


@pytest.mark.parametrize(
    "function, left, right, kwargs, expected",
    [
        (v.distance_paths, ["ab", "cd"], ["cx"], {}, 1),
        (v.normalized_similarity_paths, ["ab", "cd"], ["cx"], {}, 0.5),
        (v.distance_paths, [""], ["abc"], {}, 3),
        (v.distance_paths, ["", ""], [""], {}, 0),
        (v.damerau_distance_paths, [""], ["ab"], {}, 2),
        (v.normalized_similarity_paths, [""], [""], {}, 1.0),
        (v.normalized_similarity_paths, [""], ["a"], {}, 0.0),
        (v.distance_paths, ["abc"], ["xyz"], {"score_cutoff": 1}, 2),
        (v.distance_paths, ["abc"], ["xyz"], {"score_cutoff": 5}, 3),
        (v.distance_paths, ["abc"], ["xyz"], {"score_cutoff": 2**64 - 1}, 3),
        (v.damerau_distance_paths, ["abc"], ["xyz"], {"score_cutoff": 0}, 1),
        (v.damerau_distance_paths, ["ab"], ["ba"], {}, 1),
        (v.distance_paths, ["ab"], ["ba"], {}, 2),
        (v.within_distance_paths, ["abc"], ["abd"], {"threshold": 1}, True),
        (v.within_distance_paths, ["abc"], ["abd"], {"threshold": 0}, False),
        (v.within_damerau_distance_paths, ["ab"], ["ba"], {"threshold": 1}, True),
        (v.within_distance_paths, ["ab"], ["ba"], {"threshold": 1}, False),
        (v.within_distance_paths, [""], [""], {"threshold": 0}, True),
        (v.normalized_distance_paths, ["abc"], ["abd"], {}, 0.33333333333333326),
        (v.normalized_distance_paths, ["abc"], ["abd"], {"score_cutoff": 0.3}, 1.0),
        (v.normalized_similarity_paths, ["abc"], ["abd"], {"score_cutoff": 0.7}, 0.0),
        (v.ratio_paths, ["abc", "xyz"], ["abd"], {}, 0.6666666666666667),
        # Duplicates change nothing.
        (v.distance_paths, ["ab", "ab", "cd"], ["cx", "cx"], {}, 1),
        (v.normalized_similarity_paths, ["ab", "ab"], ["ab"], {}, 1.0),
        (v.distance_paths, ("ab", "cd"), ("cx",), {}, 1),
    ],
)
def test_values(function, left, right, kwargs, expected):
    result = function(left, right, **kwargs)
    assert type(result) is type(expected)
    assert result == expected


ALL = DISTANCES + SIMILARITIES + WITHIN


def call(function, left, right):
    return function(left, right, 1) if function in WITHIN else function(left, right)


@pytest.mark.parametrize("function", ALL)
@pytest.mark.parametrize(
    "left, right, text",
    [
        ([], ["a"], "left_paths must contain at least one path"),
        (["a"], [], "right_paths must contain at least one path"),
        ([], [], "left_paths must contain at least one path"),
        (["", "a"], ["a"], "left_paths cannot mix empty and non-empty paths"),
        (["a"], ["a", ""], "right_paths cannot mix empty and non-empty paths"),
        (["", "a"], [], "left_paths cannot mix empty and non-empty paths"),
    ],
)
def test_invalid_path_lists(function, left, right, text):
    with pytest.raises(ValueError) as info:
        call(function, left, right)
    assert str(info.value) == text


@pytest.mark.parametrize("function", DISTANCES + WITHIN)
def test_cell_limit(function):
    with pytest.raises(ValueError) as info:
        call(function, ["a" * 4000], ["b" * 3999])
    assert str(info.value) == "distance matrix 4001x4000 exceeds the maximum of 16000000 cells"
    # A lattice of n paths of total length S has S - n + 2 nodes: duplicates count.
    assert call(function, ["a" * 3999], ["b" * 2000, "b" * 2000]) in (False, 3999)
    with pytest.raises(ValueError, match="^distance matrix 4000x4001 exceeds"):
        call(function, ["a" * 3999], ["b" * 1334] * 3)


def test_largest_allowed_lattices_are_measured():
    assert v.within_distance_paths(["a" * 3999], ["a" * 3999], 0) is True
    assert v.distance_paths(["a" * 3999], ["a" * 3998 + "b"], score_cutoff=1) == 1


def test_similarities_have_no_cell_limit():
    assert v.normalized_similarity_paths(["a" * 4000], ["a" * 3999]) == 0.99975


@pytest.mark.parametrize("function", SIMILARITIES)
@pytest.mark.parametrize("cutoff", [2.0, -0.5, math.nan])
def test_bad_fraction_cutoff(function, cutoff):
    with pytest.raises(ValueError, match="^score_cutoff must be between 0.0 and 1.0$"):
        function(["a"], ["b"], score_cutoff=cutoff)
    # A bad path list is reported first.
    with pytest.raises(ValueError, match="^left_paths must contain at least one path$"):
        function([], ["a"], score_cutoff=cutoff)

import inspect
import math
import random

import pytest

import dictionary_checks as checks
import vokta._vokta as v
import zh_dictionaries as zh

CD = v.ChineseDictionary
OPTIONS = "max_readings_per_segment=None, max_span_chars=None, max_paths=None, longest_only=None"
METRICS = ["distance", "damerau_distance", "combined_distance", "within_distance", "within_damerau_distance",
           "normalized_similarity", "normalized_distance", "ratio", "_partial_distance_alignment",
           "_partial_ratio_alignment", "_cdist_distance", "_cdist_damerau_distance", "_cdist_combined_distance",
           "_cdist_normalized_similarity", "_cdist_normalized_distance"]
# Single characters the dictionary covers; texts over them have only dictionary readings.
ALPHABET = ["你", "好", "李", "娜", "纳", "王", "汪", "中", "国", "强", "𠀋"]


@pytest.fixture(scope="module")
def d(tmp_path_factory):
    return zh.load(tmp_path_factory.mktemp("zh"))


def random_texts(seed, count):
    rng = random.Random(seed)
    return ["".join(rng.choice(ALPHABET) for _ in range(rng.randint(1, 3))) for _ in range(count)]


# ---- the type ----------------------------------------------------------------------------

def test_the_type_as_python_sees_it(d):
    assert CD.__name__ == "ChineseDictionary" and CD.__module__ == "builtins"
    assert CD.__bases__ == (object,) and CD.__doc__ is None
    with pytest.raises(TypeError):
        CD()
    with pytest.raises(TypeError):
        type("Sub", (CD,), {})
    assert not hasattr(d, "__dict__")
    with pytest.raises(TypeError):
        __import__("weakref").ref(d)
    with pytest.raises(AttributeError):
        d.pinyin_view = "tone3"
    with pytest.raises(AttributeError):
        del d.artifact_name
    with pytest.raises(AttributeError):
        d.anything = 1


def test_members_in_order():
    members = [name for name in vars(CD) if not name.startswith("__")]
    assert members == ["load_payload", "load_bundle", "artifact_name", "source_name", "pinyin_view", *METRICS]
    assert isinstance(vars(CD)["load_payload"], staticmethod)
    assert all(vars(CD)[p].__doc__ is None for p in ("artifact_name", "source_name", "pinyin_view"))


def test_text_signatures():
    assert str(inspect.signature(CD.load_payload)) == "(path, payload_format='yaml')"
    assert str(inspect.signature(CD.load_bundle)) == "(metadata_path, bundle_dir=None)"
    pair = f"(self, /, left, right, *, {OPTIONS}, score_cutoff=None)"
    for name in ["distance", "damerau_distance", "combined_distance", "normalized_similarity", "normalized_distance", "ratio"]:
        assert str(inspect.signature(getattr(CD, name))) == pair
        assert getattr(CD, name).__doc__ is None
    assert str(inspect.signature(CD.within_distance)) == f"(self, /, left, right, threshold, *, {OPTIONS})"
    partial = ("(self, /, query, text, max_span_chars, *, max_readings_per_segment=None, reading_max_span_chars=None, "
               "max_paths=None, longest_only=None, score_cutoff=None)")
    assert str(inspect.signature(CD._partial_ratio_alignment)) == partial
    assert str(inspect.signature(CD._cdist_normalized_distance)) == f"(self, /, queries, choices, *, {OPTIONS}, score_cutoff=None)"


# ---- load_payload ----------------------------------------------------------------------------

def test_payload_formats_give_the_same_index(tmp_path):
    path = zh.write_yaml_payload(tmp_path / "p.yaml")
    loaded = [CD.load_payload(path), CD.load_payload(path, "yaml"),
              CD.load_payload(path, payload_format="yaml.surface-readings.v1")]
    if zh.have_writer():
        indexed = zh.write_indexed_payload(tmp_path / "p.idx")
        loaded += [CD.load_payload(indexed, f) for f in ("indexed", "fst", "indexed-fst.surface-readings.v1")]
    texts = random_texts(1, 30)
    expected = loaded[0]._cdist_distance(texts, texts)
    for d in loaded:
        assert (d.artifact_name, d.source_name, d.pinyin_view) == (None, None, None)
        assert d._cdist_distance(texts, texts) == expected


@pytest.mark.parametrize("name", ["YAML", " yaml", "indexed-fst", "", "binary"])
def test_unsupported_format_names_touch_no_file(name):
    with pytest.raises(ValueError) as info:
        CD.load_payload("/does/not/exist", name)
    assert str(info.value) == f"unsupported payload_format \"{name}\"; expected 'yaml' or 'indexed'"


def test_payload_errors(tmp_path):
    with pytest.raises(ValueError, match=r"^failed to read zh artifact payload: No such file or directory \(os error 2\)$"):
        CD.load_payload(str(tmp_path / "missing.yaml"))
    with pytest.raises(ValueError, match="^failed to read zh artifact payload: artifact payload path is not a regular file$"):
        CD.load_payload(str(tmp_path), "indexed")
    with pytest.raises(TypeError, match=r"^argument 'payload_format': 'None' is not an instance of 'str'$"):
        CD.load_payload("x", None)
    with pytest.raises(TypeError, match=r"^ChineseDictionary.load_payload\(\) missing 1 required positional argument: 'path'$"):
        CD.load_payload()


# ---- options ---------------------------------------------------------------------------------

@pytest.mark.parametrize("options, text", [
    ({"max_span_chars": 256, "max_paths": 16384, "max_readings_per_segment": 256}, None),
    ({"max_span_chars": 0, "max_paths": 0, "max_readings_per_segment": 0}, None),
    ({"max_span_chars": 257}, "zh artifact max_span_chars length/count 257 exceeds limit 256"),
    ({"max_span_chars": 300, "max_paths": 20000}, "zh artifact max_span_chars length/count 300 exceeds limit 256"),
    ({"max_paths": 20000}, "zh artifact max_paths length/count 20000 exceeds limit 16384"),
    ({"max_paths": 16385, "max_readings_per_segment": 999}, "zh artifact max_paths length/count 16385 exceeds limit 16384"),
    ({"max_readings_per_segment": 257}, "zh artifact max_readings_per_segment length/count 257 exceeds limit 256"),
])
def test_option_limits(d, options, text):
    if text is None:
        d.normalized_similarity("ni3", "ni3", **options)
        return
    for call in (lambda: d.distance("ni3", "ni3", **options), lambda: d._cdist_normalized_similarity([], [], **options),
                 lambda: d.within_damerau_distance("a", "b", 1, **options)):
        with pytest.raises(ValueError) as info:
            call()
        assert str(info.value) == text


def test_partial_methods_name_their_reading_span_option_max_span_chars(d):
    with pytest.raises(ValueError, match="^zh artifact max_span_chars length/count 300 exceeds limit 256$"):
        d._partial_ratio_alignment("李", "李", 0, reading_max_span_chars=300)
    # The positional width has no limit.
    assert d._partial_distance_alignment("李", "李", 2**64 - 1) == (0, 0, 1, 0, 1)


def test_argument_conversion_errors(d):
    with pytest.raises(OverflowError):
        d.distance("a", "b", score_cutoff=-1)
    with pytest.raises(OverflowError):
        d.distance("a", "b", max_paths=-1)
    with pytest.raises(TypeError, match="^argument 'longest_only': 'int' object is not an instance of 'bool'$"):
        d.distance("a", "b", longest_only=1)
    with pytest.raises(TypeError, match=r"^ChineseDictionary.distance\(\) missing 1 required positional argument: 'right'$"):
        d.distance("a")
    with pytest.raises(TypeError, match=r"^ChineseDictionary.within_distance\(\) got an unexpected keyword argument 'score_cutoff'$"):
        d.within_distance("a", "b", 1, score_cutoff=1)
    with pytest.raises(TypeError, match="^argument 'queries': "):
        d._cdist_distance("李", ["李"])


# ---- metrics against a plain reference ---------------------------------------------------------

def test_metrics_match_the_readings_reference(d):
    texts = random_texts(7, 60)
    for left, right in zip(texts, reversed(texts)):
        lp, rp = zh.reference_readings(left), zh.reference_readings(right)
        distance = v.distance_paths(lp, rp)
        assert d.distance(left, right) == distance
        assert d.damerau_distance(left, right) == v.damerau_distance_paths(lp, rp)
        assert d.combined_distance(left, right) == min(distance, v.damerau_distance(left, right))
        assert d.within_distance(left, right, distance) and (distance == 0 or not d.within_distance(left, right, distance - 1))
        s = v.normalized_similarity_paths(lp, rp)
        assert d.normalized_similarity(left, right) == d.ratio(left, right) == s
        assert d.normalized_distance(left, right) == 1.0 - s
        for cutoff in (0, 2):
            assert d.distance(left, right, score_cutoff=cutoff) == (distance if distance <= cutoff else cutoff + 1)


def test_matrices_equal_their_cells(d):
    checks.assert_matrices_equal_their_cells(d, random_texts(3, 12), random_texts(4, 9))


def test_typed_and_hybrid_pinyin(d):
    assert d.distance("Ni3 Hao3", "你好") == 0
    assert d.normalized_similarity("A你", "ani3") == 1.0
    assert d.within_distance("你好", "ni3hao4", 0) and not d.within_distance("你好", "ni3hao4", 0, longest_only=True)
    assert not d.within_distance("好", "hao4", 0, max_readings_per_segment=1)


def test_a_combined_distance_shares_a_reading_or_a_spelling(d):
    assert d.combined_distance("李娜", "李纳") == 0
    assert d.combined_distance("ab", "ba") == 1  # Damerau on the typed text beats the readings' 2
    assert d.distance("ab", "ba") == 2


def test_cutoff_kinds_and_which_error_wins(d):
    with pytest.raises(TypeError, match="^score_cutoff must be an int for distance metrics$"):
        d.combined_distance("a", "b", score_cutoff=True, max_paths=16385)
    with pytest.raises(TypeError, match="^score_cutoff must be an int for distance metrics$"):
        d._cdist_combined_distance(["a"], ["b"], score_cutoff=2**63)
    with pytest.raises(ValueError, match="^score_cutoff must be >= 0 for distance metrics$"):
        d.combined_distance("a", "b", score_cutoff=-1)
    assert d.combined_distance("a", "b", score_cutoff=2**63 - 1) == 1
    assert d.distance("a", "xyz", score_cutoff=2**64 - 1) == 3
    with pytest.raises(ValueError, match=r"^score_cutoff must be between 0.0 and 1.0$"):
        d.normalized_similarity("李", "李", score_cutoff=1.5)
    with pytest.raises(ValueError, match=r"^score_cutoff must be between 0.0 and 1.0$"):
        d.normalized_distance("李", "李", score_cutoff=math.nan)
    with pytest.raises(ValueError, match='^unsupported direct pinyin input "龘"$'):
        d.normalized_similarity("李", "龘", score_cutoff=1.5)
    s = d.normalized_similarity("李娜", "li3")
    assert d.normalized_similarity("李娜", "li3", score_cutoff=s) == s
    assert d.normalized_similarity("李娜", "li3", score_cutoff=s + 1e-9) == 0.0
    assert d.normalized_distance("李娜", "li3", score_cutoff=1 - s) == 1 - s
    assert d.normalized_distance("李娜", "li3", score_cutoff=0.1) == 1.0


def test_texts_without_readings(d):
    for call in (lambda: d.distance("李", "龘"), lambda: d.within_distance("龘", "李", 3),
                 lambda: d._cdist_distance(["李"], ["王", "龘"]), lambda: d._cdist_normalized_distance(["龘"], []),
                 lambda: d._partial_ratio_alignment("龘", "李", 0)):
        with pytest.raises(ValueError, match='^unsupported direct pinyin input "龘"$'):
            call()
    with pytest.raises(ValueError, match='^unsupported direct pinyin input "李龘"$'):
        d.distance("李龘", "龘")  # left first


def test_matrix_shapes_and_float_cutoff(d):
    assert d._cdist_distance([], ["李"]) == []
    assert d._cdist_normalized_similarity(["李", "王"], [], score_cutoff=1.5) == [[], []]
    with pytest.raises(ValueError, match=r"^score_cutoff must be between 0.0 and 1.0$"):
        d._cdist_normalized_similarity(["李"], ["李"], score_cutoff=1.5)
    assert d._cdist_distance(["李娜", "王"], ["李纳"], score_cutoff=0) == [[0], [1]]


# ---- partial alignments ---------------------------------------------------------------------------

def test_partial_alignments(d):
    assert d._partial_ratio_alignment("李娜", "我叫李纳", 0) == (1.0, 0, 2, 2, 4)
    assert d._partial_distance_alignment("李娜", "我叫李纳", 0) == (0, 0, 2, 2, 4)
    # Equal scores: the shorter span, then the earlier start.
    assert d._partial_ratio_alignment("王", "汪王王", 0) == (1.0, 0, 1, 1, 2)
    assert d._partial_distance_alignment("王", "王汪王", 3) == (0, 0, 1, 0, 1)
    for method in (d._partial_ratio_alignment, d._partial_distance_alignment):
        with pytest.raises(ValueError, match='^unsupported direct pinyin input ""$'):
            method("", "李", 0)
        assert method("李", "", 0) is None


def test_partial_ratio_cutoff_is_checked_at_the_first_scored_span(d):
    assert d._partial_ratio_alignment("李", "我叫", 0, score_cutoff=2.0) is None
    with pytest.raises(ValueError, match=r"^score_cutoff must be between 0.0 and 1.0$"):
        d._partial_ratio_alignment("李", "我李", 0, score_cutoff=2.0)
    assert d._partial_ratio_alignment("李娜", "王李", 0, score_cutoff=0.9) is None


def test_partial_distance_measures_only_spans_with_something_in_common(d):
    # li3 and zhang4 share no character: the only readable span is never measured.
    assert d._partial_distance_alignment("李", "𠀋", 0) is None
    assert d._partial_distance_alignment("李", "𠀋", 0, score_cutoff=100) is None
    assert d._partial_distance_alignment("李", "你", 0) == (1, 0, 1, 0, 1)
    assert d._partial_distance_alignment("李", "你", 0, score_cutoff=0) is None


def test_automatic_width(d):
    # 李娜 reads li3na4 (6 characters): the width is max(6, 2 * 2, 2 + 4) = 6.
    for text in random_texts(11, 20):
        text = text * 3
        assert d._partial_ratio_alignment("李娜", text, 0) == d._partial_ratio_alignment("李娜", text, 6)
        assert d._partial_distance_alignment("李娜", text, 0) == d._partial_distance_alignment("李娜", text, 6)


# ---- threads ------------------------------------------------------------------------------------

def test_threads_share_one_object(d):
    checks.assert_threads_share_one_object(d, random_texts(5, 25))


def test_python_keeps_running_during_a_long_matrix(d):
    texts = [t * 6 for t in random_texts(9, 220)]
    checks.assert_python_keeps_running(lambda: d._cdist_distance(texts, texts))


def test_combined_cells_take_the_smaller_distance_under_the_cutoff(d):
    # wang1fang1 against 王芳 (wang2fang1): the spelling is 10 apart, the readings 1.
    assert d._cdist_combined_distance(["wang1fang1", "zzzzzzzz"], ["王芳"], score_cutoff=2) == [[1], [3]]
    assert d.combined_distance("wang1fang1", "王芳") == 1


def test_lattices_over_the_cell_limit(d):
    long, longer = "a" * 3999, "a" * 4000
    text = "distance matrix 4001x4000 exceeds the maximum of 16000000 cells"
    for call in (lambda: d.distance(longer, long), lambda: d.within_damerau_distance(longer, long, 1),
                 lambda: d.combined_distance(longer, long), lambda: d._cdist_damerau_distance([longer], [long])):
        with pytest.raises(ValueError) as info:
            call()
        assert str(info.value) == text
    assert d.distance(long, long) == 0
    assert d.normalized_similarity(longer, long) == 1 - 1 / 4000

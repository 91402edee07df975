# Argument matching and conversion, shared by every function and method.
import math
import os
import subprocess
import sys

import pytest

import vokta._vokta as v


class Index:
    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


class Real:
    def __float__(self):
        return 0.25


class StrSubclass(str):
    pass


class Items:
    """A sequence by item access only."""

    def __init__(self, items):
        self.items = items

    def __getitem__(self, i):
        return self.items[i]

    def __len__(self):
        return len(self.items)


class FailingIteration:
    def __getitem__(self, i):
        raise KeyError("boom")

    def __len__(self):
        return 1


@pytest.mark.parametrize(
    "call, text",
    [
        (lambda: v.distance("a"), "distance() missing 1 required positional argument: 'right'"),
        (lambda: v.distance(), "distance() missing 2 required positional arguments: 'left' and 'right'"),
        (lambda: v.distance(right="b"), "distance() missing 1 required positional argument: 'left'"),
        (
            lambda: v.within_distance_paths(),
            "within_distance_paths() missing 3 required positional arguments: "
            "'left_paths', 'right_paths', and 'threshold'",
        ),
        (
            lambda: v._partial_ratio_alignment("a"),
            "_partial_ratio_alignment() missing 2 required positional arguments: 'text' and 'max_span_chars'",
        ),
        (lambda: v.distance("a", "b", "c"), "distance() takes 2 positional arguments but 3 were given"),
        (
            lambda: v._cdist_distance(["a"], ["b"], 1, 2),
            "_cdist_distance() takes 2 positional arguments but 4 were given",
        ),
        # Too many positionals is reported before any keyword is looked at.
        (lambda: v.distance("a", "b", "c", nope=1), "distance() takes 2 positional arguments but 3 were given"),
        (lambda: v.distance("a", "b", left="x"), "distance() got multiple values for argument 'left'"),
        (lambda: v.distance("a", left="x"), "distance() got multiple values for argument 'left'"),
        (lambda: v.distance("a", "b", cutoff=1), "distance() got an unexpected keyword argument 'cutoff'"),
        # The first offending keyword raises, in the order given.
        (lambda: v.distance("a", "b", zzz=1, left="x"), "distance() got an unexpected keyword argument 'zzz'"),
        (lambda: v.distance("a", "b", left="x", zzz=1), "distance() got multiple values for argument 'left'"),
        # Matching errors come before any conversion.
        (lambda: v.distance(1, cutoff=1), "distance() got an unexpected keyword argument 'cutoff'"),
        (lambda: v.distance(1), "distance() missing 1 required positional argument: 'right'"),
    ],
)
def test_matching_errors(call, text):
    with pytest.raises(TypeError) as info:
        call()
    assert type(info.value) is TypeError
    assert str(info.value) == text


def test_positional_parameters_by_keyword():
    assert v.distance(right="ab", left="ba") == 2
    assert v._partial_ratio_alignment(max_span_chars=2, text="abab", query="ab") == (1.0, 0, 2, 0, 2)


@pytest.mark.parametrize(
    "call, text",
    [
        (lambda: v.distance(1, "b"), "argument 'left': 'int' object is not an instance of 'str'"),
        (lambda: v.distance("a", None), "argument 'right': 'None' is not an instance of 'str'"),
        (lambda: v.distance(b"a", "b"), "argument 'left': 'bytes' object is not an instance of 'str'"),
        (lambda: v.distance(Index(1), "b"), "argument 'left': 'Index' object is not an instance of 'str'"),
        (
            lambda: v.distance("a", "b", score_cutoff=1.5),
            "argument 'score_cutoff': 'float' object cannot be interpreted as an integer",
        ),
        (
            lambda: v.distance("a", "b", score_cutoff="1"),
            "argument 'score_cutoff': 'str' object cannot be interpreted as an integer",
        ),
        (
            lambda: v.within_distance_paths(["a"], ["b"], None),
            "argument 'threshold': 'NoneType' object cannot be interpreted as an integer",
        ),
        (
            lambda: v.normalized_similarity("a", "b", score_cutoff="x"),
            "argument 'score_cutoff': must be real number, not str",
        ),
        (lambda: v._cdist_distance([1], ["a"]), "argument 'queries': 'int' object is not an instance of 'str'"),
        (lambda: v._cdist_distance(["a"], ["b", None]), "argument 'choices': 'None' is not an instance of 'str'"),
        (lambda: v._cdist_distance(5, ["a"]), "argument 'queries': 'int' object is not an instance of 'Sequence'"),
        (lambda: v._cdist_distance(None, ["a"]), "argument 'queries': 'None' is not an instance of 'Sequence'"),
        (lambda: v._cdist_distance({"a"}, ["a"]), "argument 'queries': 'set' object is not an instance of 'Sequence'"),
        (lambda: v.distance_paths(["a"], {"a": 1}), "argument 'right_paths': 'dict' object is not an instance of 'Sequence'"),
        # Conversion follows parameter order: the first bad argument is reported.
        (lambda: v.distance(1, 2, score_cutoff=1.5), "argument 'left': 'int' object is not an instance of 'str'"),
        (lambda: v.distance("a", 2, score_cutoff=1.5), "argument 'right': 'int' object is not an instance of 'str'"),
    ],
)
def test_conversion_type_errors(call, text):
    with pytest.raises(TypeError) as info:
        call()
    assert type(info.value) is TypeError
    assert str(info.value) == text


@pytest.mark.parametrize("value", ["ab", StrSubclass("ab")])
def test_a_str_is_not_a_list_of_texts(value):
    with pytest.raises(TypeError) as info:
        v._cdist_distance(value, ["a"])
    message = str(info.value)
    assert message.startswith("argument 'queries': ")
    assert "str" in message and "sequence" in message.lower()


def test_iteration_errors_pass_through():
    with pytest.raises(KeyError):
        v._cdist_distance(FailingIteration(), ["a"])


def test_lists_of_texts_of_every_sequence_kind():
    expected = [[1, 1]]
    assert v._cdist_distance(["ab"], ["a", "b"]) == expected
    assert v._cdist_distance(("ab",), ("a", "b")) == expected
    assert v._cdist_distance(Items(["ab"]), Items(["a", "b"])) == expected
    assert v._cdist_distance([StrSubclass("ab")], ["a", "b"]) == expected


@pytest.mark.parametrize(
    "call",
    [
        lambda: v.distance("a", "b", score_cutoff=-1),
        lambda: v.distance("a", "b", score_cutoff=2**64),
        lambda: v.within_distance_paths(["a"], ["b"], -1),
        lambda: v._partial_ratio_alignment("a", "b", 2**64),
        lambda: v.distance("a", "b", score_cutoff=Index(-5)),
        lambda: v.normalized_similarity("a", "b", score_cutoff=10**400),
    ],
)
def test_out_of_range_numbers_raise_the_interpreters_overflow_error(call):
    with pytest.raises(OverflowError) as info:
        call()
    assert not str(info.value).startswith("argument")


def test_unsigned_counts_accept_int_bool_and_index():
    assert v.distance("abc", "xyz", score_cutoff=True) == 2
    assert v.distance("abc", "xyz", score_cutoff=Index(1)) == 2
    assert v.distance("abc", "xyz", score_cutoff=None) == 3
    assert v.distance("abc", "xyz", score_cutoff=2**64 - 1) == 3


def test_fractions_accept_anything_float_takes():
    assert v.normalized_similarity("a", "a", score_cutoff=1) == 1.0
    assert v.normalized_similarity("ab", "ac", score_cutoff=True) == 0.0
    assert v.normalized_similarity("abcd", "abce", score_cutoff=Real()) == 0.75
    assert v.normalized_similarity("abcd", "abce", score_cutoff=Index(1)) == 0.0


@pytest.mark.parametrize("function", [v.combined_distance, v._cdist_combined_distance])
@pytest.mark.parametrize(
    "cutoff, kind, text",
    [
        (True, TypeError, "score_cutoff must be an int for distance metrics"),
        (False, TypeError, "score_cutoff must be an int for distance metrics"),
        (2**63, TypeError, "score_cutoff must be an int for distance metrics"),
        (1.0, TypeError, "score_cutoff must be an int for distance metrics"),
        ("1", TypeError, "score_cutoff must be an int for distance metrics"),
        (-1, ValueError, "score_cutoff must be >= 0 for distance metrics"),
        (-(2**70), TypeError, "score_cutoff must be an int for distance metrics"),
    ],
)
def test_combined_cutoff_check(function, cutoff, kind, text):
    args = ("ab", "ba") if function is v.combined_distance else (["ab"], ["ba"])
    with pytest.raises(kind) as info:
        function(*args, score_cutoff=cutoff)
    assert type(info.value) is kind
    assert str(info.value) == text


def test_combined_cutoff_is_checked_after_the_other_arguments():
    with pytest.raises(TypeError, match="^argument 'right': "):
        v.combined_distance("a", 5, score_cutoff=True)
    with pytest.raises(TypeError, match="^argument 'choices': "):
        v._cdist_combined_distance(["a"], 5, score_cutoff=-1)


def test_combined_cutoff_accepts_the_signed_range():
    assert v.combined_distance("ab", "ba", score_cutoff=2**63 - 1) == 1
    assert v.combined_distance("abc", "xyz", score_cutoff=Index(0)) == 1
    assert v.combined_distance("abc", "xyz", score_cutoff=None) == 3


def test_lone_surrogate_raises_unicode_encode_error():
    with pytest.raises(UnicodeEncodeError):
        v.distance("a\ud800", "a")
    with pytest.raises(UnicodeEncodeError):
        v._cdist_distance(["a", "\udfff"], ["a"])


@pytest.mark.parametrize("unit", ["a", "\xe9", "\u65e5", "\U0001f600"])
@pytest.mark.parametrize("length", [0, 1, 31, 32, 33, 42, 43, 63, 64, 65, 127, 128, 129, 300])
def test_every_str_representation_reaches_the_same_characters(unit, length):
    # Short texts are copied in place from the str's own representation, longer ones
    # from its UTF-8 form: both must give the same characters, for subclasses too.
    text = (unit + "b") * (length // 2) + unit * (length % 2)
    changed = "x" + text[1:] if text else "x"
    for left in (text, StrSubclass(text)):
        assert v.distance(left, text) == 0
        assert v.distance(left, "") == len(text)
        assert v.distance(left, changed) == 1
        assert v.distance(changed, left, score_cutoff=2) == 1
        assert v.normalized_similarity(left, text + unit) == 1.0 - 1.0 / (len(text) + 1)


@pytest.mark.parametrize("length", [1, 40, 200])
def test_lone_surrogate_in_short_and_long_texts(length):
    for surrogate in ["\ud800", "\udfff"]:
        with pytest.raises(UnicodeEncodeError):
            v.distance("\u65e5" * length + surrogate, "a")
        with pytest.raises(UnicodeEncodeError):
            v.damerau_distance("a", "\U0001f600" * length + surrogate)


def test_nan_fraction_converts_then_fails_the_range_check():
    with pytest.raises(ValueError, match="^score_cutoff must be between 0.0 and 1.0$"):
        v.ratio("a", "b", score_cutoff=math.nan)


def numpy_like_bool(type_name, module, truth):
    cls = type(type_name, (), {"__module__": module, "__bool__": lambda self: truth})
    return cls()


@pytest.mark.skipif(not hasattr(v, "ChineseDictionary"), reason="flags are taken only by the dictionary methods")
def test_flags_take_numpy_booleans_by_their_truth(tmp_path):
    from zh_dictionaries import write_yaml_payload

    d = v.ChineseDictionary.load_payload(write_yaml_payload(tmp_path / "payload.yaml"))
    answers = {flag: d.within_distance("你好", "ni3hao4", 0, longest_only=flag) for flag in (True, False)}
    assert answers[True] != answers[False]
    for name in ["bool_", "bool"]:
        for truth in (True, False):
            assert d.within_distance("你好", "ni3hao4", 0, longest_only=numpy_like_bool(name, "numpy", truth)) == answers[truth]
    for impostor in [numpy_like_bool("bool_", "numpyish", True), numpy_like_bool("boolean", "numpy", True)]:
        name = type(impostor).__qualname__
        with pytest.raises(TypeError, match=f"^argument 'longest_only': '{name}' object is not an instance of 'bool'$"):
            d.within_distance("你好", "ni3hao4", 0, longest_only=impostor)


class Raising:
    """__index__ and __float__ that raise `error`."""

    def __init__(self, error):
        self.error = error

    def __index__(self):
        raise self.error

    def __float__(self):
        raise self.error


class LyingLength(Items):
    def __len__(self):
        return 10**18


def test_hostile_arguments_give_clean_exceptions():
    cases = [
        (lambda: v.distance("a", "b", score_cutoff=Raising(RuntimeError("x"))), RuntimeError, "x"),
        (lambda: v.distance("a", "b", score_cutoff=Raising(TypeError("x"))), TypeError, "argument 'score_cutoff': x"),
        (lambda: v.normalized_similarity("a", "b", score_cutoff=Raising(ZeroDivisionError("x"))), ZeroDivisionError, "x"),
        (lambda: v.combined_distance("a", "b", score_cutoff=Raising(RuntimeError("x"))), TypeError,
         "score_cutoff must be an int for distance metrics"),
        (lambda: v._cdist_distance(["a"], ["b"], score_cutoff=Raising(OverflowError("x"))), OverflowError, "x"),
        (lambda: v.within_distance_paths(["a"], ["b"], 2**1000), OverflowError, None),
        (lambda: v._cdist_distance(["a", None], ["b"]), TypeError, "argument 'queries': 'None' is not an instance of 'str'"),
    ]
    for call, kind, text in cases:
        with pytest.raises(kind) as info:
            call()
        assert type(info.value) is kind
        assert text is None or str(info.value) == text
    # Item access decides the length, whatever __len__ claims.
    assert v._cdist_distance(LyingLength(["ab"]), ["a"]) == [[1]]


def test_lists_are_copied_before_a_later_argument_can_change_them():
    queries = ["abc", "xyz"]

    class Clearing:
        def __index__(self):
            queries[:] = [None]
            return 5

    assert v._cdist_distance(queries, ["abc"], score_cutoff=Clearing()) == [[0], [3]]
    assert queries == [None]

# Copies of texts that exhaust memory: MemoryError, and every reference the copying held
# is dropped (the iterator and the item being copied).
EXHAUSTED_COPY = r"""
import gc, resource, sys
import vokta._vokta as v
big = ["x" * (48 << 20) for _ in range(6)]
dropped = []
class Items:
    def __getitem__(self, i): raise IndexError
    def __iter__(self): return Iter()
class Iter:
    i = 0
    def __iter__(self): return self
    def __next__(self):
        if self.i == len(big): raise StopIteration
        self.i += 1
        return big[self.i - 1]
    def __del__(self): dropped.append(True)
before = [sys.getrefcount(s) for s in big]
vm = int(next(l for l in open("/proc/self/status") if l.startswith("VmSize")).split()[1]) * 1024
soft, hard = resource.getrlimit(resource.RLIMIT_AS)
resource.setrlimit(resource.RLIMIT_AS, (vm + (64 << 20), hard))
try:
    v.distance_paths(Items(), ["a"])
    outcome = "no error"
except MemoryError:
    outcome = "MemoryError"
resource.setrlimit(resource.RLIMIT_AS, (soft, hard))
gc.collect()
print(outcome, bool(dropped), [sys.getrefcount(s) for s in big] == before)
"""


@pytest.mark.skipif(not sys.platform.startswith("linux"), reason="needs /proc and RLIMIT_AS")
def test_exhausted_memory_while_copying_a_list_leaks_nothing():
    out = subprocess.run([sys.executable, "-c", EXHAUSTED_COPY], env=os.environ | {"PYTHONPATH": os.pathsep.join(sys.path)},
                         capture_output=True, text=True, check=True)
    assert out.stdout.split() == ["MemoryError", "True", "True"]

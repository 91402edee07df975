import os
import random
import shutil
import subprocess
import sys
import time

import pytest

import dictionary_checks as checks
import ja_dictionaries as ja
import vokta._vokta as v
import zh_dictionaries as zh
from test_chinese_dictionary import METRICS

JD = v.JapaneseDictionary
CD = v.ChineseDictionary
# Pieces the texts of the random tests are made of: words the dictionary covers, kana
# and romaji read as typed.
ALPHABET = ["日本", "田中", "佐藤", "斎藤", "田", "中", "山田", "た", "な", "か", "さ", "と", "う", "タ", "ナ", "ka", "to"]


# Typed pieces with one or two spellings each, for texts of many characters.
KANA = ["た", "な", "か", "さ", "と", "う", "タ", "ナ", "ka", "to"]


@pytest.fixture(scope="module")
def d(tmp_path_factory):
    return ja.load(tmp_path_factory.mktemp("ja"))


@pytest.fixture(scope="module")
def chinese(tmp_path_factory):
    return zh.load(tmp_path_factory.mktemp("zh"))


def random_texts(seed, count):
    rng = random.Random(seed)
    return ["".join(rng.choice(ALPHABET) for _ in range(rng.randint(1, 3))) for _ in range(count)]


# ---- the type ----------------------------------------------------------------------------

def test_the_type_as_python_sees_it(d):
    assert JD.__name__ == "JapaneseDictionary" and JD.__module__ == "builtins"
    assert JD.__bases__ == (object,) and JD.__doc__ is None
    assert repr(JD) == "<class 'builtins.JapaneseDictionary'>"
    with pytest.raises(TypeError):
        JD()
    with pytest.raises(TypeError):
        type("Sub", (JD,), {})
    assert not hasattr(d, "__dict__")
    with pytest.raises(AttributeError):
        d.reading_field = "kana"
    with pytest.raises(AttributeError):
        d.anything = 1
    assert JD is not CD and not isinstance(d, CD)


def test_members_in_order():
    members = [name for name in vars(JD) if not name.startswith("__")]
    assert members == ["load_payload", "load_bundle", "artifact_name", "source_name", "reading_field", *METRICS]
    assert isinstance(vars(JD)["load_bundle"], staticmethod)
    assert all(vars(JD)[p].__doc__ is None for p in ("artifact_name", "source_name", "reading_field"))


def test_the_two_classes_share_their_signatures():
    for name in ["load_payload", "load_bundle", *METRICS]:
        assert getattr(JD, name).__text_signature__ == getattr(CD, name).__text_signature__, name


# A call of each callable that the argument matching refuses.
BAD_CALLS = [(name, args, kwargs) for name in ["load_payload", "load_bundle", *METRICS]
             for args, kwargs in [((), {}), ((1, 2, 3, 4, 5), {}), (("a", "b", 0), {"cutoff": 1})]]


@pytest.mark.parametrize("name, args, kwargs", BAD_CALLS)
def test_arguments_are_refused_as_by_the_chinese_twin(d, chinese, name, args, kwargs):
    texts = []
    for receiver in (d, chinese):
        with pytest.raises(TypeError) as info:
            getattr(receiver, name)(*args, **kwargs)
        texts.append(str(info.value))
    assert texts[0].startswith("JapaneseDictionary." + name + "()")
    assert texts[0] == texts[1].replace("ChineseDictionary", "JapaneseDictionary")


# ---- load_payload ------------------------------------------------------------------------------

FORMAT_NAMES = {"yaml": ["yaml", "yaml.surface-readings.v1"], "binary": ["binary", "binary.surface-readings.v1"],
                "indexed": ["indexed", "fst", "indexed-fst.surface-readings.v1"]}


def test_every_format_name_gives_the_same_index(tmp_path):
    texts = random_texts(1, 30)
    expected = None
    for payload_format, names in FORMAT_NAMES.items():
        path = ja.write_payload(tmp_path / payload_format, payload_format=payload_format)
        for name in names:
            d = JD.load_payload(path, payload_format=name)
            assert (d.artifact_name, d.source_name, d.reading_field) == (None, None, None)
            got = [d._cdist_distance(texts, texts), d._cdist_normalized_similarity(texts, texts)]
            expected = expected or got
            assert got == expected, name
    assert JD.load_payload(ja.write_payload(tmp_path / "default")).distance("日本", "nippon") == 0


@pytest.mark.parametrize("name", ["YAML", " yaml", "Binary", "indexed-fst", "bin", ""])
def test_unsupported_format_names_touch_no_file(name):
    with pytest.raises(ValueError) as info:
        JD.load_payload("/does/not/exist", name)
    assert str(info.value) == f"unsupported payload_format \"{name}\"; expected 'yaml', 'binary', or 'indexed'"


def payload_error(path, payload_format):
    with pytest.raises(ValueError) as info:
        JD.load_payload(str(path), payload_format)
    return str(info.value)


def test_payload_errors(tmp_path):
    prefix = "failed to read UniDic artifact payload: "
    for payload_format in ("binary", "indexed"):
        assert payload_error(tmp_path / "missing", payload_format) == prefix + "No such file or directory (os error 2)"
    assert payload_error(tmp_path, "binary") == prefix + "Is a directory (os error 21)"
    assert payload_error(tmp_path, "indexed") == prefix + "artifact payload path is not a regular file"
    assert payload_error(tmp_path, "yaml") == "invalid UniDic artifact payload YAML: Is a directory (os error 21)"
    assert payload_error(str(tmp_path / "x") + "\0", "binary") == prefix + "file name contained an unexpected NUL byte"
    with pytest.raises(TypeError, match=r"^argument 'payload_format': 'None' is not an instance of 'str'$"):
        JD.load_payload("x", None)


@pytest.mark.parametrize("payload_format, cut, text", [
    ("binary", 10, "truncated UniDic binary artifact while reading version"),
    ("binary", 30, "truncated UniDic binary artifact while reading surface"),
    ("binary", -1, "truncated UniDic binary artifact while reading reading"),
    ("indexed", 39, "truncated UniDic indexed artifact while reading header"),
    ("indexed", -1, "truncated UniDic indexed artifact while reading indexed_payload"),
])
def test_truncated_payloads(tmp_path, payload_format, cut, text):
    path = ja.write_payload(tmp_path / "p", payload_format=payload_format)
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(data[:cut])
    assert payload_error(path, payload_format) == text


def test_corrupted_payloads(tmp_path):
    path = ja.write_payload(tmp_path / "p", payload_format="binary")
    with open(path, "r+b") as f:
        f.write(b"VOKTAU02")
    assert payload_error(path, "binary") == "invalid UniDic binary artifact magic [86, 79, 75, 84, 65, 85, 48, 50]"
    assert payload_error(path, "indexed").startswith("invalid UniDic indexed artifact magic ")
    duplicated = ja.write_payload(tmp_path / "d", entries=[("田", ["た"]), ("田", ["だ"])], payload_format="binary")
    assert payload_error(duplicated, "binary") == 'UniDic artifact payload has duplicate surface "田"'


# ---- options -------------------------------------------------------------------------------------

@pytest.mark.parametrize("options, text", [
    ({"max_span_chars": 256, "max_paths": 16384, "max_readings_per_segment": 256}, None),
    ({"max_span_chars": 0, "max_paths": 0, "max_readings_per_segment": 0}, None),
    ({"max_span_chars": 257}, "UniDic artifact max_span_chars length/count 257 exceeds limit 256"),
    ({"max_span_chars": 300, "max_paths": 20000}, "UniDic artifact max_span_chars length/count 300 exceeds limit 256"),
    ({"max_paths": 20000}, "UniDic artifact max_paths length/count 20000 exceeds limit 16384"),
    ({"max_paths": 16385, "max_readings_per_segment": 999}, "UniDic artifact max_paths length/count 16385 exceeds limit 16384"),
    ({"max_readings_per_segment": 257}, "UniDic artifact max_readings_per_segment length/count 257 exceeds limit 256"),
])
def test_option_limits(d, options, text):
    if text is None:
        d.normalized_similarity("たなか", "tanaka", **options)
        return
    # Before any reading: the texts here have none.
    for call in (lambda: d.distance("漢", "漢", **options), lambda: d._cdist_normalized_similarity(["漢"], [], **options),
                 lambda: d.within_damerau_distance("漢", "b", 1, **options)):
        with pytest.raises(ValueError) as info:
            call()
        assert str(info.value) == text


def test_partial_methods_name_their_reading_span_option_max_span_chars(d):
    with pytest.raises(ValueError, match="^UniDic artifact max_span_chars length/count 300 exceeds limit 256$"):
        d._partial_ratio_alignment("田中", "田中", 0, reading_max_span_chars=300)
    assert d._partial_distance_alignment("田中", "田中", 2**64 - 1) == (0, 0, 2, 0, 2)


# ---- metrics -------------------------------------------------------------------------------------

def test_kanji_kana_and_typed_romaji_read_alike(d):
    for left, right in [("田中", "たなか"), ("田中", "タナカ"), ("田中", "tanaka"), ("日本", "nippon"), ("日本", "にほん"),
                        ("佐藤", "satou"), ("東京", "toukyou")]:
        assert d.distance(left, right) == 0, (left, right)
        assert d.normalized_similarity(left, right) == 1.0, (left, right)
    assert d.distance("佐藤", "斎藤") == 1  # satou, saitou
    assert d.normalized_similarity("佐藤", "sato") == 0.8


def test_the_metrics_agree_with_each_other(d):
    texts = random_texts(7, 60)
    for left, right in zip(texts, reversed(texts)):
        distance = d.distance(left, right)
        assert d.within_distance(left, right, distance)
        assert distance == 0 or not d.within_distance(left, right, distance - 1)
        damerau = d.damerau_distance(left, right)
        assert damerau <= distance and d.within_damerau_distance(left, right, damerau)
        assert d.combined_distance(left, right) == min(distance, v.damerau_distance(left, right))
        s = d.normalized_similarity(left, right)
        assert d.ratio(left, right) == s and d.normalized_distance(left, right) == 1.0 - s
        for cutoff in (0, 2):
            assert d.distance(left, right, score_cutoff=cutoff) == (distance if distance <= cutoff else cutoff + 1)


def test_matrices_equal_their_cells(d):
    checks.assert_matrices_equal_their_cells(d, random_texts(3, 12), random_texts(4, 9))


def test_options_reach_the_readings(d):
    assert d.within_distance("中", "chuu", 0) and not d.within_distance("中", "chuu", 0, max_readings_per_segment=1)
    assert d.normalized_similarity("中", "naka", max_readings_per_segment=1) == 1.0


def test_reading_errors_and_cutoffs(d):
    for call in (lambda: d.distance("田中", "漢"), lambda: d.within_distance("漢", "田中", 3),
                 lambda: d._cdist_distance(["田中"], ["中", "漢"]), lambda: d._cdist_normalized_distance(["漢"], []),
                 lambda: d.normalized_similarity("田中", "漢", score_cutoff=1.5)):
        with pytest.raises(ValueError, match="^unsupported character '漢' at char index 0$"):
            call()
    with pytest.raises(ValueError, match="^unsupported character '漢' at char index 2$"):
        d.distance("たな漢", "龘")  # left first
    with pytest.raises(ValueError, match='^missing romaji variant for kana unit "ゐ"$'):
        d.normalized_similarity("ゐ", "i")
    with pytest.raises(ValueError, match="^romaji expansion exceeded expanded romaji symbols limit: 1048600 > 1048576$"):
        d._cdist_normalized_similarity(["し" * 30], ["し"])
    with pytest.raises(TypeError, match="^score_cutoff must be an int for distance metrics$"):
        d.combined_distance("漢", "b", score_cutoff=True, max_paths=16385)
    with pytest.raises(ValueError, match=r"^score_cutoff must be between 0.0 and 1.0$"):
        d.normalized_distance("田中", "たなか", score_cutoff=-0.5)
    assert d._cdist_normalized_similarity(["田中"], [], score_cutoff=1.5) == [[]]


def test_lattices_over_the_cell_limit(d):
    with pytest.raises(ValueError, match="^distance matrix 4001x4000 exceeds the maximum of 16000000 cells$"):
        d.distance("a" * 4000, "a" * 3999)
    # Romaji lattices have no expansion bound; romaji strings do.
    assert d.distance("し" * 200, "shi" * 200) == 0
    with pytest.raises(ValueError, match="^romaji expansion exceeded input characters limit: 4000 > 1024$"):
        d.normalized_similarity("a" * 4000, "a")


# ---- partial alignments ------------------------------------------------------------------------------

def test_partial_alignments(d):
    assert d._partial_ratio_alignment("田中", "わたしはタナカです", 0) == (1.0, 0, 2, 4, 7)
    assert d._partial_distance_alignment("田中", "わたしはタナカです", 0) == (0, 0, 2, 4, 7)
    assert d._partial_ratio_alignment("佐藤", "さいとうさん", 0) == (1.0 - 1 / 6, 0, 2, 0, 4)
    # Equal scores: the shorter span, then the earlier start.
    assert d._partial_ratio_alignment("中", "いなかなか", 0) == (1.0, 0, 1, 1, 3)
    assert d._partial_distance_alignment("中", "いなかなか", 0) == (0, 0, 1, 1, 3)


@pytest.mark.parametrize("text", ["", "田中", "漢字", "ゐ", "し" * 50])
@pytest.mark.parametrize("width, cutoff", [(0, None), (3, None), (2**64 - 1, None), (0, 1), (5, 0)])
def test_an_empty_query_matches_the_empty_span(d, text, width, cutoff):
    assert d._partial_distance_alignment("", text, width, score_cutoff=cutoff) == (0, 0, 0, 0, 0)
    ratio_cutoff = None if cutoff is None else float(cutoff)
    assert d._partial_ratio_alignment("", text, width, score_cutoff=ratio_cutoff) == (1.0, 0, 0, 0, 0)


def test_an_empty_query_checks_the_ratio_cutoff_at_its_one_span(d):
    with pytest.raises(ValueError, match=r"^score_cutoff must be between 0.0 and 1.0$"):
        d._partial_ratio_alignment("", "田中", 0, score_cutoff=2.0)


def test_an_empty_text_reads_as_the_empty_string(d):
    for method in (d._partial_ratio_alignment, d._partial_distance_alignment):
        assert method("田中", "", 0) is None


def test_only_unsupported_characters_pass_a_span_over(d):
    assert d._partial_ratio_alignment("田中", "漢たなか龘", 0) == (1.0, 0, 2, 1, 4)
    assert d._partial_distance_alignment("田中", "漢たなか龘", 0) == (0, 0, 2, 1, 4)
    for method in (d._partial_ratio_alignment, d._partial_distance_alignment):
        # The match comes first; the span that reaches ゐ still ends the call.
        with pytest.raises(ValueError, match='^missing romaji variant for kana unit "ゐ"$'):
            method("田中", "田中ゐ", 0)
        with pytest.raises(ValueError, match="^romaji expansion exceeded expanded romaji symbols limit: "):
            method("し", "し" * 40, 40)
        with pytest.raises(ValueError, match="^unsupported character '漢' at char index 0$"):
            method("漢", "田中", 0)


# A partial alignment over a long run of kana in a process of its own, so that a search
# that grew without bound would fail by the memory limit or the timeout.
ISOLATED = r"""
import resource, sys
import vokta._vokta as v
resource.setrlimit(resource.RLIMIT_AS, (1 << 31, resource.getrlimit(resource.RLIMIT_AS)[1]))
d = v.JapaneseDictionary.load_payload(sys.argv[1])
for query, text in [("し", "し" * 5000), ("a", "a" * 5000), ("シャ", "ちゃ" * 3000)]:
    for method in (d._partial_ratio_alignment, d._partial_distance_alignment):
        try:
            print(method(query, text, len(text)))
        except ValueError as e:
            print(e)
"""


def test_an_expansion_over_its_bounds_ends_the_alignment_at_once(tmp_path):
    path = ja.write_payload(tmp_path / "p.yaml")
    started = time.perf_counter()
    out = subprocess.run([sys.executable, "-c", ISOLATED, path], capture_output=True, text=True, timeout=60,
                         env=os.environ | {"PYTHONPATH": os.pathsep.join(sys.path)})
    assert out.returncode == 0, out.stderr
    lines = out.stdout.splitlines()
    assert lines[:2] == ["romaji expansion exceeded expanded romaji symbols limit: 1048600 > 1048576"] * 2
    assert lines[2:4] == ["romaji expansion exceeded input characters limit: 1025 > 1024"] * 2
    assert all(line.startswith("romaji expansion exceeded ") for line in lines[4:]) and len(lines) == 6
    assert time.perf_counter() - started < 30


# ---- threads ---------------------------------------------------------------------------------------

def test_threads_share_one_object(d):
    checks.assert_threads_share_one_object(d, random_texts(5, 25))


@pytest.mark.parametrize("matrix", ["_cdist_distance", "_cdist_normalized_similarity"])
def test_python_keeps_running_during_a_long_matrix(d, matrix):
    rng = random.Random(9)
    texts = ["".join(rng.choice(KANA) for _ in range(rng.randint(6, 10))) for _ in range(200)]
    # Long enough to see, on a fast machine too.
    while timed(lambda: getattr(d, matrix)(texts, texts)) < 0.4:
        texts = texts + [t[::-1] for t in texts]
    checks.assert_python_keeps_running(lambda: getattr(d, matrix)(texts, texts))


def timed(call):
    started = time.perf_counter()
    call()
    return time.perf_counter() - started


# ---- the sample bundle -----------------------------------------------------------------------------

SAMPLE = os.path.join(os.path.dirname(__file__), "..", "..", "examples", "ja-sample")


@pytest.mark.parametrize("metadata, payload, payload_format", [
    ("metadata.yaml", "payload.idx", "indexed"),
    ("metadata-yaml.yaml", "payload.yaml", "yaml"),
    ("metadata-binary.yaml", "payload.bin", "binary"),
])
def test_the_sample_in_each_format(tmp_path, metadata, payload, payload_format):
    s = JD.load_bundle(os.path.join(SAMPLE, metadata))
    assert (s.artifact_name, s.source_name, s.reading_field) == ("ja-sample", "vokta sample names", "kana")
    p = JD.load_payload(os.path.join(SAMPLE, payload), payload_format)
    names = ["佐藤", "斎藤", "鈴木", "高橋", "渡辺", "田中", "山田"]
    queries = ["さとう", "タカハシ", "watabe", "suzuki"]
    assert s._cdist_distance(queries, names) == p._cdist_distance(queries, names)
    assert [min(row) for row in s._cdist_distance(queries, names)] == [0, 0, 0, 0]
    # The sample is a copy of what the writer makes: a copied bundle loads as well.
    shutil.copytree(SAMPLE, tmp_path / "copy")
    assert JD.load_bundle(str(tmp_path / "copy" / metadata)).distance("佐藤", "さとう") == 0

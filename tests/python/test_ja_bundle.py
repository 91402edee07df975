import pytest

import ja_dictionaries as ja
import make_sample_bundle as sample
import vokta._vokta as v
from test_bundle import assert_failed_loads_leave_nothing_open, edits, refs, set_key
from test_bundle import bundle_error as any_bundle_error

JD = v.JapaneseDictionary
NOT_FOUND = "No such file or directory (os error 2)"


def bundle_error(tmp_path, edit=None, **kwargs):
    return any_bundle_error(tmp_path, edit, lang=ja, **kwargs)


@pytest.mark.parametrize("payload_format", ["yaml", "binary", "indexed"])
@pytest.mark.parametrize("checksum_algorithm", ["sha256-canonical-v1", "fnv1a64-canonical-v1"])
def test_loads_a_bundle_in_each_format(tmp_path, payload_format, checksum_algorithm):
    path = ja.write_bundle(tmp_path / "b", payload_format=payload_format, checksum_algorithm=checksum_algorithm)
    for d in (JD.load_bundle(path), JD.load_bundle(str(tmp_path / "b")), JD.load_bundle(path, None)):
        assert (d.artifact_name, d.source_name, d.reading_field) == ("ja-test", "vokta sample names", "kana")
        assert d.distance("日本", "nippon") == 0
    digest = JD.load_bundle(ja.write_bundle(tmp_path / "n", payload_format=payload_format, digest=False))
    assert digest.reading_field == "kana"


def test_the_checksums_have_their_own_lengths(tmp_path):
    assert len(sample.ja_canonical_checksum(ja.ENTRIES, "fnv1a64-canonical-v1")) == 16
    real = sample.ja_canonical_checksum(ja.ENTRIES, "fnv1a64-canonical-v1")
    assert bundle_error(tmp_path, set_key("payload.checksum", real.upper()), checksum_algorithm="fnv1a64-canonical-v1") == \
        f"payload checksum mismatch: metadata has {real.upper()}, recomputed {real}"
    # An algorithm's name is compared exactly.
    for name in ("FNV1A64-canonical-v1", "sha256-file-v1", ""):
        assert bundle_error(tmp_path, set_key("payload.checksum_algorithm", name)) == \
            f'unsupported checksum algorithm "{name}"'


@pytest.mark.parametrize("edit, text", [
    (set_key("schema_version", 2), "unsupported Japanese metadata schema version 2"),
    (set_key("artifact_type", "vokta.zh.reading-index"), 'unsupported Japanese artifact type "vokta.zh.reading-index"'),
    (set_key("artifact_type", "vokta.unidic.reading-index "), 'unsupported Japanese artifact type "vokta.unidic.reading-index "'),
    (set_key("payload.file_digest", KeyError), "payload file digest algorithm and digest must be provided together"),
    (set_key("payload.file_digest_algorithm", KeyError), "payload file digest algorithm and digest must be provided together"),
    (set_key("payload.file_digest_algorithm", "sha256"), 'unsupported payload file digest algorithm "sha256"'),
    (set_key("payload.file_digest", "0" * 64),
     "payload file digest mismatch: metadata has " + "0" * 64 + ", recomputed {digest}"),
    (set_key("payload.format", "YAML"), "unsupported payload_format \"YAML\"; expected 'yaml', 'binary', or 'indexed'"),
    (set_key("payload.path", "gone.yaml"), NOT_FOUND),
    (edits(set_key("payload.path", "gone.yaml"), set_key("payload.file_digest", KeyError),
           set_key("payload.file_digest_algorithm", KeyError)), f"failed to read UniDic artifact payload: {NOT_FOUND}"),
    (set_key("build.entries", 3), f"entry count mismatch: metadata has 3, payload has {len(ja.ENTRIES)}"),
    (set_key("payload.checksum", "ab"), "payload checksum mismatch: metadata has ab, recomputed {checksum}"),
    (set_key("query_defaults.max_paths", 20000), "UniDic artifact max_paths length/count 20000 exceeds limit 16384"),
    (set_key("query_defaults.max_span_chars", 257), "UniDic artifact max_span_chars length/count 257 exceeds limit 256"),
    (set_key("query_defaults.max_readings_per_segment", 300),
     "UniDic artifact max_readings_per_segment length/count 300 exceeds limit 256"),
    (set_key("build.exclude_symbol_pos", KeyError), "build: missing field `exclude_symbol_pos` at line 17 column 3"),
    (set_key("build.include_normalized_surfaces", None),
     "build.include_normalized_surfaces: invalid type: unit value, expected a boolean at line 22 column 32"),
    (refs("../LICENSE"), 'bundle path "../LICENSE" must be relative and stay inside the bundle'),
    (refs("NOTICE"), "missing license reference L0 at {root}/NOTICE"),
])
def test_each_step_in_japanese(tmp_path, edit, text):
    digest = sample.file_digest(ja.write_payload(tmp_path / "p.yaml"))
    text = text.format(digest=digest, checksum=sample.ja_canonical_checksum(ja.ENTRIES), root=tmp_path / "b")
    assert bundle_error(tmp_path, edit) == text


@pytest.mark.parametrize("first, later, text", [
    (set_key("schema_version", 0), set_key("artifact_type", "x"), "unsupported Japanese metadata schema version 0"),
    (set_key("artifact_type", "x"), refs("../x"), 'unsupported Japanese artifact type "x"'),
    (refs("NOTICE"), set_key("payload.path", "../p"), "missing license reference L0 at {root}/NOTICE"),
    (set_key("payload.path", "/p"), set_key("payload.file_digest", "0"),
     'bundle path "/p" must be relative and stay inside the bundle'),
    (set_key("payload.file_digest_algorithm", "md5"), set_key("payload.format", "bogus"),
     'unsupported payload file digest algorithm "md5"'),
    (set_key("payload.format", "bogus"), set_key("build.entries", 0),
     "unsupported payload_format \"bogus\"; expected 'yaml', 'binary', or 'indexed'"),
    # Checksum before entry count, the reverse of the Chinese order.
    (set_key("payload.checksum", "0"), set_key("build.entries", 0), "payload checksum mismatch: metadata has 0, recomputed {checksum}"),
    (set_key("payload.checksum_algorithm", "x"), set_key("build.entries", 0), 'unsupported checksum algorithm "x"'),
    (set_key("build.entries", 0), set_key("query_defaults.max_span_chars", 999),
     f"entry count mismatch: metadata has 0, payload has {len(ja.ENTRIES)}"),
])
def test_the_earlier_step_reports_first(tmp_path, first, later, text):
    text = text.format(checksum=sample.ja_canonical_checksum(ja.ENTRIES), root=tmp_path / "b")
    assert bundle_error(tmp_path, edits(later, first)) == text


def test_the_reading_field_is_stored_as_given_and_checked_against_nothing(tmp_path):
    for field in ("pron", "", "kana\0x"):
        d = JD.load_bundle(ja.write_bundle(tmp_path / "b", edit=set_key("build.reading_field", field)))
        assert d.reading_field == field
    # A pinyin_view key is no key of the Japanese build record.
    d = JD.load_bundle(ja.write_bundle(tmp_path / "b", edit=set_key("build.pinyin_view", "tone3")))
    assert d.reading_field == "kana"


def test_the_bundle_defaults_become_the_object_defaults(tmp_path):
    plain = JD.load_bundle(ja.write_bundle(tmp_path / "a"))
    assert plain.within_distance("中", "chuu", 0)
    one = JD.load_bundle(ja.write_bundle(tmp_path / "b", edit=set_key("query_defaults.max_readings_per_segment", 1)))
    assert not one.within_distance("中", "chuu", 0)
    assert one.within_distance("中", "chuu", 0, max_readings_per_segment=2)
    narrow = JD.load_bundle(ja.write_bundle(tmp_path / "c", edit=set_key("query_defaults.max_span_chars", 1)))
    assert plain.distance("田中", "たなか") == 0
    assert narrow.distance("田中", "たなか") == 0  # 田 and 中 one by one
    with pytest.raises(ValueError, match="^unsupported character '日' at char index 0$"):
        narrow.distance("日本", "nihon")


def test_metadata_and_paths_as_for_the_chinese_class(tmp_path, monkeypatch):
    path = ja.write_bundle(tmp_path / "b", payload_format="binary")
    with pytest.raises(ValueError, match="^missing license reference LICENSE at /nowhere/LICENSE$"):
        JD.load_bundle(path, "/nowhere")
    with pytest.raises(ValueError) as info:
        JD.load_bundle(path + "\0x")
    assert str(info.value) == "file name contained an unexpected NUL byte"
    text = bundle_error(tmp_path / "n", edits(set_key("payload.path", "payload.yaml\0x"),
                                              set_key("payload.file_digest", KeyError),
                                              set_key("payload.file_digest_algorithm", KeyError)))
    assert text == "failed to read UniDic artifact payload: file name contained an unexpected NUL byte"
    monkeypatch.chdir(tmp_path / "b")
    assert JD.load_bundle("metadata.yaml").artifact_name == "ja-test"
    with pytest.raises(TypeError, match=r"^JapaneseDictionary.load_bundle\(\) takes from 1 to 2 positional arguments but 3 were given$"):
        JD.load_bundle("x", "y", "z")


def test_a_payload_that_fails_its_reader_in_a_bundle(tmp_path):
    text = bundle_error(tmp_path, payload_format="binary", entries=[("田", ["た", "た"])])
    assert text == 'UniDic artifact payload surface "田" has duplicate reading "た"'
    text = bundle_error(tmp_path / "i", edit=set_key("payload.format", "binary"), payload_format="indexed", digest=False)
    assert text == "invalid UniDic binary artifact magic [86, 79, 75, 84, 65, 73, 48, 49]"


def test_failed_loads_leave_nothing_open(tmp_path):
    cases = [(set_key("payload.checksum", "0"), "binary"), (set_key("payload.file_digest", "0"), "indexed"),
             (set_key("build.entries", 0), "yaml"), (set_key("query_defaults.max_paths", 99999), "binary")]
    assert_failed_loads_leave_nothing_open(
        JD, [ja.write_bundle(tmp_path / str(i), edit=edit, payload_format=f) for i, (edit, f) in enumerate(cases)])

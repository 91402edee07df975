"""Where the two dictionary classes differ, side by side: each row runs a Japanese case
and, where there is one, its Chinese twin, and compares each with what that class gives:
a result, or the text of the ValueError it raises."""
import pytest

import ja_dictionaries as ja
import make_sample_bundle as sample
import zh_dictionaries as zh
from test_bundle import edits, set_key


def outcome(call):
    try:
        return call()
    except ValueError as e:
        return f"ValueError: {e}"


def bundle(lang, edit=None, **kwargs):
    """A case that loads a bundle of `lang` written with `edit` and reads a property."""
    return lambda tmp: lang.CLASS.load_bundle(lang.write_bundle(tmp / "b", edit=edit, **kwargs)).artifact_name


def payload(lang, payload_format, write_as=None):
    """A case that loads a payload of `lang` written as `write_as` under the name `payload_format`."""
    def case(tmp):
        if lang is ja:
            path = ja.write_payload(tmp / "p", payload_format=write_as or "yaml")
        else:
            path = zh.write_yaml_payload(tmp / "p")
        return lang.CLASS.load_payload(path, payload_format).artifact_name
    return case


def method(lang, name, *args, **kwargs):
    return lambda tmp: getattr(lang.load(tmp), name)(*args, **kwargs)


JA_FORMATS = "expected 'yaml', 'binary', or 'indexed'"
ZH_FORMATS = "expected 'yaml' or 'indexed'"
JA_CHECKSUM = sample.ja_canonical_checksum(ja.ENTRIES)
JA_ENTRIES, ZH_ENTRIES = len(ja.ENTRIES), len(zh.ENTRIES)
BOTH_WRONG = edits(set_key("build.entries", 1), set_key("payload.checksum", "0"))

# name, Japanese case, its outcome, Chinese twin, its outcome
ROWS = [
    ("binary by load_payload", payload(ja, "binary", "binary"), None,
     payload(zh, "binary"), f'ValueError: unsupported payload_format "binary"; {ZH_FORMATS}'),
    ("long binary name by load_payload", payload(ja, "binary.surface-readings.v1", "binary"), None,
     payload(zh, "binary.surface-readings.v1"), f'ValueError: unsupported payload_format "binary.surface-readings.v1"; {ZH_FORMATS}'),
    ("binary in a bundle", bundle(ja, set_key("payload.format", "binary.surface-readings.v1"), payload_format="binary"),
     "ja-test", bundle(zh, set_key("payload.format", "binary")), f'ValueError: unsupported payload_format "binary"; {ZH_FORMATS}'),
    ("unknown format name", payload(ja, "YAML"), f'ValueError: unsupported payload_format "YAML"; {JA_FORMATS}',
     payload(zh, "YAML"), f'ValueError: unsupported payload_format "YAML"; {ZH_FORMATS}'),
    ("schema version", bundle(ja, set_key("schema_version", 2)), "ValueError: unsupported Japanese metadata schema version 2",
     bundle(zh, set_key("schema_version", 2)), "ValueError: unsupported zh metadata schema version 2"),
    ("artifact type of the other language",
     bundle(ja, set_key("artifact_type", "vokta.zh.reading-index")),
     'ValueError: unsupported Japanese artifact type "vokta.zh.reading-index"',
     bundle(zh, set_key("artifact_type", "vokta.unidic.reading-index")),
     'ValueError: unsupported zh artifact type "vokta.unidic.reading-index"'),
    ("metadata of the other language", lambda tmp: ja.CLASS.load_bundle(zh.write_bundle(tmp / "b")),
     "ValueError: source: missing field `lex_csv` at line 13 column 3",
     lambda tmp: zh.CLASS.load_bundle(ja.write_bundle(tmp / "b")),
     "ValueError: source: missing field `cedict` at line 13 column 3"),
    ("digest without its algorithm", bundle(ja, set_key("payload.file_digest_algorithm", KeyError)),
     "ValueError: payload file digest algorithm and digest must be provided together",
     bundle(zh, set_key("payload.file_digest_algorithm", KeyError)),
     "ValueError: zh payload file digest algorithm and digest must be provided together"),
    ("algorithm without its digest", bundle(ja, set_key("payload.file_digest", KeyError)),
     "ValueError: payload file digest algorithm and digest must be provided together",
     bundle(zh, set_key("payload.file_digest", KeyError)),
     "ValueError: zh payload file digest algorithm and digest must be provided together"),
    ("digest algorithm", bundle(ja, set_key("payload.file_digest_algorithm", "sha256")),
     'ValueError: unsupported payload file digest algorithm "sha256"',
     bundle(zh, set_key("payload.file_digest_algorithm", "sha256")),
     'ValueError: unsupported zh payload file digest algorithm "sha256"'),
    ("checksum and entry count both wrong", bundle(ja, BOTH_WRONG),
     f"ValueError: payload checksum mismatch: metadata has 0, recomputed {JA_CHECKSUM}",
     bundle(zh, BOTH_WRONG), f"ValueError: entry count mismatch: metadata has 1, payload has {ZH_ENTRIES}"),
    ("fnv1a64 checksum", bundle(ja, checksum_algorithm="fnv1a64-canonical-v1"), "ja-test",
     bundle(zh, set_key("payload.checksum_algorithm", "fnv1a64-canonical-v1")),
     'ValueError: unsupported checksum algorithm "fnv1a64-canonical-v1"'),
    ("the reading form is not compared with the payload",
     lambda tmp: ja.CLASS.load_bundle(ja.write_bundle(tmp / "b", edit=set_key("build.reading_field", "Tone3"))).reading_field,
     "Tone3",
     bundle(zh, edits(set_key("build.pinyin_view", "Tone3"), set_key("payload.checksum", "0"))),
     "ValueError: pinyin view mismatch: metadata has Tone3, payload has tone3"),
    ("a bundle's option limit", bundle(ja, set_key("query_defaults.max_paths", 20000)),
     "ValueError: UniDic artifact max_paths length/count 20000 exceeds limit 16384",
     bundle(zh, set_key("query_defaults.max_paths", 20000)),
     "ValueError: zh artifact max_paths length/count 20000 exceeds limit 16384"),
    ("a call's option limit", method(ja, "distance", "a", "b", max_paths=20000),
     "ValueError: UniDic artifact max_paths length/count 20000 exceeds limit 16384",
     method(zh, "distance", "a", "b", max_paths=20000),
     "ValueError: zh artifact max_paths length/count 20000 exceeds limit 16384"),
    ("a missing payload file", lambda tmp: ja.CLASS.load_payload(str(tmp / "gone")),
     "ValueError: failed to read UniDic artifact payload: No such file or directory (os error 2)",
     lambda tmp: zh.CLASS.load_payload(str(tmp / "gone")),
     "ValueError: failed to read zh artifact payload: No such file or directory (os error 2)"),
    ("empty query, ratio alignment", method(ja, "_partial_ratio_alignment", "", "田中", 0), (1.0, 0, 0, 0, 0),
     method(zh, "_partial_ratio_alignment", "", "李", 0), 'ValueError: unsupported direct pinyin input ""'),
    ("empty query, distance alignment", method(ja, "_partial_distance_alignment", "", "田中", 3), (0, 0, 0, 0, 0),
     method(zh, "_partial_distance_alignment", "", "李", 3), 'ValueError: unsupported direct pinyin input ""'),
    ("empty query and a cutoff out of range",
     method(ja, "_partial_ratio_alignment", "", "田中", 0, score_cutoff=2.0),
     "ValueError: score_cutoff must be between 0.0 and 1.0",
     method(zh, "_partial_ratio_alignment", "", "李", 0, score_cutoff=2.0), 'ValueError: unsupported direct pinyin input ""'),
    ("empty text", method(ja, "_partial_ratio_alignment", "田中", "", 0), None,
     method(zh, "_partial_ratio_alignment", "李", "", 0), None),
    ("a span without readings is passed over", method(ja, "_partial_distance_alignment", "田中", "漢たなか", 0),
     (0, 0, 2, 1, 4), method(zh, "_partial_distance_alignment", "李娜", "龘李娜", 0), (0, 0, 2, 1, 3)),
    ("a span that reads but cannot be spelled", method(ja, "_partial_ratio_alignment", "田中", "田中ゐ", 0),
     'ValueError: missing romaji variant for kana unit "ゐ"',
     method(zh, "_partial_ratio_alignment", "李娜", "李娜ゐ", 0), (1.0, 0, 2, 0, 2)),
    ("a span over the romaji bounds", method(ja, "_partial_ratio_alignment", "し", "し" * 40, 40),
     "ValueError: romaji expansion exceeded expanded romaji symbols limit: 1048600 > 1048576", None, None),
    ("a query without readings", method(ja, "_partial_ratio_alignment", "漢", "田中", 0),
     "ValueError: unsupported character '漢' at char index 0",
     method(zh, "_partial_ratio_alignment", "龘", "李", 0), 'ValueError: unsupported direct pinyin input "龘"'),
]


@pytest.mark.parametrize("name, ja_case, ja_outcome, zh_case, zh_outcome", ROWS, ids=[row[0] for row in ROWS])
def test_the_languages_differ_here(tmp_path, name, ja_case, ja_outcome, zh_case, zh_outcome):
    (tmp_path / "ja").mkdir()
    assert outcome(lambda: ja_case(tmp_path / "ja")) == ja_outcome
    if zh_case is not None:
        (tmp_path / "zh").mkdir()
        assert outcome(lambda: zh_case(tmp_path / "zh")) == zh_outcome

import os

import pytest

import make_sample_bundle as sample
import vokta._vokta as v
import zh_dictionaries as zh

CD = v.ChineseDictionary
NOT_FOUND = "No such file or directory (os error 2)"


def bundle_error(tmp_path, edit=None, lang=zh, **kwargs):
    """The text of the ValueError of loading a bundle of `lang` (a module with
    write_bundle and CLASS) written with `edit`."""
    path = lang.write_bundle(tmp_path / "b", edit=edit, **kwargs)
    with pytest.raises(ValueError) as info:
        lang.CLASS.load_bundle(path)
    return str(info.value)


def set_key(dotted, value):
    def edit(record):
        *parents, last = dotted.split(".")
        node = record
        for key in parents:
            node = node[key]
        if value is KeyError:
            del node[last]
        else:
            node[last] = value
    return edit


def edits(*fns):
    def edit(record):
        for fn in fns:
            fn(record)
    return edit


def test_loads_a_bundle_by_file_and_by_directory(tmp_path):
    path = zh.write_bundle(tmp_path / "b")
    for d in (CD.load_bundle(path), CD.load_bundle(str(tmp_path / "b")), CD.load_bundle(metadata_path=path, bundle_dir=None)):
        assert (d.artifact_name, d.source_name, d.pinyin_view) == ("zh-test", "vokta sample names", "tone3")
        assert d.distance("李娜", "李纳") == 0


@pytest.mark.skipif(not zh.have_writer(), reason="needs the test-only payload writer")
def test_loads_an_indexed_bundle_and_the_sample(tmp_path):
    d = CD.load_bundle(zh.write_bundle(tmp_path / "b", payload_format="indexed"))
    assert d.normalized_similarity("中国", "zhong1guo2") == 1.0
    sample_dir = os.path.join(os.path.dirname(__file__), "..", "..", "examples", "zh-sample")
    s = CD.load_bundle(sample_dir)
    assert (s.artifact_name, s.pinyin_view) == ("zh-sample", "tone3")
    assert s.distance("张伟", "章伟") == 0
    y = CD.load_payload(os.path.join(sample_dir, "payload.yaml"))
    assert y.distance("王芳", "汪芳") == s.distance("王芳", "汪芳") == 1


def test_metadata_reading_errors(tmp_path):
    os.makedirs(tmp_path / "empty")
    with pytest.raises(ValueError, match=r"^No such file or directory \(os error 2\)$"):
        CD.load_bundle(str(tmp_path / "empty"))
    (tmp_path / "bad.yaml").write_bytes(b"schema_version: 1\nartifact_name: \xff\n")
    with pytest.raises(ValueError, match="^stream did not contain valid UTF-8$"):
        CD.load_bundle(str(tmp_path / "bad.yaml"))
    assert bundle_error(tmp_path, set_key("license", KeyError)) == "missing field `license`"


@pytest.mark.parametrize("edit, text", [
    (set_key("schema_version", 2), "unsupported zh metadata schema version 2"),
    (set_key("artifact_type", "vokta.unidic.reading-index"), 'unsupported zh artifact type "vokta.unidic.reading-index"'),
    (set_key("artifact_type", "Vokta.zh.reading-index"), 'unsupported zh artifact type "Vokta.zh.reading-index"'),
])
def test_schema_and_type(tmp_path, edit, text):
    assert bundle_error(tmp_path, edit) == text


def refs(*paths):
    return set_key("license.references", [{"label": f"L{i}", "path": p} for i, p in enumerate(paths)])


@pytest.mark.parametrize("path, shown", [
    ("../LICENSE", '"../LICENSE"'),
    ("/etc/LICENSE", '"/etc/LICENSE"'),
    ("docs/../LICENSE", '"docs/../LICENSE"'),
    ("docs\\LICENSE", '"docs\\\\LICENSE"'),
    ("..", '".."'),
])
def test_bundle_paths_that_escape(tmp_path, path, shown):
    text = f"bundle path {shown} must be relative and stay inside the bundle"
    assert bundle_error(tmp_path, refs(path)) == text
    assert bundle_error(tmp_path / "p", set_key("payload.path", path)) == text


def test_license_references(tmp_path):
    root = tmp_path / "b"
    CD.load_bundle(zh.write_bundle(root, edit=refs("./LICENSE", "LICENSE")))
    CD.load_bundle(zh.write_bundle(root, edit=refs()))
    os.makedirs(root / "docs", exist_ok=True)
    assert bundle_error(tmp_path, refs("LICENSE", "docs")) == f"missing license reference L1 at {root}/docs"
    assert bundle_error(tmp_path, refs("NOTICE")) == f"missing license reference L0 at {root}/NOTICE"


def test_a_bad_license_wins_over_a_bad_payload_path_and_both_over_the_digest(tmp_path):
    bad_digest = set_key("payload.file_digest", "0" * 64)
    text = bundle_error(tmp_path, edits(refs("../x"), set_key("payload.path", "../p"), bad_digest))
    assert text == 'bundle path "../x" must be relative and stay inside the bundle'
    text = bundle_error(tmp_path, edits(refs("NOTICE"), set_key("payload.path", "../p")))
    assert text.startswith("missing license reference L0 at ")
    text = bundle_error(tmp_path, edits(set_key("payload.path", "/p"), bad_digest))
    assert text == 'bundle path "/p" must be relative and stay inside the bundle'


def test_bundle_dir_roots_the_payload_and_licenses(tmp_path, monkeypatch):
    path = zh.write_bundle(tmp_path / "b")
    elsewhere = tmp_path / "meta.yaml"
    os.rename(path, elsewhere)
    assert CD.load_bundle(str(elsewhere), str(tmp_path / "b")).artifact_name == "zh-test"
    with pytest.raises(ValueError, match="^missing license reference LICENSE at /nowhere/LICENSE$"):
        CD.load_bundle(str(elsewhere), bundle_dir="/nowhere")
    monkeypatch.chdir(tmp_path)
    with pytest.raises(ValueError, match="^missing license reference LICENSE at LICENSE$"):
        CD.load_bundle(str(elsewhere), "")


def test_metadata_path_without_a_directory_resolves_against_the_working_directory(tmp_path, monkeypatch):
    zh.write_bundle(tmp_path / "b")
    monkeypatch.chdir(tmp_path / "b")
    assert CD.load_bundle("metadata.yaml").pinyin_view == "tone3"


def test_file_digest(tmp_path):
    together = "zh payload file digest algorithm and digest must be provided together"
    assert bundle_error(tmp_path, set_key("payload.file_digest", KeyError)) == together
    assert bundle_error(tmp_path, set_key("payload.file_digest_algorithm", KeyError)) == together
    assert bundle_error(tmp_path, set_key("payload.file_digest_algorithm", "sha256")) == \
        'unsupported zh payload file digest algorithm "sha256"'
    real = sample.file_digest(zh.write_yaml_payload(tmp_path / "x.yaml"))
    assert bundle_error(tmp_path, set_key("payload.file_digest", real.upper())) == \
        f"payload file digest mismatch: metadata has {real.upper()}, recomputed {real}"
    assert bundle_error(tmp_path, set_key("payload.file_digest", real[:10])) == \
        f"payload file digest mismatch: metadata has {real[:10]}, recomputed {real}"
    # The digest reads the file itself: its I/O error comes without the payload wording.
    missing = edits(set_key("payload.path", "gone.yaml"))
    assert bundle_error(tmp_path, missing) == NOT_FOUND
    assert bundle_error(tmp_path, missing, digest=False) == f"failed to read zh artifact payload: {NOT_FOUND}"
    CD.load_bundle(zh.write_bundle(tmp_path / "nodigest", digest=False))


def test_payload_format_and_reading(tmp_path):
    assert bundle_error(tmp_path, set_key("payload.format", "YAML")) == \
        "unsupported payload_format \"YAML\"; expected 'yaml' or 'indexed'"
    # The empty path is the bundle root itself, a directory.
    assert bundle_error(tmp_path, edits(set_key("payload.path", ""), set_key("payload.format", "indexed")),
                        digest=False) == \
        "failed to read zh artifact payload: artifact payload path is not a regular file"
    assert bundle_error(tmp_path, entries=[("你", ["Ni3"])]) == \
        'zh artifact payload surface "你" has non-normalized reading "Ni3"; expected "ni3"'


@pytest.mark.parametrize("edit, text", [
    (set_key("build.entries", 3), f"entry count mismatch: metadata has 3, payload has {len(zh.ENTRIES)}"),
    (edits(set_key("build.entries", 3), set_key("build.pinyin_view", "no-tone"), set_key("payload.checksum", "0")),
     f"entry count mismatch: metadata has 3, payload has {len(zh.ENTRIES)}"),
    (edits(set_key("build.pinyin_view", "Tone3"), set_key("payload.checksum", "0")),
     "pinyin view mismatch: metadata has Tone3, payload has tone3"),
    (set_key("payload.checksum_algorithm", "fnv1a64-canonical-v1"), 'unsupported checksum algorithm "fnv1a64-canonical-v1"'),
    (set_key("payload.checksum", "ab"), None),
])
def test_verification(tmp_path, edit, text):
    if text is None:
        text = f"payload checksum mismatch: metadata has ab, recomputed {sample.canonical_checksum('tone3', zh.ENTRIES)}"
    assert bundle_error(tmp_path, edit) == text


def test_checksum_in_upper_case_does_not_match(tmp_path):
    real = sample.canonical_checksum("tone3", zh.ENTRIES)
    assert bundle_error(tmp_path, set_key("payload.checksum", real.upper())) == \
        f"payload checksum mismatch: metadata has {real.upper()}, recomputed {real}"


def test_a_payload_view_name_is_not_the_bundle_view_name(tmp_path):
    entries = [("你", ["ni"])]
    text = bundle_error(tmp_path, entries=entries, view="normal")
    assert text == "pinyin view mismatch: metadata has normal, payload has no-tone"
    d = CD.load_bundle(zh.write_bundle(tmp_path / "ok", entries=entries, view="normal",
                                       edit=set_key("build.pinyin_view", "no-tone")))
    assert d.pinyin_view == "no-tone"


def test_query_defaults(tmp_path):
    over = set_key("query_defaults.max_paths", 20000)
    assert bundle_error(tmp_path, over) == "zh artifact max_paths length/count 20000 exceeds limit 16384"
    # Checked only after the payload has been verified.
    assert bundle_error(tmp_path, edits(over, set_key("build.entries", 1))).startswith("entry count mismatch")
    assert bundle_error(tmp_path, edits(set_key("query_defaults.max_span_chars", 257), over)) == \
        "zh artifact max_span_chars length/count 257 exceeds limit 256"
    assert bundle_error(tmp_path, set_key("query_defaults.max_readings_per_segment", 300)) == \
        "zh artifact max_readings_per_segment length/count 300 exceeds limit 256"


def test_the_bundle_defaults_become_the_object_defaults(tmp_path):
    plain = CD.load_bundle(zh.write_bundle(tmp_path / "a"))
    assert plain.within_distance("好", "hao4", 0)
    one = CD.load_bundle(zh.write_bundle(tmp_path / "b", edit=set_key("query_defaults.max_readings_per_segment", 1)))
    assert not one.within_distance("好", "hao4", 0)
    assert one.within_distance("好", "hao4", 0, max_readings_per_segment=2)
    longest = CD.load_bundle(zh.write_bundle(tmp_path / "c", edit=set_key("query_defaults.longest_match_only", True)))
    assert plain.within_distance("你好", "ni3hao4", 0)
    assert not longest.within_distance("你好", "ni3hao4", 0)
    assert longest.within_distance("你好", "ni3hao4", 0, longest_only=False)
    narrow = CD.load_bundle(zh.write_bundle(tmp_path / "d", edit=set_key("query_defaults.max_span_chars", 0)))
    with pytest.raises(ValueError, match='^unsupported direct pinyin input "你好"$'):
        narrow.distance("你好", "ni3hao3")


def test_argument_errors(tmp_path):
    with pytest.raises(TypeError, match=r"^argument 'metadata_path': 'None' is not an instance of 'str'$"):
        CD.load_bundle(None)
    with pytest.raises(TypeError, match=r"^argument 'bundle_dir': 'int' object is not an instance of 'str'$"):
        CD.load_bundle("x", 1)
    with pytest.raises(TypeError, match=r"^ChineseDictionary.load_bundle\(\) takes from 1 to 2 positional arguments but 3 were given$"):
        CD.load_bundle("x", "y", "z")


def open_fds():
    return len(os.listdir("/proc/self/fd"))


def assert_failed_loads_leave_nothing_open(cls, paths):
    before = open_fds()
    for _ in range(50):
        for path in paths:
            with pytest.raises(ValueError):
                cls.load_bundle(path)
    assert open_fds() == before


def test_failed_loads_leave_nothing_open(tmp_path):
    cases = [set_key("payload.checksum", "0"), set_key("payload.file_digest", "0"), set_key("query_defaults.max_paths", 99999)]
    assert_failed_loads_leave_nothing_open(CD, [zh.write_bundle(tmp_path / str(i), edit=edit) for i, edit in enumerate(cases)])


@pytest.mark.parametrize("first, later, text", [
    (set_key("schema_version", 0), set_key("artifact_type", "x"), "unsupported zh metadata schema version 0"),
    (set_key("artifact_type", "x"), refs("../x"), 'unsupported zh artifact type "x"'),
    (set_key("payload.file_digest_algorithm", "md5"), set_key("payload.format", "binary"),
     'unsupported zh payload file digest algorithm "md5"'),
    (set_key("payload.format", "binary"), set_key("build.entries", 0),
     "unsupported payload_format \"binary\"; expected 'yaml' or 'indexed'"),
    (set_key("build.pinyin_view", "no-tone"), set_key("payload.checksum_algorithm", "x"),
     "pinyin view mismatch: metadata has no-tone, payload has tone3"),
    (set_key("payload.checksum_algorithm", "x"), set_key("query_defaults.max_span_chars", 999),
     'unsupported checksum algorithm "x"'),
])
def test_the_earlier_step_reports_first(tmp_path, first, later, text):
    assert bundle_error(tmp_path, edits(later, first)) == text


def test_symbolic_links_are_followed(tmp_path):
    root = tmp_path / "b"
    zh.write_bundle(root)
    os.symlink(root / "LICENSE", root / "COPYING")
    os.makedirs(root / "docs")
    os.symlink(root / "docs", root / "NOTICE")
    os.symlink(root, tmp_path / "link")
    CD.load_bundle(zh.write_bundle(root, edit=refs("COPYING")))
    assert CD.load_bundle(str(tmp_path / "link")).artifact_name == "zh-test"
    with pytest.raises(ValueError, match=f"^missing license reference L0 at {root}/NOTICE$"):
        CD.load_bundle(zh.write_bundle(root, edit=refs("NOTICE")))


@pytest.mark.parametrize("edit, text", [
    (set_key("license.references", [{"label": "L\0x", "path": "NOTICE"}]), "missing license reference L\0x at {root}/NOTICE"),
    (edits(set_key("build.pinyin_view", "to\0ne3"), set_key("payload.checksum", "0")),
     "pinyin view mismatch: metadata has to\0ne3, payload has tone3"),
])
def test_messages_keep_a_nul_from_the_metadata_whole(tmp_path, edit, text):
    assert bundle_error(tmp_path, edit) == text.format(root=tmp_path / "b")

"""A NUL byte ends a C string early, so a path holding one must name no file at all,
never the shorter path before it."""
import os

import pytest

import vokta._vokta as v
import zh_dictionaries as zh
from test_bundle import bundle_error, edits, refs, set_key

CD = v.ChineseDictionary
NUL = "file name contained an unexpected NUL byte"
PAYLOAD_NUL = "failed to read zh artifact payload: " + NUL


@pytest.mark.parametrize("payload_format", ["yaml", "indexed"])
def test_load_payload_refuses_a_path_with_nul(tmp_path, payload_format):
    path = zh.write_yaml_payload(tmp_path / "payload.yaml")
    with pytest.raises(ValueError) as info:
        CD.load_payload(path + "\0.idx", payload_format)
    assert str(info.value) == PAYLOAD_NUL


def test_the_format_name_is_still_checked_first():
    with pytest.raises(ValueError, match="^unsupported payload_format \"YAML\""):
        CD.load_payload("x\0y", "YAML")


@pytest.mark.parametrize("suffix", ["", "/metadata.yaml"])
def test_load_bundle_refuses_a_metadata_path_with_nul(tmp_path, suffix):
    root = os.path.dirname(zh.write_bundle(tmp_path / "b"))
    with pytest.raises(ValueError) as info:
        CD.load_bundle(root + suffix + "\0x")
    assert str(info.value) == NUL


def test_a_bundle_dir_with_nul_holds_no_license(tmp_path):
    path = zh.write_bundle(tmp_path / "b")
    root = os.path.dirname(path)
    with pytest.raises(ValueError) as info:
        CD.load_bundle(path, root + "\0")
    assert str(info.value) == f"missing license reference LICENSE at {root}\0/LICENSE"


@pytest.mark.parametrize("edit, text", [
    (refs("LICENSE\0x"), "missing license reference L0 at {root}/LICENSE\0x"),
    (set_key("payload.path", "payload.yaml\0x"), NUL),  # the file digest reads it first
    (edits(set_key("payload.path", "payload.yaml\0x"), set_key("payload.file_digest", KeyError),
           set_key("payload.file_digest_algorithm", KeyError)), PAYLOAD_NUL),
])
def test_bundle_paths_with_nul_name_no_file(tmp_path, edit, text):
    assert bundle_error(tmp_path, edit) == text.format(root=tmp_path / "b")

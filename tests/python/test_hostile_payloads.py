"""Indexed payloads of either language that lie about their entry count, or stand for more content than a
payload file may hold, are refused: alone and in a bundle."""
import os
import re
import shutil
import struct
import subprocess
import sys

import pytest

import make_sample_bundle as sample
import vokta._vokta as v
import zh_dictionaries as zh

CD = v.ChineseDictionary
SAMPLE = os.path.join(os.path.dirname(__file__), "..", "..", "examples", "zh-sample")
FST_ERROR = "invalid zh indexed artifact FST: FST error"

# The writer's one-entry payload, 王 -> wang2, with the header's entry count and the
# transducer footer's key count both set to 2.
LYING = bytes.fromhex(
    "564f4b54415a3031 01000000 01000000 0200000000000000 2c00000000000000 0d00000000000000"
    "0300000000000000 0000000000000000 00108b808ec0e7c0 0200000000000000 1700000000000000"
    "7d2ed20d 01000000 05000000 77616e6732")


def with_entry_count(payload, count):
    """The payload with both counts, the header's and the (version-3) footer's, set."""
    fst_len = struct.unpack_from("<Q", payload, 24)[0]
    out = bytearray(payload)
    struct.pack_into("<Q", out, 16, count)
    struct.pack_into("<Q", out, 40 + fst_len - 20, count)
    return bytes(out)


def load_error(fn, *args):
    with pytest.raises(ValueError) as info:
        fn(*args)
    return str(info.value)


def test_a_payload_claiming_more_entries_than_it_holds(tmp_path):
    path = tmp_path / "lying.idx"
    path.write_bytes(LYING)
    assert load_error(CD.load_payload, str(path), "indexed") == FST_ERROR
    path.write_bytes(with_entry_count(LYING, 1))
    assert CD.load_payload(str(path), "indexed").distance("王", "wang2") == 0


def write_bundle(root, payload, entries, checksum):
    """A bundle around an indexed payload, its metadata claiming `entries` entries."""
    os.makedirs(root)
    (root / "payload.idx").write_bytes(payload)
    (root / "LICENSE").write_text("test data\n")
    record = sample.metadata(sample.SAMPLE_ENTRIES, "payload.idx", "indexed", checksum,
                             sample.file_digest(root / "payload.idx"))
    record["build"]["entries"] = entries
    (root / "metadata.yaml").write_text(sample.to_yaml(record) + "\n", encoding="utf-8")
    return str(root / "metadata.yaml")


@pytest.mark.parametrize("count, claimed, text", [
    (61, 61, FST_ERROR),
    (61, 60, FST_ERROR),
    (59, 59, FST_ERROR),
    (60, 60, None),
])
def test_the_sample_bundle_with_its_counts_changed(tmp_path, count, claimed, text):
    with open(os.path.join(SAMPLE, "payload.idx"), "rb") as f:
        payload = with_entry_count(f.read(), count)
    checksum = sample.canonical_checksum("tone3", sample.SAMPLE_ENTRIES)
    path = write_bundle(tmp_path / "b", payload, claimed, checksum)
    if text is None:
        assert CD.load_bundle(path).distance("张伟", "章伟") == 0
    else:
        assert load_error(CD.load_bundle, path) == text


def hostile(tmp_path, name, mode="hostile"):
    """A crafted indexed payload by name; mode "hostile-ja" writes it as a Japanese one."""
    out = str(tmp_path / (name + ".idx"))
    subprocess.run([sample.writer_path(zh.BUILD_DIR), mode, name, out], check=True)
    return out


LIMIT_TEXT = "zh artifact payload_bytes length/count {} exceeds limit 536870912"


@pytest.mark.skipif(not zh.have_writer(), reason="needs the test-only payload writer")
def test_content_past_the_payload_bound_is_refused(tmp_path):
    # 583 bytes: every string of 9 letters over a-e, each to one reading of 253 letters.
    path = hostile(tmp_path, "just-over-limit")
    assert os.path.getsize(path) < 1000
    assert load_error(CD.load_payload, path, "indexed") == LIMIT_TEXT.format(536871002)
    with open(path, "rb") as f:
        payload = f.read()
    bundle = write_bundle(tmp_path / "b", payload, 5 ** 9, "0" * 64)
    assert load_error(CD.load_bundle, bundle) == LIMIT_TEXT.format(536871002)


LOAD_AND_REPORT = """
import resource, sys
sys.path.insert(0, sys.argv[1])
import vokta._vokta as v
try:
    v.ChineseDictionary.load_bundle(sys.argv[2])
except ValueError as e:
    print(e)
print(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)
"""


@pytest.mark.skipif(not zh.have_writer(), reason="needs the test-only payload writer")
def test_the_largest_content_a_small_payload_can_carry_is_checksummed_in_little_memory(tmp_path):
    # 582 bytes standing for 535,156,302 bytes of canonical stream: every string of 9
    # letters over a-e, each to one reading of 252 letters. It loads, and the checksum
    # is computed over all of the stream, a chunk at a time, before it is compared.
    with open(hostile(tmp_path, "just-under-limit"), "rb") as f:
        payload = f.read()
    bundle = write_bundle(tmp_path / "b", payload, 5 ** 9, "0" * 64)
    run = subprocess.run([sys.executable, "-c", LOAD_AND_REPORT, os.path.join(zh.BUILD_DIR, "python"), bundle],
                         check=True, capture_output=True, text=True)
    error, peak_kib = run.stdout.splitlines()
    assert re.fullmatch("payload checksum mismatch: metadata has 0{64}, recomputed [0-9a-f]{64}", error)
    assert int(peak_kib) < 600 * 1024


JA_SAMPLE = os.path.join(os.path.dirname(__file__), "..", "..", "examples", "ja-sample")


@pytest.mark.parametrize("count, text", [
    (43, "invalid UniDic indexed artifact FST: FST error"),
    (45, "invalid UniDic indexed artifact FST: FST error"),
    (44, None),
])
def test_a_japanese_payload_whose_counts_lie(tmp_path, count, text):
    with open(os.path.join(JA_SAMPLE, "payload.idx"), "rb") as f:
        payload = with_entry_count(f.read(), count)
    path = tmp_path / "lying.idx"
    path.write_bytes(payload)
    if text is None:
        assert v.JapaneseDictionary.load_payload(str(path), "indexed").distance("佐藤", "さとう") == 0
    else:
        assert load_error(v.JapaneseDictionary.load_payload, str(path), "indexed") == text


@pytest.mark.skipif(not zh.have_writer(), reason="needs the test-only payload writer")
def test_japanese_content_past_the_payload_bound_is_refused(tmp_path):
    out = hostile(tmp_path, "just-over-limit", "hostile-ja")
    assert load_error(v.JapaneseDictionary.load_payload, out, "indexed") == \
        "UniDic artifact payload_bytes length/count 536870997 exceeds limit 536870912"

# The artifact writer that the loader tests use to make their payload files.
import struct
import subprocess

import make_sample_bundle as sample
import pytest
from zh_dictionaries import BUILD_DIR

TOOL = sample.writer_path(BUILD_DIR)


def write(tmp_path, mode, lines, *options):
    src = tmp_path / "in.tsv"
    src.write_bytes(b"".join(line + b"\n" for line in lines))
    out = tmp_path / "out"
    subprocess.run([TOOL, mode, *options, str(src), str(out)], check=True, capture_output=True)
    return out.read_bytes()


@pytest.mark.parametrize("mode,magic,word", [("indexed", b"VOKTAZ01", 0), ("indexed-ja", b"VOKTAI01", 5)])
def test_indexed_header(tmp_path, mode, magic, word):
    options = ["--view", "no-tone"] if mode == "indexed" else ["--reserved", "5"]
    data = write(tmp_path, mode, ["你好\tni3hao3".encode(), b"b\tx\ty"], "--fst-version", "2", *options)
    assert data[:8] == magic
    version, header_word, entries, fst_len, readings_len = struct.unpack_from("<IIQQQ", data, 8)
    assert (version, header_word, entries) == (1, word, 2)
    assert len(data) == 40 + fst_len + readings_len
    assert struct.unpack_from("<Q", data, 40)[0] == 2  # the transducer's version
    assert readings_len == (4 + 4 + 7) + (4 + 5 + 5)


def test_yaml_keeps_order_and_quotes(tmp_path):
    text = write(tmp_path, "yaml", [b"b\tba3", b'"q"\tx\ty'], "--view", "Tone3").decode()
    assert text == (
        'schema_version: 1\npayload_type: "vokta.zh.reading-index.surface-readings"\n'
        'pinyin_view: "Tone3"\nentries:\n'
        '- surface: "b"\n  readings: ["ba3"]\n'
        '- surface: "\\"q\\""\n  readings: ["x", "y"]\n'
    )


def test_refusals(tmp_path):
    for mode, lines in [("indexed", [b"a\tx", b"a\ty"]), ("yaml", [b"\xff\tx"]), ("bogus", [b"a\tx"])]:
        with pytest.raises(subprocess.CalledProcessError):
            write(tmp_path, mode, lines)

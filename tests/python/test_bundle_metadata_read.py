"""The metadata file of a bundle is read as payloads are: opened without waiting, a device,
FIFO or socket refused, the size bounded. A call on such a file returns at once with a
ValueError, holding neither the interpreter lock nor memory without end."""
import os
import subprocess
import sys

import pytest

import ja_dictionaries as ja
import vokta._vokta as v
import zh_dictionaries as zh

CD = v.ChineseDictionary
NOT_REGULAR = "artifact payload path is not a regular file"
LIMIT = 16 * 1024 * 1024

# A load in a process of its own, so that a load that blocks (with the interpreter lock
# held, nothing else in the process runs) or reads without end fails the test by its
# timeout or its memory limit instead of stopping the run.
ISOLATED = r"""
import resource, sys
import vokta._vokta as v
resource.setrlimit(resource.RLIMIT_AS, (1 << 31, resource.getrlimit(resource.RLIMIT_AS)[1]))
try:
    v.ChineseDictionary.load_bundle(*sys.argv[1:])
    print("loaded")
except Exception as e:
    print(type(e).__name__, e)
"""


def load_isolated(*args):
    out = subprocess.run([sys.executable, "-c", ISOLATED, *map(str, args)], capture_output=True, text=True,
                         env=os.environ | {"PYTHONPATH": os.pathsep.join(sys.path)}, timeout=30)
    assert out.returncode == 0, out.stderr
    return out.stdout.strip()


@pytest.fixture
def fifo(tmp_path):
    path = tmp_path / "fifo"
    os.mkfifo(path)
    return path


def test_a_fifo_without_a_writer_is_refused_at_once(tmp_path, fifo):
    assert load_isolated(fifo) == f"ValueError {NOT_REGULAR}"
    root = tmp_path / "b"
    zh.write_bundle(root)
    os.remove(root / "metadata.yaml")
    os.mkfifo(root / "metadata.yaml")
    assert load_isolated(root) == f"ValueError {NOT_REGULAR}"


@pytest.mark.skipif(not os.path.exists("/dev/zero"), reason="needs /dev/zero")
def test_a_link_to_a_device_without_an_end_is_refused(tmp_path):
    os.symlink("/dev/zero", tmp_path / "metadata.yaml")
    assert load_isolated(tmp_path / "metadata.yaml") == f"ValueError {NOT_REGULAR}"
    assert load_isolated(tmp_path) == f"ValueError {NOT_REGULAR}"
    assert load_isolated("/dev/zero") == f"ValueError {NOT_REGULAR}"


def test_a_directory_still_reads_the_metadata_inside_it(tmp_path):
    root = tmp_path / "b"
    zh.write_bundle(root)
    assert CD.load_bundle(str(root)).artifact_name == "zh-test"
    os.symlink(root, tmp_path / "link")
    assert CD.load_bundle(str(tmp_path / "link")).artifact_name == "zh-test"
    # A directory where the metadata file should be fails on its first read.
    os.remove(root / "metadata.yaml")
    os.mkdir(root / "metadata.yaml")
    with pytest.raises(ValueError, match=r"^Is a directory \(os error 21\)$"):
        CD.load_bundle(str(root))


@pytest.mark.parametrize("lang, prefix, name", [(zh, "zh", "zh-test"), (ja, "UniDic", "ja-test")])
def test_the_size_is_bounded(tmp_path, lang, prefix, name):
    big = tmp_path / "big.yaml"
    with open(big, "wb") as f:
        f.truncate(LIMIT + 1)
    with pytest.raises(ValueError) as info:
        lang.CLASS.load_bundle(str(big))
    assert str(info.value) == f"{prefix} artifact metadata_bytes length/count {LIMIT + 1} exceeds limit {LIMIT}"
    # At the bound the file is read, and the YAML reader has the say.
    padded = tmp_path / "b" / "metadata.yaml"
    lang.write_bundle(tmp_path / "b")
    text = padded.read_bytes()
    padded.write_bytes(text + b"#" * (LIMIT - len(text) - 1) + b"\n")
    assert lang.CLASS.load_bundle(str(padded)).artifact_name == name

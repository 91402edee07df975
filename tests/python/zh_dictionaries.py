"""Small Chinese dictionaries for the tests, written as YAML or indexed payloads and as
bundles, and a plain reference for the readings of a text."""
import itertools
import os
import shutil

import make_sample_bundle as sample
import vokta._vokta as v
from bundle_files import write_bundle_files

CLASS = v.ChineseDictionary
BUILD_DIR = os.path.abspath(os.environ.get("VOKTA_BUILD_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "build")))

ENTRIES = [
    ("你", ["ni3"]), ("好", ["hao3", "hao4"]), ("你好", ["ni3hao3"]),
    ("李", ["li3"]), ("娜", ["na4", "nuo2"]), ("纳", ["na4"]),
    ("王", ["wang2"]), ("汪", ["wang1"]), ("芳", ["fang1"]),
    ("中", ["zhong1", "zhong4"]), ("国", ["guo2"]), ("中国", ["zhong1guo2"]),
    ("强", ["qiang2", "qiang3", "jiang4"]), ("𠀋", ["zhang4"]),
]


def payload_yaml(entries, view="tone3"):
    record = {"schema_version": 1, "payload_type": "vokta.zh.reading-index.surface-readings",
              "pinyin_view": view, "entries": [{"surface": s, "readings": r} for s, r in entries]}
    return sample.to_yaml(record) + "\n"


def write_yaml_payload(path, entries=ENTRIES, view="tone3"):
    with open(path, "w", encoding="utf-8") as f:
        f.write(payload_yaml(entries, view))
    return str(path)


def have_writer():
    return os.access(sample.writer_path(BUILD_DIR), os.X_OK)


def write_indexed_payload(path, entries=ENTRIES, view="tone3"):
    sample.write_payload(BUILD_DIR, "indexed", entries, str(path), view)
    return str(path)


def write_bundle(root, entries=ENTRIES, view="tone3", digest=True, edit=None, payload_format="yaml"):
    """A bundle in `root`: payload, LICENSE and metadata.yaml; `edit(record)` changes the
    metadata record before it is written. Returns the metadata path."""
    name = "payload.yaml" if payload_format == "yaml" else "payload.idx"
    writer = write_yaml_payload if payload_format == "yaml" else write_indexed_payload
    canonical_view = "tone3" if view == "tone3" else "no-tone"

    def record(payload):
        return sample.metadata(entries, name, payload_format, sample.canonical_checksum(canonical_view, entries),
                               sample.file_digest(payload) if digest else None, view=view, name="zh-test")

    return write_bundle_files(root, name, lambda path: writer(path, entries, view), record, edit)


def reference_readings(text, entries=ENTRIES, max_span_chars=8):
    """Every reading of a text the dictionary covers completely, sorted, without duplicates."""
    table = dict(entries)
    found = {len(text): {""}}
    for i in range(len(text) - 1, -1, -1):
        found[i] = set()
        for j in range(i + 1, min(i + max_span_chars, len(text)) + 1):
            for reading in table.get(text[i:j], []):
                found[i] |= {reading + rest for rest in found.get(j, set())}
    return sorted(found[0])


def covered_texts(alphabet, length):
    return ["".join(p) for n in range(1, length + 1) for p in itertools.product(alphabet, repeat=n)]


def load(tmp_path, entries=ENTRIES):
    return v.ChineseDictionary.load_payload(write_yaml_payload(tmp_path / "payload.yaml", entries))


def copy_sample(dest):
    src = os.path.join(os.path.dirname(__file__), "..", "..", "examples", "zh-sample")
    shutil.copytree(src, dest)
    return str(dest)

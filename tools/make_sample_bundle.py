#!/usr/bin/env python3
"""Writes the sample Chinese bundle in examples/zh-sample, and holds the pieces the tests
use to make bundles of their own: the canonical checksum and file digest of a payload,
a small YAML emitter, and the payload writer (the test-only vokta-write-artifact tool).

    tools/make_sample_bundle.py [BUILD_DIR]     (default: build)
"""
import hashlib
import json
import os
import subprocess
import sys
import tempfile

HEADER = b"vokta.zh.reading-index.surface-readings/v1\n"

# Common surnames, given-name characters and words, with their tone3 pinyin.
SAMPLE_ENTRIES = [
    ("王", ["wang2"]), ("汪", ["wang1"]), ("张", ["zhang1"]), ("章", ["zhang1"]),
    ("李", ["li3"]), ("刘", ["liu2"]), ("柳", ["liu3"]), ("陈", ["chen2"]),
    ("杨", ["yang2"]), ("黄", ["huang2"]), ("赵", ["zhao4"]), ("周", ["zhou1"]),
    ("吴", ["wu2"]), ("徐", ["xu2"]), ("孙", ["sun1"]), ("马", ["ma3"]),
    ("朱", ["zhu1"]), ("胡", ["hu2"]), ("郭", ["guo1"]), ("何", ["he2", "he4"]),
    ("林", ["lin2"]), ("罗", ["luo2"]), ("高", ["gao1"]), ("吕", ["lv3"]),
    ("伟", ["wei3"]), ("芳", ["fang1"]), ("娜", ["na4", "nuo2"]), ("纳", ["na4"]),
    ("敏", ["min3"]), ("静", ["jing4"]), ("丽", ["li4", "li2"]), ("强", ["qiang2", "qiang3", "jiang4"]),
    ("磊", ["lei3"]), ("军", ["jun1"]), ("洋", ["yang2"]), ("勇", ["yong3"]),
    ("艳", ["yan4"]), ("杰", ["jie2"]), ("涛", ["tao1"]), ("明", ["ming2"]),
    ("超", ["chao1"]), ("秀", ["xiu4"]), ("英", ["ying1"]), ("华", ["hua2", "hua4"]),
    ("平", ["ping2"]), ("小", ["xiao3"]), ("红", ["hong2", "gong1"]), ("女", ["nv3"]),
    ("绿", ["lv4", "lu4"]), ("你", ["ni3"]), ("好", ["hao3", "hao4"]), ("你好", ["ni3hao3"]),
    ("中", ["zhong1", "zhong4"]), ("国", ["guo2"]), ("中国", ["zhong1guo2"]), ("北京", ["bei3jing1"]),
    ("上海", ["shang4hai3"]), ("张伟", ["zhang1wei3"]), ("王芳", ["wang2fang1"]), ("李娜", ["li3na4"]),
]


def _record(tag, data):
    return tag + str(len(data)).encode() + b"\n" + data + b"\n"


def canonical_checksum(view, entries):
    """sha256-canonical-v1 of (surface, readings) pairs: entries by surface bytes."""
    stream = bytearray(HEADER + _record(b"V", view.encode()))
    for surface, readings in sorted(entries, key=lambda e: e[0].encode()):
        stream += _record(b"S", surface.encode()) + b"R" + str(len(readings)).encode() + b"\n"
        for reading in readings:
            stream += _record(b"r", reading.encode())
    return hashlib.sha256(stream).hexdigest()


def file_digest(path):
    """sha256-file-v1 of a file."""
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def _scalar(value):
    if value is None:
        return "null"
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, int):
        return str(value)
    return json.dumps(value, ensure_ascii=False)  # a double-quoted YAML scalar


def to_yaml(value, indent=0):
    """Block YAML of nested dicts, lists and scalars."""
    pad = " " * indent
    lines = []
    if isinstance(value, dict):
        for key, item in value.items():
            if isinstance(item, (dict, list)) and item:
                lines.append(f"{pad}{key}:")
                lines.append(to_yaml(item, indent + 2))
            else:
                lines.append(f"{pad}{key}: {'[]' if item == [] else '{}' if item == {} else _scalar(item)}")
    else:
        for item in value:
            if isinstance(item, dict) and item:
                first, *rest = to_yaml(item, indent + 2).split("\n")
                lines.append(f"{pad}- {first.lstrip()}")
                lines.extend(rest)
            else:
                lines.append(f"{pad}- {_scalar(item)}")
    return "\n".join(lines)


def writer_path(build_dir):
    return os.path.join(build_dir, "tools", "vokta-write-artifact")


def write_payload(build_dir, mode, entries, out, view="tone3"):
    """Writes a payload with the test-only writer; mode "yaml" or "indexed"."""
    with tempfile.NamedTemporaryFile("wb", suffix=".tsv", delete=False) as tsv:
        for surface, readings in entries:
            tsv.write("\t".join([surface, *readings]).encode() + b"\n")
    try:
        subprocess.run([writer_path(build_dir), mode, "--view", view, tsv.name, out], check=True)
    finally:
        os.unlink(tsv.name)


def metadata(entries, payload_path, payload_format, checksum, digest=None, view="tone3", name="zh-sample"):
    """A complete metadata record as a dict, for to_yaml."""
    payload = {"path": payload_path, "format": payload_format}
    if digest is not None:
        payload.update({"file_digest_algorithm": "sha256-file-v1", "file_digest": digest})
    payload.update({"checksum_algorithm": "sha256-canonical-v1", "checksum": checksum})
    return {
        "schema_version": 1,
        "artifact_type": "vokta.zh.reading-index",
        "artifact_name": name,
        "generator": "tools/make_sample_bundle.py",
        "payload": payload,
        "source": {"name": "vokta sample names", "version": "1", "cedict": "none"},
        "build": {"pinyin_view": view, "max_readings_per_surface": max(len(r) for _, r in entries), "entries": len(entries)},
        "query_defaults": {"max_span_chars": 8, "max_paths": 1024, "longest_match_only": False},
        "license": {"selected_license": "CC0-1.0", "references": [{"label": "LICENSE", "path": "LICENSE"}]},
    }


LICENSE_TEXT = """The sample entries of this bundle were written for the vokta project and are
dedicated to the public domain (CC0 1.0 Universal).
"""


def main():
    build_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "zh-sample")
    os.makedirs(out, exist_ok=True)
    write_payload(build_dir, "yaml", SAMPLE_ENTRIES, os.path.join(out, "payload.yaml"))
    write_payload(build_dir, "indexed", SAMPLE_ENTRIES, os.path.join(out, "payload.idx"))
    with open(os.path.join(out, "LICENSE"), "w") as f:
        f.write(LICENSE_TEXT)
    checksum = canonical_checksum("tone3", SAMPLE_ENTRIES)
    record = metadata(SAMPLE_ENTRIES, "payload.idx", "indexed", checksum, file_digest(os.path.join(out, "payload.idx")))
    with open(os.path.join(out, "metadata.yaml"), "w") as f:
        f.write(to_yaml(record) + "\n")


if __name__ == "__main__":
    main()

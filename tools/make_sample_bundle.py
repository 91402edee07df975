#!/usr/bin/env python3
"""Writes the sample bundles in examples/zh-sample and examples/ja-sample, and holds the
pieces the tests use to make bundles of their own: the canonical checksums and file
digest of a payload, a small YAML emitter, and the payload writer (the test-only
vokta-write-artifact tool).

    tools/make_sample_bundle.py [BUILD_DIR]     (default: build)
"""
import hashlib
import json
import os
import subprocess
import sys
import tempfile

HEADER = b"vokta.zh.reading-index.surface-readings/v1\n"
JA_HEADER = b"vokta.unidic.reading-index.surface-readings/v1\n"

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


# Japanese names in kanji with their kana readings, and a few words for the demo's
# sentence; the kana spellings are read as typed.
JA_SAMPLE_ENTRIES = [
    ("佐藤", ["さとう"]), ("鈴木", ["すずき"]), ("高橋", ["たかはし", "たかばし"]), ("田中", ["たなか"]),
    ("伊藤", ["いとう"]), ("渡辺", ["わたなべ", "わたべ"]), ("山本", ["やまもと"]), ("中村", ["なかむら"]),
    ("小林", ["こばやし"]), ("加藤", ["かとう"]), ("吉田", ["よしだ"]), ("山田", ["やまだ"]),
    ("佐々木", ["ささき"]), ("山口", ["やまぐち"]), ("松本", ["まつもと"]), ("井上", ["いのうえ"]),
    ("木村", ["きむら"]), ("林", ["はやし"]), ("斎藤", ["さいとう"]), ("清水", ["しみず"]),
    ("太郎", ["たろう"]), ("花子", ["はなこ"]), ("健", ["けん", "たけし"]), ("翔太", ["しょうた"]),
    ("陽菜", ["ひな", "はるな"]), ("優子", ["ゆうこ"]), ("大輔", ["だいすけ"]), ("美咲", ["みさき"]),
    ("拓也", ["たくや"]), ("愛", ["あい", "まな"]), ("直子", ["なおこ"]), ("誠", ["まこと"]),
    ("裕子", ["ゆうこ", "ひろこ"]), ("一郎", ["いちろう"]), ("恵", ["めぐみ"]), ("翔", ["しょう", "かける"]),
    ("日本", ["にほん", "にっぽん"]), ("東京", ["とうきょう"]), ("大阪", ["おおさか"]), ("京都", ["きょうと"]),
    ("昨日", ["きのう"]), ("駅", ["えき"]), ("会", ["あ"]), ("私", ["わたし"]),
]


def _record(tag, data):
    return tag + str(len(data)).encode() + b"\n" + data + b"\n"


def _canonical_stream(start, entries):
    """The canonical stream of (surface, readings) pairs: entries by surface bytes."""
    stream = bytearray(start)
    for surface, readings in sorted(entries, key=lambda e: e[0].encode()):
        stream += _record(b"S", surface.encode()) + b"R" + str(len(readings)).encode() + b"\n"
        for reading in readings:
            stream += _record(b"r", reading.encode())
    return bytes(stream)


def canonical_checksum(view, entries):
    """sha256-canonical-v1 of a Chinese payload under its view."""
    return hashlib.sha256(_canonical_stream(HEADER + _record(b"V", view.encode()), entries)).hexdigest()


def fnv1a64(data):
    h = 0xCBF29CE484222325
    for byte in data:
        h = ((h ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return f"{h:016x}"


def ja_canonical_checksum(entries, algorithm="sha256-canonical-v1"):
    """A Japanese payload's canonical checksum: "sha256-canonical-v1" or "fnv1a64-canonical-v1"."""
    stream = _canonical_stream(JA_HEADER, entries)
    return hashlib.sha256(stream).hexdigest() if algorithm == "sha256-canonical-v1" else fnv1a64(stream)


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
    """Writes a payload with the test-only writer; mode "yaml", "indexed", or one of the
    Japanese "yaml-ja", "binary-ja", "indexed-ja" (which have no view)."""
    with tempfile.NamedTemporaryFile("wb", suffix=".tsv", delete=False) as tsv:
        for surface, readings in entries:
            tsv.write("\t".join([surface, *readings]).encode() + b"\n")
    try:
        subprocess.run([writer_path(build_dir), mode, "--view", view, tsv.name, out], check=True)
    finally:
        os.unlink(tsv.name)


def _metadata(artifact_type, name, payload_path, payload_format, checksum, digest, checksum_algorithm, source,
              build):
    payload = {"path": payload_path, "format": payload_format}
    if digest is not None:
        payload.update({"file_digest_algorithm": "sha256-file-v1", "file_digest": digest})
    payload.update({"checksum_algorithm": checksum_algorithm, "checksum": checksum})
    return {
        "schema_version": 1,
        "artifact_type": artifact_type,
        "artifact_name": name,
        "generator": "tools/make_sample_bundle.py",
        "payload": payload,
        "source": {"name": "vokta sample names", "version": "1", **source},
        "build": build,
        "query_defaults": {"max_span_chars": 8, "max_paths": 1024, "longest_match_only": False},
        "license": {"selected_license": "CC0-1.0", "references": [{"label": "LICENSE", "path": "LICENSE"}]},
    }


def metadata(entries, payload_path, payload_format, checksum, digest=None, view="tone3", name="zh-sample"):
    """A complete Chinese metadata record as a dict, for to_yaml."""
    build = {"pinyin_view": view, "max_readings_per_surface": max(len(r) for _, r in entries), "entries": len(entries)}
    return _metadata("vokta.zh.reading-index", name, payload_path, payload_format, checksum, digest,
                     "sha256-canonical-v1", {"cedict": "none"}, build)


def ja_metadata(entries, payload_path, payload_format, checksum, digest=None, name="ja-sample",
                checksum_algorithm="sha256-canonical-v1", reading_field="kana"):
    """A complete Japanese metadata record as a dict, for to_yaml."""
    build = {"reading_field": reading_field, "max_readings_per_surface": max(len(r) for _, r in entries),
             "exclude_ascii_surfaces": True, "exclude_symbol_pos": True, "entries": len(entries)}
    return _metadata("vokta.unidic.reading-index", name, payload_path, payload_format, checksum, digest,
                     checksum_algorithm, {"lex_csv": "none"}, build)


LICENSE_TEXT = """The sample entries of this bundle were written for the vokta project and are
dedicated to the public domain (CC0 1.0 Universal).
"""


def write_yaml_file(path, record):
    with open(path, "w", encoding="utf-8") as f:
        f.write(to_yaml(record) + "\n")


def _sample_dir(name):
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", name)
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "LICENSE"), "w") as f:
        f.write(LICENSE_TEXT)
    return out


# The Japanese sample's payloads: file, writer mode, format name, metadata file naming it.
JA_SAMPLE_PAYLOADS = [
    ("payload.idx", "indexed-ja", "indexed", "metadata.yaml"),
    ("payload.yaml", "yaml-ja", "yaml", "metadata-yaml.yaml"),
    ("payload.bin", "binary-ja", "binary", "metadata-binary.yaml"),
]


def main():
    build_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    out = _sample_dir("zh-sample")
    write_payload(build_dir, "yaml", SAMPLE_ENTRIES, os.path.join(out, "payload.yaml"))
    write_payload(build_dir, "indexed", SAMPLE_ENTRIES, os.path.join(out, "payload.idx"))
    checksum = canonical_checksum("tone3", SAMPLE_ENTRIES)
    record = metadata(SAMPLE_ENTRIES, "payload.idx", "indexed", checksum, file_digest(os.path.join(out, "payload.idx")))
    write_yaml_file(os.path.join(out, "metadata.yaml"), record)

    out = _sample_dir("ja-sample")
    checksum = ja_canonical_checksum(JA_SAMPLE_ENTRIES)
    for payload, mode, payload_format, metadata_file in JA_SAMPLE_PAYLOADS:
        path = os.path.join(out, payload)
        write_payload(build_dir, mode, JA_SAMPLE_ENTRIES, path)
        record = ja_metadata(JA_SAMPLE_ENTRIES, payload, payload_format, checksum, file_digest(path))
        write_yaml_file(os.path.join(out, metadata_file), record)


if __name__ == "__main__":
    main()

"""Small Japanese dictionaries for the tests, written as YAML, binary or indexed payloads
and as bundles."""
import make_sample_bundle as sample
import vokta._vokta as v
from bundle_files import write_bundle_files
from zh_dictionaries import BUILD_DIR

CLASS = v.JapaneseDictionary

ENTRIES = [
    ("日本", ["にほん", "にっぽん"]), ("田中", ["たなか"]), ("佐藤", ["さとう"]), ("斎藤", ["さいとう"]),
    ("中", ["なか", "ちゅう"]), ("田", ["た", "だ"]), ("山田", ["やまだ"]), ("東京", ["とうきょう"]),
    ("𠮷田", ["よしだ"]),
]

# Format name: payload file name, writer mode.
FORMATS = {"yaml": ("payload.yaml", "yaml-ja"), "binary": ("payload.bin", "binary-ja"),
           "indexed": ("payload.idx", "indexed-ja")}


def write_payload(path, entries=ENTRIES, payload_format="yaml"):
    sample.write_payload(BUILD_DIR, FORMATS[payload_format][1], entries, str(path))
    return str(path)


def load(tmp_path, entries=ENTRIES, payload_format="yaml"):
    path = write_payload(tmp_path / FORMATS[payload_format][0], entries, payload_format)
    return CLASS.load_payload(path, payload_format)


def write_bundle(root, entries=ENTRIES, digest=True, edit=None, payload_format="yaml",
                 checksum_algorithm="sha256-canonical-v1"):
    """A bundle in `root` as zh_dictionaries.write_bundle writes it, Japanese."""
    name = FORMATS[payload_format][0]

    def record(payload):
        return sample.ja_metadata(entries, name, payload_format, sample.ja_canonical_checksum(entries, checksum_algorithm),
                                  sample.file_digest(payload) if digest else None, name="ja-test",
                                  checksum_algorithm=checksum_algorithm)

    return write_bundle_files(root, name, lambda path: write_payload(path, entries, payload_format), record, edit)

#!/usr/bin/env python3
"""Timings of ChineseDictionary, run by hand:

    VOKTA_BUILD_DIR=build python3 bench/python_zh_dictionary.py

Per-call distance and normalized_similarity on two 4-character names, a 1,000 x 1,000
_cdist_normalized_similarity, and load_bundle of a synthetic CEDICT-sized bundle
(~120,000 entries, indexed payload) with and without its file digest.
"""
import os
import random
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
build = os.path.abspath(os.environ.get("VOKTA_BUILD_DIR", os.path.join(here, "..", "build")))
sys.path.insert(0, os.path.join(build, "python"))
sys.path.insert(0, os.path.join(here, "..", "tools"))

import make_sample_bundle as sample  # noqa: E402
from vokta._vokta import ChineseDictionary  # noqa: E402

INITIALS = ["b", "p", "m", "f", "d", "t", "n", "l", "g", "k", "h", "j", "q", "x", "zh", "ch", "sh", "r", "z", "c", "s", "y", "w"]
FINALS = ["a", "o", "e", "ai", "ei", "ao", "ou", "an", "en", "ang", "eng", "ong", "i", "ia", "ie", "iao", "iu", "ian", "in", "ing", "u", "uo", "ui", "uan", "un"]


def synthetic_entries(count, rng):
    """Single characters from the CJK block with one to three syllables, then words of
    two to four of them, as CEDICT is built."""
    chars = [chr(c) for c in range(0x4E00, 0x4E00 + 12000)]
    reading = {c: sorted({rng.choice(INITIALS) + rng.choice(FINALS) + str(rng.randint(1, 5)) for _ in range(rng.choice([1, 1, 1, 2, 3]))}) for c in chars}
    entries = {c: reading[c] for c in chars}
    while len(entries) < count:
        word = "".join(rng.choice(chars) for _ in range(rng.choice([2, 2, 2, 3, 4])))
        entries.setdefault(word, ["".join(reading[c][0] for c in word)])
    return chars, sorted(entries.items())


def best_of(fn, repeat=5):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        fn()
        times.append(time.perf_counter() - start)
    return min(times)


def per_call(fn, repeat=20000):
    start = time.perf_counter()
    for _ in range(repeat):
        fn()
    return (time.perf_counter() - start) / repeat


def main():
    rng = random.Random(1)
    chars, entries = synthetic_entries(120000, rng)
    with tempfile.TemporaryDirectory() as tmp:
        payload = os.path.join(tmp, "payload.idx")
        sample.write_payload(build, "indexed", entries, payload)
        with open(os.path.join(tmp, "LICENSE"), "w") as f:
            f.write("synthetic\n")
        checksum = sample.canonical_checksum("tone3", entries)
        for digest in (None, sample.file_digest(payload)):
            record = sample.metadata(entries, "payload.idx", "indexed", checksum, digest)
            with open(os.path.join(tmp, "metadata.yaml"), "w") as f:
                f.write(sample.to_yaml(record) + "\n")
            label = "with" if digest else "without"
            print(f"load_bundle, {len(entries)} entries, {os.path.getsize(payload)} bytes, {label} file digest: "
                  f"{best_of(lambda: ChineseDictionary.load_bundle(tmp)) * 1000:.1f} ms")
        # The payload alone: what the bundle adds is the metadata, the checksum and the digest.
        print(f"load_payload of the same indexed payload: "
              f"{best_of(lambda: ChineseDictionary.load_payload(payload, 'indexed')) * 1000:.1f} ms")
        yaml_payload = os.path.join(tmp, "payload.yaml")
        sample.write_payload(build, "yaml", entries, yaml_payload)
        print(f"load_payload of it as YAML ({os.path.getsize(yaml_payload)} bytes): "
              f"{best_of(lambda: ChineseDictionary.load_payload(yaml_payload)) * 1000:.1f} ms")
        d = ChineseDictionary.load_bundle(tmp)

    readings = dict(entries)
    single = [c for c in chars if len(readings[c]) == 1]
    for a, b in (("".join(chars[:4]), "".join(chars[4:8])), ("".join(single[:4]), "".join(single[4:8]))):
        shape = "x".join(str(len(readings[c])) for c in a) + " and " + "x".join(str(len(readings[c])) for c in b)
        print(f"two 4-character names, readings per character {shape}:")
        print(f"  distance: {per_call(lambda: d.distance(a, b)) * 1e6:.2f} us/call")
        print(f"  normalized_similarity: {per_call(lambda: d.normalized_similarity(a, b)) * 1e6:.2f} us/call")

    names = ["".join(rng.choice(chars[:3000]) for _ in range(rng.randint(2, 4))) for _ in range(1000)]
    start = time.perf_counter()
    d._cdist_normalized_similarity(names, names)
    print(f"_cdist_normalized_similarity 1000 x 1000: {time.perf_counter() - start:.3f} s")


if __name__ == "__main__":
    main()

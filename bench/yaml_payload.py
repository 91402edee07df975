#!/usr/bin/env python3
"""Reading a Chinese YAML payload: vokta's typed reader against PyYAML's C loader.

    python3 bench/yaml_payload.py [BUILD_DIR]

Writes a payload of 100,000 entries (~10 MB: a surface and a list of pinyin readings
each), builds bench_yaml_payload in BUILD_DIR (default build-bench, configured with
-DVOKTA_BENCH=ON) and reads the file with it and with
yaml.load(f, Loader=yaml.CSafeLoader), each in its own process, printing the parse
times, their ratio, and each process's peak resident memory against the file size.
Then reads 10 MB documents nested as deep as the reader allows, and deeper, beside
libyaml's bare event loop over the same text (bench_yaml_payload --deep 10).
"""
import os
import random
import resource
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)

INITIALS = ["b", "p", "m", "f", "d", "t", "n", "l", "g", "k", "h", "j", "q", "x", "zh", "ch", "sh", "r", "z", "c", "s", "y", "w"]
FINALS = ["a", "o", "e", "ai", "ei", "ao", "ou", "an", "en", "ang", "eng", "ong", "i", "ia", "ie", "iao", "iu", "ian", "in", "ing", "u", "uo", "ui", "uan", "un"]


def syllable(rng):
    return rng.choice(INITIALS) + rng.choice(FINALS) + str(rng.randint(1, 5))


def write_payload(path, count, rng):
    with open(path, "w", encoding="utf-8") as f:
        f.write("schema_version: 1\npayload_type: vokta.zh.reading-index.surface-readings\n"
                "pinyin_view: tone3\nentries:\n")
        for i in range(count):
            length = rng.choice([1, 2, 2, 3, 4])
            surface = "".join(chr(0x4E00 + rng.randrange(20000)) for _ in range(length)) + str(i)
            f.write("- surface: %s\n  readings:\n" % surface)
            for _ in range(rng.choice([2, 3, 4, 5])):
                f.write("  - %s\n" % " ".join(syllable(rng) for _ in range(length)))


def pyyaml_child(path):
    import yaml
    with open(path, "rb") as f:
        text = f.read()
    start = time.perf_counter()
    doc = yaml.load(text, Loader=yaml.CSafeLoader)
    took = time.perf_counter() - start
    print(len(doc["entries"]), took, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--pyyaml":
        return pyyaml_child(sys.argv[2])
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build-bench"))
    os.makedirs(build, exist_ok=True)
    with open(os.path.join(build, "configure.log"), "w") as log:
        subprocess.run(["cmake", "-S", root, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                        "-DVOKTA_BENCH=ON", "-DVOKTA_TESTS=OFF", "-DVOKTA_PYTHON=OFF"], check=True, stdout=log)
    subprocess.run(["cmake", "--build", build, "-j8", "--target", "bench_yaml_payload"], check=True,
                   stdout=subprocess.DEVNULL)
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "payload.yaml")
        write_payload(path, 100000, random.Random(1))
        size = os.path.getsize(path)
        out = subprocess.run([os.path.join(build, "bench", "bench_yaml_payload"), path], check=True,
                             capture_output=True, text=True).stdout.split()
        ours = dict(zip(out[::2], out[1::2]))
        py = subprocess.run([sys.executable, __file__, "--pyyaml", path], check=True,
                            capture_output=True, text=True).stdout.split()
    ours_s, py_s = float(ours["parse_seconds"]), float(py[1])
    print("payload: %d entries, %.1f MB" % (int(ours["entries"]), size / 1024 / 1024))
    mib = lambda key: int(ours[key]) / 1024  # from KiB  # noqa: E731
    print("vokta typed reader : %.3f s, peak RSS %.1f MB (%.1f MB before the parse, the file held in memory)"
          % (ours_s, mib("peak_rss_kib"), mib("rss_before_parse_kib")))
    print("  entries skipped  : %.3f s, RSS growth %.2f MB (libyaml and the reader without records)"
          % (float(ours["skip_seconds"]), mib("rss_after_skip_kib") - mib("rss_before_parse_kib")))
    print("PyYAML CSafeLoader : %.3f s, peak RSS %.1f MB" % (py_s, int(py[2]) / 1024))
    print("speed-up %.1fx; vokta peak RSS / file size %.2f; RSS growth during the parse / file size %.2f"
          % (py_s / ours_s, mib("peak_rss_kib") * 1024 * 1024 / size,
             (mib("peak_rss_kib") - mib("rss_before_parse_kib")) * 1024 * 1024 / size))
    deep_mb = 10
    deep = subprocess.run([os.path.join(build, "bench", "bench_yaml_payload"), "--deep", str(deep_mb)], check=True,
                          capture_output=True, text=True).stdout
    print(deep, end="")
    per_mb = float(ours["skip_seconds"]) / (size / 1024 / 1024)
    for line in deep.splitlines()[1:]:
        name, seconds = line.split(" vokta ")[0].strip(), float(line.split(" vokta ")[1].split()[0])
        print("  %-31s %.1fx the payload's time per MB (entries skipped)" % (name, seconds / deep_mb / per_mb))

if __name__ == "__main__":
    main()

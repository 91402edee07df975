"""Checks an installed vokta package: run with the environment's python from outside the clone.

Usage: package_smoke.py ZH_SAMPLE_BUNDLE_DIR JA_SAMPLE_BUNDLE_DIR
"""
import importlib.metadata
import os
import sys

import vokta._vokta as vk


def check(ok, message):
    if not ok:
        sys.exit(f"package check failed: {message}")


module_file = os.path.realpath(vk.__file__)
prefix = os.path.realpath(sys.prefix)
check(sys.prefix != sys.base_prefix, "not running in a virtual environment")
check(module_file.startswith(prefix + os.sep), f"{module_file} is outside {prefix}")
check(vk.__version__ == "0.2.3", f"__version__ is {vk.__version__!r}")
check(importlib.metadata.version("vokta") == vk.__version__, "the distribution's version differs from __version__")
check(vk.distance("flaw", "lawn") == 2, "distance(\"flaw\", \"lawn\") is not 2")
check(len(vk.__all__) == 23 and vk.__all__[-2:] == ["JapaneseDictionary", "ChineseDictionary"],
      f"__all__ is {vk.__all__!r}")

d = vk.ChineseDictionary.load_bundle(os.path.abspath(sys.argv[1]))
check(d.distance("张伟", "章伟") == 0, "张伟 and 章伟 should read alike")
check(d.distance("张伟", "李娜") > 0, "张伟 and 李娜 should differ")
j = vk.JapaneseDictionary.load_bundle(os.path.abspath(sys.argv[2]))
check(j.distance("佐藤", "さとう") == 0, "佐藤 and さとう should read alike")
check(j.distance("佐藤", "田中") > 0, "佐藤 and 田中 should differ")
print(f"vokta {vk.__version__} on Python {sys.version.split()[0]}: {module_file}")

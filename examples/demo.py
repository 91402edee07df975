#!/usr/bin/env python3
"""Loads the sample Chinese bundle and compares a few names by how they sound.

    VOKTA_BUILD_DIR=build python3 examples/demo.py
"""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.environ.get("VOKTA_BUILD_DIR", os.path.join(here, "..", "build")), "python"))

from vokta._vokta import ChineseDictionary  # noqa: E402

d = ChineseDictionary.load_bundle(os.path.join(here, "zh-sample"))
print(f"{d.artifact_name} ({d.source_name}, pinyin view {d.pinyin_view})")

pairs = [("张伟", "章伟"), ("王芳", "汪芳"), ("李娜", "李纳"), ("刘洋", "柳杨"), ("张伟", "王芳"), ("李娜", "li3 na4")]
print(f"{'left':<8}{'right':<10}{'distance':>9}{'similarity':>12}")
for left, right in pairs:
    print(f"{left:<8}{right:<10}{d.distance(left, right):>9}{d.normalized_similarity(left, right):>12.3f}")

names = ["张伟", "王芳", "李娜", "刘洋"]
queries = ["章伟", "汪芳", "li3na4"]
print("\nbest match by sound:")
for query, row in zip(queries, d._cdist_normalized_similarity(queries, names)):
    best = max(range(len(names)), key=row.__getitem__)
    print(f"  {query} -> {names[best]} ({row[best]:.3f})")

print("\nwhere 李娜 sounds in 我的朋友李纳来了:", d._partial_ratio_alignment("李娜", "我的朋友李纳来了", 0))

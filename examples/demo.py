#!/usr/bin/env python3
"""Loads the sample Chinese and Japanese bundles and compares a few names by how they sound.

    VOKTA_BUILD_DIR=build python3 examples/demo.py
"""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.environ.get("VOKTA_BUILD_DIR", os.path.join(here, "..", "build")), "python"))

from vokta._vokta import ChineseDictionary, JapaneseDictionary  # noqa: E402


def compare(d, pairs, width, names, queries):
    """Each pair's distance and similarity, then the name each query sounds most like."""
    print(f"{'left':<{width}}{'right':<10}{'distance':>9}{'similarity':>12}")
    for left, right in pairs:
        print(f"{left:<{width}}{right:<10}{d.distance(left, right):>9}{d.normalized_similarity(left, right):>12.3f}")
    print("\nbest match by sound:")
    for query, row in zip(queries, d._cdist_normalized_similarity(queries, names)):
        best = max(range(len(names)), key=row.__getitem__)
        print(f"  {query} -> {names[best]} ({row[best]:.3f})")


d = ChineseDictionary.load_bundle(os.path.join(here, "zh-sample"))
print(f"{d.artifact_name} ({d.source_name}, pinyin view {d.pinyin_view})")
compare(d, [("张伟", "章伟"), ("王芳", "汪芳"), ("李娜", "李纳"), ("刘洋", "柳杨"), ("张伟", "王芳"), ("李娜", "li3 na4")], 8,
        ["张伟", "王芳", "李娜", "刘洋"], ["章伟", "汪芳", "li3na4"])
print("\nwhere 李娜 sounds in 我的朋友李纳来了:", d._partial_ratio_alignment("李娜", "我的朋友李纳来了", 0))

# Japanese: the sample bundle in examples/ja-sample holds the same names in three payload
# formats; kanji are read through the dictionary, kana and romaji as typed.
j = JapaneseDictionary.load_bundle(os.path.join(here, "ja-sample"))
print(f"\n{j.artifact_name} ({j.source_name}, reading field {j.reading_field})")
compare(j, [("佐藤", "さとう"), ("高橋", "タカハシ"), ("suzuki", "すずき"), ("watanabe", "わたべ"), ("佐藤", "斎藤"),
            ("裕子", "優子"), ("田中", "山田")], 10,
        ["佐藤", "斎藤", "鈴木", "高橋", "渡辺"], ["さとう", "takahasi", "ワタナベ"])
sentence = "昨日駅でサトウさんに会いました"
print(f"\nwhere 佐藤 sounds in {sentence}:", j._partial_ratio_alignment("佐藤", sentence, 0))
print("where 斎藤 sounds in it:", j._partial_ratio_alignment("斎藤", sentence, 0))

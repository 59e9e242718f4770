#!/usr/bin/env python3
"""Cuts Debian's Noto Sans CJK collection down to the characters the game's tables use.

The whole collection is 19 MB, too much for a page to download; the browser build packs this subset
instead: the Japanese, Korean, Simplified and Traditional Chinese faces (their family names kept, so
the engine picks the regional face as it does on the desktop), with every character of the
localisation tables and printable ASCII, and all layout features.
"""
import argparse
import glob
import json
import os

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

FACES = ("Noto Sans CJK JP", "Noto Sans CJK KR", "Noto Sans CJK SC", "Noto Sans CJK TC")


def table_characters(folder):
    chars = set(chr(c) for c in range(0x20, 0x7F))

    def walk(value):
        if isinstance(value, str):
            chars.update(value)
        elif isinstance(value, dict):
            for k, v in value.items():
                walk(k)
                walk(v)
        elif isinstance(value, list):
            for v in value:
                walk(v)

    for path in sorted(glob.glob(os.path.join(folder, "*.json"))):
        with open(path, encoding="utf-8") as f:
            walk(json.load(f))
    return chars


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tables", required=True, help="the folder of localisation tables")
    ap.add_argument("--font", required=True, help="NotoSansCJK-Regular.ttc")
    ap.add_argument("--out", required=True)
    a = ap.parse_args()

    unicodes = sorted(ord(c) for c in table_characters(a.tables))
    count = len(TTCollection(a.font).fonts)
    out = TTCollection()
    for index in range(count):
        font = TTFont(a.font, fontNumber=index)
        if font["name"].getDebugName(1) not in FACES:
            continue
        options = subset.Options()
        options.layout_features = ["*"]
        options.name_IDs = ["*"]
        options.notdef_outline = True
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=unicodes)
        subsetter.subset(font)
        out.fonts.append(font)
    if len(out.fonts) != len(FACES):
        raise SystemExit(f"cjk_subset: {a.font} lacks some of the faces {FACES}")
    os.makedirs(os.path.dirname(os.path.abspath(a.out)), exist_ok=True)
    temp = a.out + ".tmp"
    out.save(temp)
    os.replace(temp, a.out)
    print(f"cjk_subset: {len(unicodes)} characters, {os.path.getsize(a.out) / 1048576:.2f} MB")


if __name__ == "__main__":
    main()

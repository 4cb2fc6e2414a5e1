#!/usr/bin/env python3
"""Generates core/pinyin/pinyin_table.cpp: the syllable list and the GBK character index.

Each GBK double-byte code (lead 0x81..0xFE, trail 0x40..0xFE) is decoded to Unicode with the
C library's iconv, the same converter the program uses, and gets the first kMandarin reading
of Unihan with tone marks removed and u-umlaut written as v. A short override list fixes the
characters whose first Unihan reading is not the one a shop expects in names, and gives the
unit characters of GBK their compound readings.

Usage: gen_pinyin_table.py [--unihan Unihan_Readings.txt(.bz2)] [--out pinyin_table.cpp]
"""

import argparse
import bz2
import ctypes
import ctypes.util
import os
import sys
import unicodedata

ROWS = range(0x81, 0xFF)
COLS = range(0x40, 0xFF)

# Rows that hold punctuation, kana, pinyin letters and other non-Chinese symbols, and the last
# row of user-defined and compatibility codes: they never get a syllable.
EMPTY_ROWS = {0xA1, 0xA4, 0xA5, 0xA8, 0xA9, 0xFE}

# Characters whose first Unihan reading is not the usual one in names of goods and partners,
# and GBK's unit characters, which are read as the two-syllable unit they abbreviate.
OVERRIDES = {
    "行": "hang",
    "丂": "yu",
    "地": "di",
    "佛": "fo",
    "似": "si",
    "茄": "qie",
    "蚌": "beng",
    "泊": "bo",
    "嚼": "jiao",
    "翟": "zhai",
    "兛": "qianke",
    "兝": "fenke",
    "兞": "haoke",
    "兡": "baike",
    "兙": "shike",
    "兣": "gongli",
    "瓩": "qianwa",
    "瓧": "shiwa",
    "瓰": "fenwa",
    "瓱": "haowa",
    "瓸": "baiwa",
    "甅": "liwa",
    "嗧": "jialun",
}

# Characters the program's tests and users rely on; the run fails if any comes out otherwise.
EXPECTED = {
    "啊": "a", "中": "zhong", "国": "guo", "长": "zhang", "行": "hang", "重": "zhong",
    "乐": "le", "单": "dan", "曾": "ceng", "区": "qu", "朴": "pu", "覃": "tan", "丂": "yu",
    "鑫": "xin", "女": "nv", "略": "lve",
}


class Iconv:
    """GBK to UTF-8 through the C library's iconv."""

    def __init__(self):
        libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
        libc.iconv_open.restype = ctypes.c_void_p
        libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        libc.iconv.restype = ctypes.c_size_t
        libc.iconv.argtypes = [ctypes.c_void_p] + [ctypes.c_void_p] * 4
        self.libc = libc
        self.cd = libc.iconv_open(b"UTF-8", b"GBK")
        if self.cd in (None, ctypes.c_void_p(-1).value):
            sys.exit("iconv has no GBK converter")

    def decode(self, data):
        """The text of data, or None when iconv rejects it."""
        self.libc.iconv(self.cd, None, None, None, None)
        inbuf = ctypes.create_string_buffer(data, len(data))
        outbuf = ctypes.create_string_buffer(16)
        inptr = ctypes.c_char_p(ctypes.addressof(inbuf))
        outptr = ctypes.c_char_p(ctypes.addressof(outbuf))
        inleft = ctypes.c_size_t(len(data))
        outleft = ctypes.c_size_t(len(outbuf))
        rc = self.libc.iconv(self.cd, ctypes.byref(inptr), ctypes.byref(inleft),
                             ctypes.byref(outptr), ctypes.byref(outleft))
        if rc == ctypes.c_size_t(-1).value or inleft.value:
            return None
        return outbuf.raw[: len(outbuf) - outleft.value].decode("utf-8")


def plain_syllable(reading):
    decomposed = unicodedata.normalize("NFD", reading.lower()).replace("u\u0308", "v")
    return "".join(c for c in decomposed if not unicodedata.combining(c))


def read_unihan(path):
    opener = bz2.open if path.endswith(".bz2") else open
    readings = {}
    with opener(path, "rt", encoding="utf-8") as f:
        for line in f:
            if not line.startswith("U+"):
                continue
            code, field, value = line.rstrip("\n").split("\t", 2)
            if field == "kMandarin":
                readings[chr(int(code[2:], 16))] = plain_syllable(value.split()[0])
    return readings


def build(readings):
    """Returns (syllables, cells) where cells maps (lead, trail) to a syllable."""
    iconv = Iconv()
    cells = {}
    for lead in ROWS:
        if lead in EMPTY_ROWS:
            continue
        for trail in COLS:
            text = iconv.decode(bytes([lead, trail]))
            if text is None or len(text) != 1:
                continue
            # Compatibility ideographs read like the unified ideograph they stand for.
            char = unicodedata.normalize("NFC", text)
            syllable = OVERRIDES.get(char) or readings.get(char)
            if syllable:
                if not syllable.isascii() or not syllable.isalpha() or len(syllable) > 6:
                    sys.exit(f"unexpected reading {syllable!r} for {char}")
                cells[(lead, trail)] = syllable
    by_char = {iconv.decode(bytes(k)): v for k, v in cells.items()}
    for char, syllable in {**EXPECTED, **OVERRIDES}.items():
        if by_char.get(char) != syllable:
            sys.exit(f"{char} reads {by_char.get(char)!r}, expected {syllable!r}")
    return sorted(set(cells.values())), cells


def write_cpp(path, syllables, cells, source_note):
    number = {s: i for i, s in enumerate(syllables, 1)}
    out = [
        "// Generated by tools/pinyin/gen_pinyin_table.py; do not edit by hand.",
        f"// Source: {source_note}.",
        f"// {len(syllables)} syllables, {len(cells)} GBK codes with a syllable.",
        "",
        '#include "core/pinyin/pinyin_table.h"',
        "",
        "namespace jxc::pinyin {",
        "",
        "// clang-format off",
        f"const int kSyllableCount = {len(syllables)};",
        "",
        "const char* const kSyllables[] = {",
    ]
    line = '    ""'
    for s in syllables:
        item = f', "{s}"'
        if len(line) + len(item) > 99:
            out.append(line + ",")
            line = "   " + item[1:]
        else:
            line += item
    out.append(line + ",")
    out += ["};", "", "const std::uint16_t kCharIndex[kIndexRows * kIndexCols] = {"]
    for lead in ROWS:
        values = [str(number.get(cells.get((lead, t)), 0)) for t in COLS]
        out.append(f"    // lead 0x{lead:02X}")
        line = "   "
        for v in values:
            if len(line) + len(v) + 2 > 100:
                out.append(line)
                line = "   "
            line += f" {v},"
        out.append(line)
    out += ["};", "// clang-format on", "", "}  // namespace jxc::pinyin", ""]
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out))


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--unihan", default="/usr/share/unicode/Unihan_Readings.txt.bz2")
    parser.add_argument("--out", default=os.path.join(root, "core/pinyin/pinyin_table.cpp"))
    args = parser.parse_args()

    version = "unknown version"
    opener = bz2.open if args.unihan.endswith(".bz2") else open
    with opener(args.unihan, "rt", encoding="utf-8") as f:
        for line in f:
            if line.startswith("# Unicode version:"):
                version = "Unicode " + line.split(":", 1)[1].strip()
                break
    syllables, cells = build(read_unihan(args.unihan))
    write_cpp(args.out, syllables, cells, f"Unihan kMandarin ({version}), GBK through iconv")
    print(f"{len(syllables)} syllables, {len(cells)} non-zero cells -> {args.out}")


if __name__ == "__main__":
    main()

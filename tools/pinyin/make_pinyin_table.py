#!/usr/bin/env python3
"""Writes the table of Mandarin readings that smart matching uses, as C++ source, from the Unicode
Han database (Unihan_Readings.txt, as Debian's unicode-data package ships it, bzip2-compressed).

A character is matched by the readings of modern usage: those that kMandarin (the customary
reading), kXHC1983 and kTGHZ2013 (the two modern dictionaries, with every reading of a polyphonic
character still in use: 长 chang and zhang, 重 chong and zhong) give. kHanyuPinyin lists every
historical reading as well (格 hé, a reading nobody types for 格力), so it serves only a character
that none of the others know. Readings are kept in lower-case Latin letters without tones (ü as v,
and once more as u, as people type it). The output holds the distinct syllables once, and for each
character the numbers of its syllables.

    make_pinyin_table.py UNIHAN_READINGS OUT.cpp
"""
import bz2
import sys
import unicodedata

MODERN = {"kMandarin", "kXHC1983", "kTGHZ2013"}
HISTORICAL = "kHanyuPinyin"


def toneless(reading):
    """The reading in plain letters: tone marks dropped, ü written v."""
    out = []
    for ch in unicodedata.normalize("NFD", reading.lower()):
        if ch == "\u0308":  # the diaeresis of ü
            out[-1] = "v"
        elif unicodedata.category(ch) != "Mn":
            out.append(ch)
    word = "".join(out)
    return word if word.isascii() and word.isalpha() else None


def readings(field, value):
    if field == "kMandarin":
        return value.split()
    # "<location>:<reading>,<reading> <location>:<reading>"
    found = []
    for entry in value.split():
        found += entry.split(":", 1)[-1].split(",")
    return found


def main():
    source, target = sys.argv[1], sys.argv[2]
    opener = bz2.open if source.endswith(".bz2") else open
    modern, historical = {}, {}
    with opener(source, "rt", encoding="utf-8") as f:
        for line in f:
            if not line.startswith("U+"):
                continue
            code, field, value = line.rstrip("\n").split("\t", 2)
            if field in MODERN:
                found = modern
            elif field == HISTORICAL:
                found = historical
            else:
                continue
            cp = int(code[2:], 16)
            for r in readings(field, value):
                word = toneless(r)
                if not word:
                    continue
                syllables = found.setdefault(cp, [])
                for w in (word, word.replace("v", "u")):
                    if w not in syllables:
                        syllables.append(w)
    table = dict(historical)
    table.update(modern)
    words = sorted({w for ws in table.values() for w in ws})
    index = {w: i for i, w in enumerate(words)}
    cps = sorted(table)
    with open(target, "w", encoding="utf-8") as out:
        out.write("// Written by tools/pinyin/make_pinyin_table.py from the Unicode Han database. Do not edit.\n")
        out.write('#include "search/match/pinyin_table.h"\n\nnamespace search::pinyin {\n\n')
        out.write("namespace {\n\n")
        out.write(f"const std::array<std::string_view, {len(words)}> kSyllables = {{\n")
        for i in range(0, len(words), 10):
            out.write("    " + ", ".join(f'"{w}"' for w in words[i:i + 10]) + ",\n")
        out.write("};\n\n")
        flat, entries = [], []
        for cp in cps:
            entries.append((cp, len(flat), len(table[cp])))
            flat += [index[w] for w in table[cp]]
        out.write(f"const std::array<std::uint16_t, {len(flat)}> kReadings = {{\n")
        for i in range(0, len(flat), 20):
            out.write("    " + ", ".join(str(v) for v in flat[i:i + 20]) + ",\n")
        out.write("};\n\n")
        out.write(f"const std::array<Character, {len(entries)}> kCharacters = {{{{\n")
        for cp, first, count in entries:
            out.write(f"    {{0x{cp:X}, {first}, {count}}},\n")
        out.write("}};\n\n} // namespace\n\n")
        out.write("std::span<const std::string_view> syllables() {\n    return kSyllables;\n}\n\n")
        out.write("std::span<const std::uint16_t> readingList() {\n    return kReadings;\n}\n\n")
        out.write("std::span<const Character> characters() {\n    return kCharacters;\n}\n\n")
        out.write("} // namespace search::pinyin\n")
    print(f"{len(entries)} characters, {len(words)} syllables", file=sys.stderr)


if __name__ == "__main__":
    main()

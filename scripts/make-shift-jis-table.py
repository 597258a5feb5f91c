#!/usr/bin/env python3
"""Writes control/core/shift_jis_table.inc: the two-byte characters of code page 932, one
row of 188 UTF-16 values per lead byte (0x81-0x9F, 0xE0-0xFC) and trail byte (0x40-0x7E,
0x80-0xFC), 0 where the code page has no character. Made from Python's cp932 codec; run
it again only if the table's layout changes."""
import pathlib

LEADS = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
TRAILS = list(range(0x40, 0x7F)) + list(range(0x80, 0xFD))


def value(lead, trail):
    try:
        text = bytes([lead, trail]).decode("cp932")
    except UnicodeDecodeError:
        return 0
    return ord(text) if len(text) == 1 and ord(text) < 0x10000 else 0


def main():
    lines = ["// Made by scripts/make-shift-jis-table.py: the two-byte characters of code page 932,",
             "// one row per lead byte, one column per trail byte; 0 where there is none."]
    for lead in LEADS:
        row = [value(lead, trail) for trail in TRAILS]
        lines.append(f"// lead 0x{lead:02X}")
        for start in range(0, len(row), 12):
            lines.append(" ".join(f"0x{v:04X}," for v in row[start:start + 12]))
    out = pathlib.Path(__file__).resolve().parent.parent / "control" / "core" / "shift_jis_table.inc"
    out.write_text("\n".join(lines) + "\n", encoding="ascii")


if __name__ == "__main__":
    main()

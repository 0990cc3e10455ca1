#!/usr/bin/env python3
"""Packs PNG images into one Windows icon file (PNG-compressed entries, Windows Vista on).

    tools/png_to_ico.py OUT.ico IN.png...

app/windows/phrasecount.ico is made so from the icons the Debian build renders from
app/icon/phrasecount.svg (build/app/icon/{48,256}/phrasecount.png): the cross build has no
SVG renderer of its own.
"""
import struct
import sys


def size_of(png):
    if png[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("not a PNG")
    return struct.unpack(">II", png[16:24])


def main():
    out, pngs = sys.argv[1], [open(p, "rb").read() for p in sys.argv[2:]]
    header = struct.pack("<HHH", 0, 1, len(pngs))
    offset = 6 + 16 * len(pngs)
    entries, data = b"", b""
    for png in pngs:
        width, height = size_of(png)
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32,
                               len(png), offset + len(data))
        data += png
    with open(out, "wb") as f:
        f.write(header + entries + data)


if __name__ == "__main__":
    main()

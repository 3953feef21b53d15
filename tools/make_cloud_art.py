#!/usr/bin/env python3
"""Draws the sample pack's cloud of the screen transition (a small RGBA PNG,
content/uires/ui_2nd/com/effect/cloud.png). Deterministic: run it from the repository root to
make the committed file again."""
import math
import os
import struct
import zlib


def write_png(path, w, h, pixel):
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            r, g, b, a = (max(0, min(255, int(round(c)))) for c in pixel(x, y))
            rows += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def cloud(x, y, size=64):
    # Three soft lobes, white with a faint blue shade at the bottom.
    a = 0.0
    for cx, cy, r in ((22, 34, 16), (40, 30, 18), (32, 22, 14)):
        d = math.hypot(x - cx, y - cy)
        a = max(a, max(0.0, 1 - (d / r) ** 2))
    shade = 235 + 20 * (1 - y / size)
    return (shade, shade, 255, 255 * min(1.0, a * 1.4))


root = "content/uires/ui_2nd/com"
write_png(root + "/effect/cloud.png", 64, 64, cloud)

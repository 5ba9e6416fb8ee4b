"""Minimal PNG writing: 8-bit RGBA, one filter-0 byte per row, the image data deflated at level 9."""
import struct
import zlib


def rgba_scanlines(rows):
    """PNG scanlines from `rows`, top row first, each an iterable of (r, g, b, a) 0..255 pixels."""
    out = bytearray()
    for row in rows:
        out.append(0)
        for p in row:
            out += bytes(p)
    return bytes(out)


def encode(width, height, scanlines):
    """The PNG file of `width` x `height` pixels from filtered `scanlines` (see `rgba_scanlines`)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(scanlines), 9)) + chunk(b"IEND", b""))


def write(path, width, height, scanlines):
    with open(path, "wb") as fh:
        fh.write(encode(width, height, scanlines))

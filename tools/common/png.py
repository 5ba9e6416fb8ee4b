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


def read(path):
    """(width, height, rows) of a PNG this module wrote: 8-bit RGBA, filter 0 on every row; rows top first,
    each a list of (r, g, b, a). Any other PNG raises ValueError."""
    with open(path, "rb") as fh:
        data = fh.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, header = 8, bytearray(), None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if not header or header[2:] != (8, 6, 0, 0, 0):
        raise ValueError(path + ": not an 8-bit RGBA PNG")
    width, height = header[0], header[1]
    raw, stride, rows = zlib.decompress(bytes(idat)), 1 + width * 4, []
    for y in range(height):
        line = raw[y * stride:(y + 1) * stride]
        if line[0] != 0:
            raise ValueError(path + ": filtered rows are not read")
        rows.append([tuple(line[1 + x * 4:5 + x * 4]) for x in range(width)])
    return width, height, rows

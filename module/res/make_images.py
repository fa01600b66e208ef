#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the control's toolbox bitmap and icon and writes them as
toolbox.bmp (16 x 15, 4 bits per pixel) and orva_rfid.ico (32 x 32 and
16 x 16, 4 bits per pixel) beside this file.

The pictures show a transponder tag: a card with an antenna coil around a
chip. Each picture is a grid of palette letters, so it can be edited here.
Run it again after a change and commit the generated files with it.
"""
import os
import struct

# The 16 colours of the standard Windows palette, in their usual order.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
# Letters of the grids; '.' is the toolbox's grey background and transparent in the icon.
INDEX = {'.': 7, 'k': 0, 'g': 8, 'w': 15, 'y': 11, 'b': 4, 'c': 6, 'o': 3, 'r': 9}

TOOLBOX = [
    "................",
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kwwwwwwwwwwwwk.",
    ".kwbbbbbbbbbbwk.",
    ".kwbwwwwwwwwbwk.",
    ".kwbwbbbbbbwbwk.",
    ".kwbwbwyywbwbwk.",
    ".kwbwbwyywbwbwk.",
    ".kwbwbbbbbbwbwk.",
    ".kwbwwwwwwwwbwk.",
    ".kwbbbbbbbbbbwk.",
    ".kwwwwwwwwwwwwk.",
    ".kkkkkkkkkkkkkk.",
    "................",
]


def tag_picture(size):
    """A card filling the square with a coil of turns and a chip in its middle."""
    grid = [['.'] * size for _ in range(size)]
    top, bottom = size // 8, size - size // 8 - 1
    left, right = 0, size - 1

    def frame(l, t, r, b, ch):
        for x in range(l, r + 1):
            grid[t][x] = grid[b][x] = ch
        for y in range(t, b + 1):
            grid[y][l] = grid[y][r] = ch

    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            grid[y][x] = 'w'
    frame(left, top, right, bottom, 'k')
    turns = 3 if size >= 32 else 2
    for t in range(turns):
        inset = 2 + 2 * t
        frame(left + inset, top + inset, right - inset, bottom - inset, 'o' if size >= 32 else 'b')
    chip = size // 8
    cx, cy = size // 2, (top + bottom + 1) // 2
    for y in range(cy - chip, cy + chip):
        for x in range(cx - chip, cx + chip):
            grid[y][x] = 'k' if size >= 32 else 'y'
    if size >= 32:
        for y in range(cy - chip + 1, cy + chip - 1):
            for x in range(cx - chip + 1, cx + chip - 1):
                grid[y][x] = 'y'
    return ["".join(row) for row in grid]


def dib_bits(rows, clear=None):
    """4-bit pixels, bottom-up, rows padded to four bytes. With clear given,
    '.' takes that index instead of the grey background."""
    index = dict(INDEX)
    if clear is not None:
        index['.'] = clear
    out = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for i in range(0, len(row), 2):
            line.append(index[row[i]] << 4 | index[row[i + 1]])
        while len(line) % 4:
            line.append(0)
        out += line
    return bytes(out)


def and_mask(rows):
    """1-bit transparency mask, bottom-up, rows padded to four bytes."""
    out = bytearray()
    for row in reversed(rows):
        bits = 0
        line = bytearray()
        for i, ch in enumerate(row):
            bits = bits << 1 | (1 if ch == '.' else 0)
            if i % 8 == 7:
                line.append(bits)
                bits = 0
        while len(line) % 4:
            line.append(0)
        out += line
    return bytes(out)


def info_header(width, height, image_size):
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, 4, 0, image_size, 0, 0, 16, 0)


def palette_bytes():
    return b''.join(struct.pack('BBBB', b, g, r, 0) for (r, g, b) in PALETTE)


def write_bitmap(path, rows):
    bits = dib_bits(rows)
    body = info_header(len(rows[0]), len(rows), len(bits)) + palette_bytes() + bits
    header = struct.pack('<2sIHHI', b'BM', 14 + len(body), 0, 0, 14 + 40 + 64)
    with open(path, 'wb') as f:
        f.write(header + body)


def write_icon(path, pictures):
    images = []
    for rows in pictures:
        # Transparent pixels: mask bit set and black colour bits, so the
        # screen shows through unchanged.
        xor, mask = dib_bits(rows, clear=0), and_mask(rows)
        size = len(rows)
        # An icon image's header counts the colour bits and the mask: twice the height.
        images.append(info_header(size, 2 * size, len(xor) + len(mask)) + palette_bytes() + xor + mask)
    directory = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for rows, image in zip(pictures, images):
        size = len(rows)
        directory += struct.pack('<BBBBHHII', size, size, 16, 0, 1, 4, len(image), offset)
        offset += len(image)
    with open(path, 'wb') as f:
        f.write(directory + b''.join(images))


if __name__ == '__main__':
    here = os.path.dirname(os.path.abspath(__file__))
    assert len(TOOLBOX) == 15 and all(len(r) == 16 for r in TOOLBOX)
    write_bitmap(os.path.join(here, 'toolbox.bmp'), TOOLBOX)
    write_icon(os.path.join(here, 'orva_rfid.ico'), [tag_picture(32), tag_picture(16)])

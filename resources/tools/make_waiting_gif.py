#!/usr/bin/env python3
"""Draws the waiting animation (images/waiting.gif): twelve dots on a ring, one bright dot
running round with a fading tail, on white. Run it again after changing the drawing."""

import math
import os
import struct

SIZE = 64
FRAMES = 12
DOTS = 12
RING = 22.0
DOT = 4.6
DELAY = 8  # hundredths of a second per frame
INK = (0x39, 0x5A, 0x83)  # the theme colour
LEVELS = 32
SUPERSAMPLE = 4


def palette():
    colours = []
    for level in range(LEVELS):
        t = level / (LEVELS - 1)
        colours.append(tuple(round(255 + (ink - 255) * t) for ink in INK))
    colours += [(255, 255, 255)] * (256 - LEVELS)
    return colours


def frame(step):
    centre = (SIZE - 1) / 2.0
    dots = []
    for dot in range(DOTS):
        angle = 2 * math.pi * dot / DOTS - math.pi / 2
        age = (step - dot) % DOTS
        strength = max(0.15, 1.0 - age / (DOTS * 0.75))
        dots.append((centre + RING * math.cos(angle), centre + RING * math.sin(angle), strength))
    pixels = bytearray(SIZE * SIZE)
    for y in range(SIZE):
        for x in range(SIZE):
            ink = 0.0
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    px = x + (sx + 0.5) / SUPERSAMPLE - 0.5
                    py = y + (sy + 0.5) / SUPERSAMPLE - 0.5
                    for dx, dy, strength in dots:
                        if (px - dx) ** 2 + (py - dy) ** 2 <= DOT * DOT:
                            ink += strength
                            break
            ink /= SUPERSAMPLE * SUPERSAMPLE
            pixels[y * SIZE + x] = round(ink * (LEVELS - 1))
    return bytes(pixels)


def lzw(data, min_code_size=8):
    clear = 1 << min_code_size
    end = clear + 1
    bits = 0
    bit_count = 0
    out = bytearray()

    def emit(code, width):
        nonlocal bits, bit_count
        bits |= code << bit_count
        bit_count += width
        while bit_count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            bit_count -= 8

    def fresh():
        return {bytes([i]): i for i in range(clear)}, end + 1, min_code_size + 1

    table, next_code, width = fresh()
    emit(clear, width)
    word = bytes([data[0]])
    for value in data[1:]:
        candidate = word + bytes([value])
        if candidate in table:
            word = candidate
            continue
        emit(table[word], width)
        if next_code < 4095:
            table[candidate] = next_code
            if next_code == (1 << width):
                width += 1
            next_code += 1
        else:
            emit(clear, width)
            table, next_code, width = fresh()
        word = bytes([value])
    emit(table[word], width)
    emit(end, width)
    if bit_count:
        out.append(bits & 0xFF)
    return bytes(out)


def blocks(data):
    out = bytearray()
    for start in range(0, len(data), 255):
        chunk = data[start:start + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def main():
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", SIZE, SIZE, 0xF7, 0, 0)
    for colour in palette():
        out += bytes(colour)
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for step in range(FRAMES):
        out += b"\x21\xF9\x04\x04" + struct.pack("<H", DELAY) + b"\x00\x00"
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0)
        out += b"\x08" + blocks(lzw(frame(step)))
    out += b"\x3B"
    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "images", "waiting.gif")
    with open(target, "wb") as file:
        file.write(out)


if __name__ == "__main__":
    main()

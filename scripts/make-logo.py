#!/usr/bin/env python3
"""Draws the Orvane Plugins logo: a light grey ring, an "O", with a notch cut out at
its upper right and a small dot sitting in the notch, on a transparent background.

Writes a 40 x 40 RGBA PNG (8 bits per channel, not interlaced) with nothing but the
standard library, so it runs wherever Python does:

    python3 scripts/make-logo.py [resources/Orvane-Plugins-logo-40x40.png]
"""

import math
import struct
import sys
import zlib

SIZE = 40
SUPERSAMPLING = 8  # sub-samples per pixel along each axis, for smooth edges

CENTRE = SIZE / 2.0
OUTER_RADIUS = 17.0
INNER_RADIUS = 12.5
NOTCH_ANGLE = math.radians(-45.0)  # upper right; screen y grows downwards
NOTCH_HALF_WIDTH = math.radians(22.0)
DOT_RADIUS = 2.6

RING_COLOUR = (0xE4, 0xE4, 0xE4)
DOT_COLOUR = (0xFF, 0xFF, 0xFF)


def angle_distance(a, b):
    d = (a - b) % (2.0 * math.pi)
    return min(d, 2.0 * math.pi - d)


def in_ring(x, y):
    dx, dy = x - CENTRE, y - CENTRE
    r = math.hypot(dx, dy)
    if not INNER_RADIUS <= r <= OUTER_RADIUS:
        return False
    return angle_distance(math.atan2(dy, dx), NOTCH_ANGLE) > NOTCH_HALF_WIDTH


def in_dot(x, y):
    mid = (INNER_RADIUS + OUTER_RADIUS) / 2.0
    cx = CENTRE + mid * math.cos(NOTCH_ANGLE)
    cy = CENTRE + mid * math.sin(NOTCH_ANGLE)
    return math.hypot(x - cx, y - cy) <= DOT_RADIUS


def pixel(px, py):
    ring = dot = 0
    for sy in range(SUPERSAMPLING):
        for sx in range(SUPERSAMPLING):
            x = px + (sx + 0.5) / SUPERSAMPLING
            y = py + (sy + 0.5) / SUPERSAMPLING
            if in_dot(x, y):
                dot += 1
            elif in_ring(x, y):
                ring += 1
    covered = ring + dot
    if covered == 0:
        return (0, 0, 0, 0)
    # Colour is the coverage-weighted mix; alpha is the coverage (straight alpha).
    colour = tuple(round((ring * r + dot * d) / covered) for r, d in zip(RING_COLOUR, DOT_COLOUR))
    return colour + (round(255 * covered / SUPERSAMPLING**2),)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, rows):
    colour_type_rgba = 6
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type_rgba, 0, 0, 0)
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)  # filter 0 per row
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "resources/Orvane-Plugins-logo-40x40.png"
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    with open(out, "wb") as f:
        f.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()

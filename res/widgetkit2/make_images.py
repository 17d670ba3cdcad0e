#!/usr/bin/python3
"""Draws the widget kit's small placeholder images (icons and bubble backgrounds) as PNG files.

Run from this folder: python3 make_images.py. Pure Python (zlib only); each image is a list of
shapes, each shape a coverage test and a colour, sampled 4 x 4 per pixel for smooth edges.
"""
import math
import struct
import zlib

SS = 4


def png(path, width, height, pixels):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixels[y * width + x])

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def render(path, width, height, shapes):
    pixels = []
    for y in range(height):
        for x in range(width):
            r = g = b = a = 0.0
            for inside, colour in shapes:
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                            hits += 1
                if not hits:
                    continue
                ca = colour[3] / 255.0 * hits / (SS * SS)
                # "over" compositing
                na = ca + a * (1 - ca)
                if na > 0:
                    r = (colour[0] * ca + r * a * (1 - ca)) / na
                    g = (colour[1] * ca + g * a * (1 - ca)) / na
                    b = (colour[2] * ca + b * a * (1 - ca)) / na
                a = na
            pixels.append(bytes((int(r + 0.5), int(g + 0.5), int(b + 0.5), int(a * 255 + 0.5))))
    png(path, width, height, pixels)


def rounded_rect(x0, y0, x1, y1, radius):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
    return inside


def triangle(p, q, r):
    def sign(a, b, c):
        return (a[0] - c[0]) * (b[1] - c[1]) - (b[0] - c[0]) * (a[1] - c[1])

    def inside(x, y):
        pt = (x, y)
        d1, d2, d3 = sign(pt, p, q), sign(pt, q, r), sign(pt, r, p)
        neg = d1 < 0 or d2 < 0 or d3 < 0
        pos = d1 > 0 or d2 > 0 or d3 > 0
        return not (neg and pos)
    return inside


def segment(ax, ay, bx, by, half_width):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        px, py = ax + t * dx, ay + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= half_width ** 2
    return inside


def circle(cx, cy, radius):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def ring(cx, cy, radius, half_width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - radius) <= half_width


def union(*tests):
    return lambda x, y: any(t(x, y) for t in tests)


def bubble(path, width, height, arrow):
    """A dark rounded bubble with a small arrow on one side ("down", "up" or "left")."""
    dark = (0, 0, 0, 204)
    a = 8
    if arrow == "down":
        body = rounded_rect(0, 0, width, height - a, 8)
        tip = triangle((width / 2 - a, height - a), (width / 2 + a, height - a), (width / 2, height))
    elif arrow == "up":
        body = rounded_rect(0, a, width, height, 8)
        tip = triangle((width / 2 - a, a), (width / 2 + a, a), (width / 2, 0))
    else:
        body = rounded_rect(a, 0, width, height, 8)
        tip = triangle((a, height / 2 - a), (a, height / 2 + a), (0, height / 2))
    render(path, width, height, [(union(body, tip), dark)])


GREY = (142, 152, 180, 255)
DARK = (29, 35, 65, 255)
BLUE = (8, 148, 247, 255)
WHITE = (255, 255, 255, 255)


def cross(size, colour, path):
    m = size * 0.25
    render(path, size, size, [(union(segment(m, m, size - m, size - m, 0.9),
                                     segment(size - m, m, m, size - m, 0.9)), colour)])


def chevron(path, size, direction, colour):
    c = size / 2
    d = size * 0.22
    if direction == "left":
        shape = union(segment(c + d, c - 2 * d, c - d, c, 1.0), segment(c - d, c, c + d, c + 2 * d, 1.0))
    elif direction == "right":
        shape = union(segment(c - d, c - 2 * d, c + d, c, 1.0), segment(c + d, c, c - d, c + 2 * d, 1.0))
    else:
        shape = union(segment(c - 2 * d, c - d, c, c + d, 1.0), segment(c, c + d, c + 2 * d, c - d, 1.0))
    render(path, size, size, [(shape, colour)])


def main():
    cross(16, GREY, "close.png")
    cross(16, WHITE, "tab_close.png")
    bubble("tipDialog_down.png", 120, 80, "down")
    bubble("tipDialog.png", 120, 80, "up")
    bubble("personalMeetingNumber.png", 120, 80, "down")
    bubble("shareCodeTips.png", 120, 80, "down")
    bubble("joinZone.png", 120, 80, "down")
    bubble("beforeHost.png", 120, 80, "down")
    bubble("leftArrow.png", 120, 80, "left")
    render("buddle.png", 16, 16, [
        (ring(8, 8, 6.8, 0.7), GREY),
        (circle(8, 4.8, 1.0), GREY),
        (segment(8, 7.2, 8, 11.6, 0.9), GREY),
    ])
    render("tab_float.png", 16, 16, [
        (lambda x, y: (2 <= x <= 14 and 2 <= y <= 14) and not (3.4 <= x <= 12.6 and 3.4 <= y <= 12.6), WHITE),
        (segment(6, 10, 11, 5, 0.8), WHITE),
        (union(segment(8, 5, 11, 5, 0.8), segment(11, 5, 11, 8, 0.8)), WHITE),
    ])
    chevron("tab_side_close.png", 16, "right", WHITE)
    render("calendar.png", 16, 16, [
        (lambda x, y: (1.5 <= x <= 14.5 and 3 <= y <= 14.5) and not (2.7 <= x <= 13.3 and 6.5 <= y <= 13.3), GREY),
        (segment(5, 1.5, 5, 4.5, 0.7), GREY),
        (segment(11, 1.5, 11, 4.5, 0.7), GREY),
        (circle(5.5, 9.5, 0.9), GREY),
        (circle(8, 9.5, 0.9), GREY),
        (circle(10.5, 9.5, 0.9), GREY),
    ])
    render("clock.png", 16, 16, [
        (ring(8, 8, 6.5, 0.7), GREY),
        (segment(8, 8, 8, 4, 0.7), GREY),
        (segment(8, 8, 11, 9.5, 0.7), GREY),
    ])
    render("icon_drop_down.png", 12, 12, [(triangle((2, 4), (10, 4), (6, 9)), DARK)])
    chevron("icon-left.png", 16, "left", DARK)
    chevron("icon-right.png", 16, "right", DARK)
    render("doc.png", 40, 40, [
        (rounded_rect(7, 3, 33, 37, 3), BLUE),
        (segment(12, 13, 28, 13, 1.2), WHITE),
        (segment(12, 20, 28, 20, 1.2), WHITE),
        (segment(12, 27, 22, 27, 1.2), WHITE),
    ])


if __name__ == "__main__":
    main()

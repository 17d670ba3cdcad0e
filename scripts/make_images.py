#!/usr/bin/python3
"""Draws every picture of the client from the index res/images/pictures.txt.

The icons are glyphs of Material Design Icons (Debian: fonts-materialdesignicons-webfont, whose SVG font
carries each glyph as a path), recoloured and combined in SVG and rendered by librsvg (librsvg2-2) with cairo;
Pillow (python3-pil) writes the animated GIFs and checks the output.

  scripts/make_images.py            writes every picture under res/ (1x and @2x) and the @2x lines of the .qrc files
  scripts/make_images.py --check    renders into a temporary folder and fails when res/ differs from it,
                                    or when a .qrc names a picture that the index does not make
"""
import argparse
import concurrent.futures
import ctypes
import io
import math
import os
import random
import re
import sys
import tempfile
import xml.etree.ElementTree as ET

from PIL import Image, ImageChops

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RES = os.path.join(ROOT, "res")
INDEX = os.path.join(RES, "images", "pictures.txt")
GLYPH_FONT = "/usr/share/fonts/svg/materialdesignicons-webfont/materialdesignicons-webfont.svg"
IMAGE_SUFFIXES = (".png", ".gif")
LARGE = 250000

PALETTE = {
    "brand": "#0894F7", "text": "#1D2341", "grey": "#8E98B4", "light": "#C3C9D6", "green": "#52B53A",
    "red": "#F5222D", "orange": "#FA8C16", "purple": "#7B61FF", "teal": "#13B5B1", "white": "#FFFFFF",
    "dark": "#2B3245",
}
BRAND_HOVER, BRAND_PRESSED, DISABLED = "#39A9F8", "#0784DD", "#C9CFDC"
NEUTRALS = ("#8E98B4", "#1D2341", "#C3C9D6")


def rgb(colour):
    return tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5))


def hexof(r, g, b):
    return "#%02X%02X%02X" % (round(r), round(g), round(b))


def mix(colour, other, t):
    a, b = rgb(colour), rgb(other)
    return hexof(*(a[i] + (b[i] - a[i]) * t for i in range(3)))


def shade(colour, state):
    """The colour of one state: hover lightens, pressed darkens, checked and hover of a neutral turn brand."""
    neutral = colour.upper() in NEUTRALS
    if state == "normal":
        return colour
    if state == "disabled":
        return DISABLED
    if colour.upper() == PALETTE["brand"]:
        return BRAND_HOVER if state == "hover" else BRAND_PRESSED
    if neutral:
        return PALETTE["brand"] if state in ("hover", "checked") else BRAND_PRESSED
    return mix(colour, "#FFFFFF", 0.2) if state == "hover" else mix(colour, "#000000", 0.15)


# ---------------------------------------------------------------------------------------------- glyphs

def load_glyphs():
    text = open(GLYPH_FONT, encoding="utf-8").read()
    glyphs = {}
    for m in re.finditer(r"<glyph\s+glyph-name=\"([^\"]+)\"[^>]*?\sd=\"([^\"]*)\"", text, re.S):
        glyphs[m.group(1)] = m.group(2)
    return glyphs


GLYPHS = None


def glyph(name, x, y, size, colour, opacity=1.0):
    """One glyph scaled into the square (x, y, size); the font's em is 512 units, baseline 448 from the top."""
    d = GLYPHS[name]
    s = size / 512.0
    return ('<path fill="%s" fill-opacity="%.3f" transform="translate(%.3f %.3f) scale(%.5f %.5f) translate(0 -448)" d="%s"/>'
            % (colour, opacity, x, y, s, -s, d))


def centred_glyph(name, w, h, size, colour, opacity=1.0):
    return glyph(name, (w - size) / 2.0, (h - size) / 2.0, size, colour, opacity)


def hexagon_points(cx, cy, r, rotation=30):
    pts = []
    for i in range(6):
        a = math.radians(60 * i + rotation)
        pts.append("%.2f,%.2f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return " ".join(pts)


# ---------------------------------------------------------------------------------------------- kinds

def svg(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
            '<defs>%s</defs>%s</svg>' % (w, h, w, h, defs, body))


def gradient(gid, top, bottom, vertical=True):
    x2, y2 = ("0", "1") if vertical else ("1", "0")
    return ('<linearGradient id="%s" x1="0" y1="0" x2="%s" y2="%s"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (gid, x2, y2, top, bottom))


def kind_glyph(p, w, h, colour):
    return svg(w, h, centred_glyph(p.icon, w, h, min(w, h) * p.scale(1.0), colour))


def kind_tile(p, w, h, colour):
    s = min(w, h)
    r = s * 0.26
    top = mix(colour, "#FFFFFF", 0.18)
    body = '<rect x="0" y="0" width="%d" height="%d" rx="%.2f" fill="url(#g)"/>' % (w, h, r)
    body += centred_glyph(p.icon, w, h, s * p.scale(0.56), "#FFFFFF")
    return svg(w, h, body, gradient("g", top, colour))


def kind_disc(p, w, h, colour):
    s = min(w, h)
    body = '<circle cx="%.2f" cy="%.2f" r="%.2f" fill="url(#g)"/>' % (w / 2, h / 2, s / 2)
    body += centred_glyph(p.icon, w, h, s * p.scale(0.6), "#FFFFFF")
    return svg(w, h, body, gradient("g", mix(colour, "#FFFFFF", 0.18), colour))


def kind_ring(p, w, h, colour):
    s = min(w, h)
    line = max(1.0, s / 40.0)
    body = '<circle cx="%.2f" cy="%.2f" r="%.2f" fill="%s" fill-opacity="0.12"/>' % (w / 2, h / 2, s / 2 - line, colour)
    body += ('<circle cx="%.2f" cy="%.2f" r="%.2f" fill="none" stroke="%s" stroke-width="%.2f" stroke-dasharray="%.2f %.2f"/>'
             % (w / 2, h / 2, s / 2 - line, colour, line, s / 14, s / 28))
    body += centred_glyph(p.icon, w, h, s * p.scale(0.42), mix(colour, "#1D2341", 0.25))
    return svg(w, h, body)


def kind_badge(p, w, h, colour):
    main, extra = p.icon.split("+")
    s = min(w, h)
    body = '<circle cx="%.2f" cy="%.2f" r="%.2f" fill="url(#g)"/>' % (w / 2, h / 2, s / 2)
    body += centred_glyph(main, w, h, s * 0.56, "#FFFFFF")
    b = s * 0.46
    body += '<circle cx="%.2f" cy="%.2f" r="%.2f" fill="#FFFFFF"/>' % (w - b / 2, h - b / 2, b / 2)
    body += glyph(extra, w - b * 0.9, h - b * 0.9, b * 0.8, "#D4A106")
    return svg(w, h, body, gradient("g", mix(colour, "#FFFFFF", 0.18), colour))


def kind_avatar(p, w, h, colour):
    s = min(w, h)
    ring = p.options.get("ring") == "1"
    inset = s * 0.06 if ring else 0
    r = s / 2 - inset
    body = '<clipPath id="c"><circle cx="%.2f" cy="%.2f" r="%.2f"/></clipPath>' % (w / 2, h / 2, r)
    body += '<circle cx="%.2f" cy="%.2f" r="%.2f" fill="url(#g)"/>' % (w / 2, h / 2, r)
    # The person stands on the bottom edge of the circle, cut by it.
    g = 2 * r * 0.9
    body += '<g clip-path="url(#c)">%s</g>' % glyph(p.icon, (w - g) / 2, h / 2 - r + 2 * r * 0.2, g, "#FFFFFF", 0.95)
    if ring:
        body += ('<circle cx="%.2f" cy="%.2f" r="%.2f" fill="none" stroke="%s" stroke-width="%.2f"/>'
                 % (w / 2, h / 2, s / 2 - inset / 2, PALETTE["brand"], inset))
    return svg(w, h, body, gradient("g", mix(colour, "#FFFFFF", 0.35), colour))


def bubble_path(x0, y0, x1, y1, r, arrow, a):
    """A rounded rectangle with an arrow of size a centred on one side (or, for left/right, near the top)."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    d = ["M%.2f,%.2f" % (x0 + r, y0)]
    if arrow == "top":
        d += ["L%.2f,%.2f L%.2f,%.2f L%.2f,%.2f" % (cx - a, y0, cx, y0 - a, cx + a, y0)]
    d += ["L%.2f,%.2f Q%.2f,%.2f %.2f,%.2f" % (x1 - r, y0, x1, y0, x1, y0 + r)]
    if arrow == "right":
        d += ["L%.2f,%.2f L%.2f,%.2f L%.2f,%.2f" % (x1, cy - a, x1 + a, cy, x1, cy + a)]
    d += ["L%.2f,%.2f Q%.2f,%.2f %.2f,%.2f" % (x1, y1 - r, x1, y1, x1 - r, y1)]
    if arrow == "bottom":
        d += ["L%.2f,%.2f L%.2f,%.2f L%.2f,%.2f" % (cx + a, y1, cx, y1 + a, cx - a, y1)]
    d += ["L%.2f,%.2f Q%.2f,%.2f %.2f,%.2f" % (x0 + r, y1, x0, y1, x0, y1 - r)]
    if arrow == "left":
        d += ["L%.2f,%.2f L%.2f,%.2f L%.2f,%.2f" % (x0, cy + a, x0 - a, cy, x0, cy - a)]
    d += ["L%.2f,%.2f Q%.2f,%.2f %.2f,%.2f Z" % (x0, y0 + r, x0, y0, x0 + r, y0)]
    return " ".join(d)


def kind_bubble(p, w, h, colour):
    arrow = p.options.get("arrow", "none")
    a = max(3.0, min(w, h) * 0.1)
    x0, y0, x1, y1 = 0.5, 0.5, w - 0.5, h - 0.5
    if arrow == "top":
        y0 += a
    elif arrow == "bottom":
        y1 -= a
    elif arrow == "left":
        x0 += a
    elif arrow == "right":
        x1 -= a
    r = min(8.0, (y1 - y0) / 3)
    white = colour.upper() == "#FFFFFF"
    fill = "#FFFFFF" if white else colour
    stroke = "#E3E5EC" if white else mix(colour, "#000000", 0.2)
    body = ('<path d="%s" fill="%s" fill-opacity="%s" stroke="%s" stroke-width="1"/>'
            % (bubble_path(x0, y0, x1, y1, r, arrow, a), fill, "1" if white else "0.94", stroke))
    return svg(w, h, body)


def logo_mark(x, y, s, colour, background):
    """The product mark: three hexagons of a tiling on a rounded square, its heart left clear."""
    body = '<rect x="%.2f" y="%.2f" width="%.2f" height="%.2f" rx="%.2f" fill="%s"/>' % (x, y, s, s, s * 0.24, background)
    cx, cy, r = x + s / 2, y + s / 2, s * 0.2
    for i in range(3):
        a = math.radians(90 + 120 * i)
        hx, hy = cx + r * 1.2 * math.cos(a), cy - r * 1.2 * math.sin(a)
        body += glyph("hexagon-outline", hx - r * 1.15, hy - r * 1.15, r * 2.3, colour)
    return body


def kind_logo(p, w, h, colour):
    # "margin": a clear border, for the mark laid over QR codes, where it must hide as few modules as it can.
    m = min(w, h) * float(p.options.get("margin", "0"))
    return svg(w, h, logo_mark(m, m, min(w, h) - 2 * m, "#FFFFFF", colour))


def kind_wordmark(p, w, h, colour):
    body = logo_mark(1, 1, h - 2, "#FFFFFF", colour)
    # "Tessaly" in the CJK font the client ships with, so that the mark looks the same everywhere.
    body += ('<text x="%.1f" y="%.1f" font-family="WenQuanYi Micro Hei" font-size="%.1f" font-weight="bold" '
             'fill="%s">Tessaly</text>' % (h + 8, h * 0.76, h * 0.72, PALETTE["text"]))
    x = h + 8 + h * 3.2
    for i in range(5):
        body += '<polygon points="%s" fill="%s" fill-opacity="%.2f"/>' % (
            hexagon_points(x + 24 + i * h * 0.55, h / 2, h * 0.22), colour, 0.55 - i * 0.1)
    return svg(w, h, body)


def hex_field(w, h, r, colour, rng, low, high, stroke=None):
    """A tiling of hexagons of radius r over the whole picture, each with its own opacity."""
    out = []
    dx, dy = r * math.sqrt(3), r * 1.5
    row = 0
    y = -r
    while y < h + r:
        x = -r + (dx / 2 if row % 2 else 0)
        while x < w + r:
            o = low + (high - low) * rng.random()
            if stroke:
                out.append('<polygon points="%s" fill="none" stroke="%s" stroke-opacity="%.3f" stroke-width="%.2f"/>'
                           % (hexagon_points(x, y, r * 0.94), colour, o, stroke))
            else:
                out.append('<polygon points="%s" fill="%s" fill-opacity="%.3f"/>' % (hexagon_points(x, y, r * 0.96), colour, o))
            x += dx
        y += dy
        row += 1
    return "".join(out)


def kind_wash(p, w, h, colour):
    rng = random.Random(3)
    body = '<rect width="%d" height="%d" fill="url(#g)"/>' % (w, h)
    body += hex_field(w, h, h / 5.0, colour, rng, 0.0, 0.06)
    return svg(w, h, body, gradient("g", "#F4F8FF", "#FFFFFF"))


def kind_banner(p, w, h, colour):
    """A deep colour field for white text: the colour darkening downwards, faint hexagons and the icon large at the right."""
    rng = random.Random(11)
    body = '<rect width="%d" height="%d" fill="url(#g)"/>' % (w, h)
    body += hex_field(w, h, h / 4.0, "#FFFFFF", rng, 0.0, 0.07)
    if p.icon != "-":
        body += glyph(p.icon, w - h * 0.78, h * 0.14, h * 0.72, "#FFFFFF", 0.12)
    return svg(w, h, body, gradient("g", mix(colour, "#FFFFFF", 0.08), mix(colour, "#1D2341", 0.3)))


def kind_card(p, w, h, colour):
    rng = random.Random(5)
    body = '<rect width="%d" height="%d" rx="12" fill="#FFFFFF"/>' % (w, h)
    body += '<clipPath id="c"><rect width="%d" height="%d" rx="12"/></clipPath>' % (w, 150)
    body += '<g clip-path="url(#c)"><rect width="%d" height="150" fill="url(#g)"/>%s</g>' % (w, hex_field(w, 150, 18, colour, rng, 0.0, 0.08))
    body += '<rect x="0.5" y="0.5" width="%d" height="%d" rx="12" fill="none" stroke="#E3E5EC"/>' % (w - 1, h - 1)
    return svg(w, h, body, gradient("g", mix(colour, "#FFFFFF", 0.86), "#FFFFFF"))


def kind_scene(p, w, h, colour):
    """A busy landscape: sky, sun, hills and a tiling of many colours, so that a cut-out piece stands out."""
    rng = random.Random(int(p.options.get("seed", "7")))
    body = '<rect width="%d" height="%d" fill="url(#sky)"/>' % (w, h)
    body += '<circle cx="%d" cy="%d" r="%d" fill="#FFC46B"/>' % (w * 0.78, h * 0.2, h * 0.1)
    hues = ["#2E8B57", "#3BA55C", "#5CBF6A", "#1F6F45", "#7FCF7A"]
    for i in range(9):
        cx = w * rng.random()
        r = h * (0.25 + 0.25 * rng.random())
        body += '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s"/>' % (cx, h * 0.62 + r * 0.3, r * 1.3, r, rng.choice(hues))
    for name, x, y, s in (("pine-tree", 0.1, 0.45, 0.22), ("pine-tree", 0.16, 0.5, 0.18), ("pine-tree", 0.62, 0.48, 0.2),
                          ("flower", 0.4, 0.72, 0.08), ("leaf", 0.85, 0.7, 0.1), ("weather-partlycloudy", 0.3, 0.05, 0.2)):
        body += glyph(name, w * x, h * y, h * s, "#FFFFFF" if name.startswith("weather") else "#14532D", 0.9)
    field = '<g transform="translate(0 %.1f)">%s</g>' % (h * 0.82, hex_field(w, h * 0.2, 14, colour, rng, 0.25, 0.85))
    body += '<rect y="%.1f" width="%d" height="%.1f" fill="#1E3A8A"/>%s' % (h * 0.82, w, h * 0.18, field)
    return svg(w, h, body, gradient("sky", "#5B9BE6", "#BFE0FF"))


def kind_guide(p, w, h, colour):
    rng = random.Random(sum(map(ord, p.file)))
    body = '<rect width="%d" height="%d" fill="url(#g)"/>' % (w, h)
    body += hex_field(w, h, 46, colour, rng, 0.0, 0.07)
    # A window with the feature's icon on it, lifted by a soft shadow.
    for grow in range(6, 0, -1):  # layered rather than blurred: a blur of this size is slow to draw
        body += '<rect x="%d" y="%d" width="%d" height="%d" rx="%d" fill="#1D2341" fill-opacity="0.025"/>' % (
            w * 0.22 - grow * 4, h * 0.15 - grow * 2 + 10, w * 0.56 + grow * 8, h * 0.68 + grow * 6, 28 + grow * 4)
    body += '<rect x="%d" y="%d" width="%d" height="%d" rx="28" fill="#FFFFFF"/>' % (w * 0.22, h * 0.15, w * 0.56, h * 0.68)
    body += '<rect x="%d" y="%d" width="%d" height="36" rx="18" fill="%s" fill-opacity="0.12"/>' % (w * 0.27, h * 0.62, w * 0.46, colour)
    body += '<rect x="%d" y="%d" width="%d" height="36" rx="18" fill="%s" fill-opacity="0.08"/>' % (w * 0.27, h * 0.62 + 56, w * 0.3, colour)
    t = h * 0.3
    body += '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="url(#t)"/>' % ((w - t) / 2, h * 0.22, t, t, t * 0.26)
    body += glyph(p.icon, (w - t * 0.6) / 2, h * 0.22 + t * 0.2, t * 0.6, "#FFFFFF")
    for i in range(4):
        x, y = w * (0.12 + 0.76 * rng.random()), h * (0.1 + 0.8 * rng.random())
        body += '<polygon points="%s" fill="%s" fill-opacity="0.35"/>' % (hexagon_points(x, y, 14 + 20 * rng.random()), colour)
    defs = gradient("g", mix(colour, "#FFFFFF", 0.9), "#FFFFFF") + gradient("t", mix(colour, "#FFFFFF", 0.2), colour)
    return svg(w, h, body, defs)


def kind_shadow(p, w, h, colour):
    m = 30
    body = ('<rect x="%d" y="%d" width="%d" height="%d" rx="6" fill="%s" fill-opacity="0.32" filter="url(#b)"/>'
            % (m, m, w - 2 * m, h - 2 * m, colour))
    return svg(w, h, body, '<filter id="b" x="-1" y="-1" width="3" height="3"><feGaussianBlur stdDeviation="9"/></filter>')


def kind_steps(p, w, h, colour):
    body = '<rect x="0.5" y="0.5" width="%d" height="%d" rx="%.1f" fill="#FFFFFF" stroke="%s"/>' % (w - 1, h - 1, (h - 1) / 2, colour)
    body += centred_glyph(p.icon, w, h, h * 0.8, colour)
    return svg(w, h, body)


def kind_badgecard(p, w, h, colour):
    """The plan badge of the account card: a wide card with the plan's icon on the left. The card shows
    the plan's name and end date as text from x = 72 (of 96 high): the icon stays left of that."""
    rng = random.Random(sum(map(ord, p.file)))
    body = '<rect x="0.5" y="0.5" width="%d" height="%d" rx="12" fill="url(#g)" stroke="%s" stroke-opacity="0.35"/>' % (w - 1, h - 1, colour)
    body += '<g opacity="0.9">%s</g>' % hex_field(w, h, 16, colour, rng, 0.0, 0.08)
    t = h * 0.46
    cx = h * 0.36
    body += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (cx, h / 2, t / 2, colour)
    body += glyph(p.icon, cx - t * 0.32, h / 2 - t * 0.32, t * 0.64, "#FFFFFF")
    return svg(w, h, body, gradient("g", mix(colour, "#FFFFFF", 0.85), "#FFFFFF", vertical=False))


def spinner_frames(p, w, h, colour):
    """Twelve frames of an arc turning once round (no faint track: GIF has no half-clear pixels for it)."""
    s = min(w, h)
    line = s * 0.1
    r = s / 2 - line
    frames = []
    for i in range(12):
        a0 = i * 30
        a1 = a0 + 100
        x0, y0 = w / 2 + r * math.cos(math.radians(a0)), h / 2 + r * math.sin(math.radians(a0))
        x1, y1 = w / 2 + r * math.cos(math.radians(a1)), h / 2 + r * math.sin(math.radians(a1))
        body = ('<path d="M%.2f,%.2f A%.2f,%.2f 0 0 1 %.2f,%.2f" fill="none" stroke="%s" stroke-width="%.2f" stroke-linecap="round"/>'
                 % (x0, y0, r, r, x1, y1, colour, line))
        frames.append(svg(w, h, body))
    return frames, 70


def ai_frames(p, w, h, colour):
    """The AI entry: a tile with a wand, and sparkles that grow and fade in turn."""
    frames = []
    s = min(w, h) * 0.78
    x, y = (w - s) / 2, (h - s) / 2
    sparks = [(0.78, 0.12, 0.16), (0.9, 0.42, 0.11), (0.1, 0.2, 0.12)]
    for i in range(8):
        body = '<rect x="%.2f" y="%.2f" width="%.2f" height="%.2f" rx="%.2f" fill="url(#g)"/>' % (x, y, s, s, s * 0.26)
        lift = math.sin(i / 8.0 * 2 * math.pi) * s * 0.04
        body += glyph(p.icon, x + s * 0.2, y + s * 0.2 + lift, s * 0.6, "#FFFFFF")
        for k, (fx, fy, fs) in enumerate(sparks):
            phase = (i / 8.0 + k / 3.0) % 1.0
            grow = 0.4 + 0.6 * math.sin(phase * math.pi)
            size = w * fs * grow
            body += glyph("star", w * fx - size / 2, h * fy - size / 2 + size * 0.1, size, "#FFC46B", 0.4 + 0.6 * grow)
        frames.append(svg(w, h, body, gradient("g", mix(colour, "#FFFFFF", 0.2), colour)))
    # One sweep of the sparkles, then a rest on the first frame: an entry that is always on screen draws
    # about three frames a second instead of eight.
    return frames, [2000] + [120] * (len(frames) - 1)


KINDS = {
    "glyph": kind_glyph, "tile": kind_tile, "disc": kind_disc, "ring": kind_ring, "badge": kind_badge,
    "avatar": kind_avatar, "bubble": kind_bubble, "logo": kind_logo, "wordmark": kind_wordmark, "wash": kind_wash,
    "banner": kind_banner,
    "card": kind_card, "scene": kind_scene, "guide": kind_guide, "shadow": kind_shadow, "steps": kind_steps,
    "badgecard": kind_badgecard,
}
ANIMATIONS = {"spinner": spinner_frames, "ai": ai_frames}


# ---------------------------------------------------------------------------------------------- index

class Picture:
    def __init__(self, file, size, kind, icon, colour, state, options):
        self.file, self.kind, self.icon, self.state, self.options = file, kind, icon, state, options
        self.width, self.height = (int(v) for v in size.split("x"))
        base = PALETTE.get(colour, colour).upper()
        if not re.fullmatch(r"#[0-9A-F]{6}", base):
            raise ValueError("%s: colour %r" % (file, colour))
        self.colour = shade(base, state)

    def scale(self, default):
        return float(self.options.get("scale", default))

    def outputs(self):
        """(file, factor) for each file written."""
        if self.file.endswith((".gif", ".svg")) or "1x" in self.options:
            return [(self.file, 1)]
        stem, ext = os.path.splitext(self.file)
        return [(self.file, 1), (stem + "@2x" + ext, 2)]


def read_index(path=INDEX):
    pictures = []
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        fields = line.split()
        if len(fields) < 5:
            raise SystemExit("%s:%d: needs file, size, kind, icon and colour" % (path, number))
        file, size, kind, icon, colour = fields[:5]
        options = {}
        for extra in fields[5:]:
            key, _, value = extra.partition("=")
            options[key] = value or "1"
        if kind not in KINDS and kind not in ANIMATIONS:
            raise SystemExit("%s:%d: unknown kind %s" % (path, number, kind))
        for icon_name in icon.split("+"):
            if icon_name != "-" and icon_name not in GLYPHS:
                raise SystemExit("%s:%d: no glyph %s" % (path, number, icon_name))
        group = re.search(r"\{([^}]*)\}", file)
        variants = [("", "normal")]
        if group:
            variants = [tuple(v.split(":")) for v in group.group(1).split(",")]
        for suffix, state in variants:
            name = file[:group.start()] + suffix + file[group.end():] if group else file
            pictures.append(Picture(name, size, kind, icon, colour, state, options))
    return pictures


# ---------------------------------------------------------------------------------------------- output

class Librsvg:
    """librsvg and cairo called in-process: one program start per picture would cost more than the drawing."""

    def __init__(self):
        self.rsvg = ctypes.CDLL("librsvg-2.so.2")
        self.cairo = ctypes.CDLL("libcairo.so.2")
        self.gobject = ctypes.CDLL("libgobject-2.0.so.0")
        self.rsvg.rsvg_handle_new_from_data.restype = ctypes.c_void_p
        self.rsvg.rsvg_handle_new_from_data.argtypes = [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_void_p]
        self.rsvg.rsvg_handle_render_cairo.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.cairo.cairo_image_surface_create.restype = ctypes.c_void_p
        self.cairo.cairo_image_surface_create.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_int]
        self.cairo.cairo_create.restype = ctypes.c_void_p
        self.cairo.cairo_create.argtypes = [ctypes.c_void_p]
        self.cairo.cairo_scale.argtypes = [ctypes.c_void_p, ctypes.c_double, ctypes.c_double]
        self.cairo.cairo_destroy.argtypes = [ctypes.c_void_p]
        self.cairo.cairo_surface_flush.argtypes = [ctypes.c_void_p]
        self.cairo.cairo_surface_destroy.argtypes = [ctypes.c_void_p]
        self.cairo.cairo_image_surface_get_data.restype = ctypes.POINTER(ctypes.c_ubyte)
        self.cairo.cairo_image_surface_get_data.argtypes = [ctypes.c_void_p]
        self.cairo.cairo_image_surface_get_stride.argtypes = [ctypes.c_void_p]
        self.gobject.g_object_unref.argtypes = [ctypes.c_void_p]

    def render(self, document, width, height, factor):
        data = document.encode("utf-8")
        handle = self.rsvg.rsvg_handle_new_from_data(data, len(data), None)
        if not handle:
            raise RuntimeError("librsvg refused a picture")
        surface = self.cairo.cairo_image_surface_create(0, width, height)  # ARGB32, premultiplied
        cr = self.cairo.cairo_create(surface)
        self.cairo.cairo_scale(cr, factor, factor)
        ok = self.rsvg.rsvg_handle_render_cairo(handle, cr)
        self.cairo.cairo_surface_flush(surface)
        stride = self.cairo.cairo_image_surface_get_stride(surface)
        pixels = ctypes.string_at(self.cairo.cairo_image_surface_get_data(surface), stride * height)
        self.cairo.cairo_destroy(cr)
        self.cairo.cairo_surface_destroy(surface)
        self.gobject.g_object_unref(handle)
        if not ok:
            raise RuntimeError("librsvg could not draw a picture")
        # Cairo keeps native-endian premultiplied ARGB: bytes B, G, R, A on this machine.
        return Image.frombuffer("RGBA", (width, height), pixels, "raw", "BGRa", stride, 1).copy()


RENDERER = None


def rasterise(document, width, height, factor):
    return RENDERER.render(document, width, height, factor)


def gif_frame(image):
    """GIF keeps one transparent index: the soft edge is laid on white, what is mostly clear stays clear."""
    flat = Image.new("RGBA", image.size, (255, 255, 255, 255))
    flat.alpha_composite(image)
    rgb_image = flat.convert("RGB").quantize(colors=255, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    mask = image.getchannel("A").point(lambda a: 255 if a < 96 else 0)
    rgb_image.paste(255, mask=mask)
    return rgb_image


def draw(picture, out_root):
    written = []
    for name, factor in picture.outputs():
        path = os.path.join(out_root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        w, h = picture.width * factor, picture.height * factor
        if name.endswith(".svg"):
            # Pictures that other programs draw (the meeting engine's) stay vector.
            document = KINDS[picture.kind](picture, picture.width, picture.height, picture.colour)
            with open(path, "w", encoding="utf-8") as f:
                f.write(document + "\n")
        elif picture.kind in ANIMATIONS:
            documents, delay = ANIMATIONS[picture.kind](picture, picture.width, picture.height, picture.colour)
            frames = [gif_frame(rasterise(d, w, h, factor)) for d in documents]
            frames[0].save(path, save_all=True, append_images=frames[1:], duration=delay, loop=0,
                           transparency=255, disposal=2, optimize=False)
        else:
            document = KINDS[picture.kind](picture, picture.width, picture.height, picture.colour)
            image = rasterise(document, w, h, factor)
            if w * h >= LARGE:
                # Large pictures are soft colour fields: 256 colours keep them a quarter of the size.
                image = image.convert("RGB").quantize(colors=256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
            image.save(path, optimize=True)
        written.append(name)
    return written


def draw_all(pictures, out_root):
    names = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        for written in pool.map(lambda p: draw(p, out_root), pictures):
            names += written
    return names


# ---------------------------------------------------------------------------------------------- .qrc

def qrc_files():
    for folder, _, files in os.walk(RES):
        for f in sorted(files):
            if f.endswith(".qrc"):
                yield os.path.join(folder, f)


def qrc_images(qrc):
    """(file relative to res/, alias or None) of every picture that a .qrc names."""
    base = os.path.relpath(os.path.dirname(qrc), RES)
    for entry in ET.parse(qrc).getroot().iter("file"):
        if entry.text and entry.text.strip().endswith(IMAGE_SUFFIXES):
            yield os.path.normpath(os.path.join(base, entry.text.strip())), entry.get("alias")


def add_2x_lines(made):
    """Gives every 1x picture that a .qrc names its @2x sibling, right below it (same alias pattern)."""
    for qrc in qrc_files():
        lines = open(qrc, encoding="utf-8").read().split("\n")
        out = []
        changed = False
        for i, line in enumerate(lines):
            out.append(line)
            m = re.match(r"(\s*)<file(?: alias=\"([^\"]+)\")?>([^<]+\.png)</file>", line)
            if not m or "@2x" in m.group(3):
                continue
            stem = os.path.splitext(m.group(3))[0] + "@2x.png"
            if os.path.normpath(os.path.join(os.path.relpath(os.path.dirname(qrc), RES), stem)) not in made:
                continue
            if i + 1 < len(lines) and stem in lines[i + 1]:
                continue
            alias = ' alias="%s"' % (os.path.splitext(m.group(2))[0] + "@2x.png") if m.group(2) else ""
            out.append("%s<file%s>%s</file>" % (m.group(1), alias, stem))
            changed = True
        if changed:
            open(qrc, "w", encoding="utf-8").write("\n".join(out))


# ---------------------------------------------------------------------------------------------- check

def frames_of(path):
    image = Image.open(path)
    frames = []
    try:
        while True:
            frames.append(image.convert("RGBA"))
            image.seek(image.tell() + 1)
    except EOFError:
        pass
    return frames


def differs(a, b, tolerance=6):
    if a.endswith(".svg"):
        return None if open(a, "rb").read() == open(b, "rb").read() else "the drawing changed"
    fa, fb = frames_of(a), frames_of(b)
    if len(fa) != len(fb):
        return "frame count %d, expected %d" % (len(fa), len(fb))
    for x, y in zip(fa, fb):
        if x.size != y.size:
            return "size %s, expected %s" % (x.size, y.size)
        worst = max(high for _, high in ImageChops.difference(x, y).getextrema())
        if worst > tolerance:
            return "pixels differ by up to %d" % worst
    return None


def check(pictures):
    problems = []
    with tempfile.TemporaryDirectory() as scratch:
        made = draw_all(pictures, scratch)
        for name in made:
            committed = os.path.join(RES, name)
            if not os.path.exists(committed):
                problems.append("%s: missing (run scripts/make_images.py)" % name)
                continue
            why = differs(committed, os.path.join(scratch, name))
            if why:
                problems.append("%s: out of date, %s (run scripts/make_images.py)" % (name, why))
    made = set(os.path.normpath(n) for n in made)
    for qrc in qrc_files():
        for file, _ in qrc_images(qrc):
            if file not in made:
                problems.append("%s names %s, which res/images/pictures.txt does not make"
                                % (os.path.relpath(qrc, ROOT), file))
    for line in problems:
        print(line)
    print("%d pictures checked, %d problems" % (len(made), len(problems)))
    return 1 if problems else 0


def main():
    global GLYPHS, RENDERER
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="compare res/ with a fresh rendering")
    args = parser.parse_args()
    GLYPHS = load_glyphs()
    RENDERER = Librsvg()
    pictures = read_index()
    if args.check:
        return check(pictures)
    made = set(os.path.normpath(n) for n in draw_all(pictures, RES))
    add_2x_lines(made)
    print("%d pictures written under res/" % len(made))
    return 0


if __name__ == "__main__":
    sys.exit(main())

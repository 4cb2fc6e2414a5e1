#!/usr/bin/env python3
"""Draws the six pictures of the resource file Resuorce.dll as PNG files.

Only the standard library is used, so the pictures can be redrawn on any machine:
    python3 make_pictures.py            (writes pictures/*.png beside this script)
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 4  # supersampling per axis, for smooth rounded edges


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


class Canvas:
    def __init__(self, width, height, colour=(255, 255, 255)):
        self.w, self.h = width, height
        self.px = [[colour for _ in range(width)] for _ in range(height)]

    def blend(self, x, y, colour, alpha):
        if 0 <= x < self.w and 0 <= y < self.h and alpha > 0:
            self.px[y][x] = mix(self.px[y][x], colour, min(alpha, 1.0))

    def vertical_gradient(self, top, bottom):
        for y in range(self.h):
            c = mix(top, bottom, y / max(self.h - 1, 1))
            self.px[y] = [c] * self.w

    def shape(self, inside, colour, alpha=1.0, box=None, fill=None):
        """Paints every pixel by the share of its subsamples for which inside(x, y) holds;
        fill(x, y) may give the colour per pixel instead of one colour."""
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        step = 1.0 / SAMPLES
        for y in range(max(y0, 0), min(y1, self.h)):
            for x in range(max(x0, 0), min(x1, self.w)):
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        if inside(x + (sx + 0.5) * step, y + (sy + 0.5) * step):
                            hits += 1
                if hits:
                    c = fill(x, y) if fill else colour
                    self.blend(x, y, c, alpha * hits / SAMPLES ** 2)

    def rounded_rect(self, x0, y0, x1, y1, r, colour, alpha=1.0, fill=None,
                     top_only=False):
        def inside(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return False
            cx = min(max(x, x0 + r), x1 - r)
            cy = min(max(y, y0 + r), y1 - r)
            if top_only and y > y0 + r:
                return True
            return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
        box = (int(x0) - 1, int(y0) - 1, int(x1) + 2, int(y1) + 2)
        self.shape(inside, colour, alpha, box, fill)

    def frame(self, x0, y0, x1, y1, r, colour, width=1.0, top_only=False):
        """Outline of a rounded rectangle, drawn as the outer shape minus the inner one."""
        def inside_rect(ax0, ay0, ax1, ay1, ar, x, y):
            if not (ax0 <= x <= ax1 and ay0 <= y <= ay1):
                return False
            if top_only and y > ay0 + ar:
                return True
            cx = min(max(x, ax0 + ar), ax1 - ar)
            cy = min(max(y, ay0 + ar), ay1 - ar)
            return (x - cx) ** 2 + (y - cy) ** 2 <= ar * ar

        def inside(x, y):
            outer = inside_rect(x0, y0, x1, y1, r, x, y)
            inner = inside_rect(x0 + width, y0 + width, x1 - width,
                                y1 + (width if top_only else -width),
                                max(r - width, 0), x, y)
            return outer and not inner
        box = (int(x0) - 1, int(y0) - 1, int(x1) + 2, int(y1) + 2)
        self.shape(inside, colour, 1.0, box)

    def disc(self, cx, cy, r, colour, alpha=1.0):
        box = (int(cx - r) - 1, int(cy - r) - 1, int(cx + r) + 2, int(cy + r) + 2)
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour, alpha, box)

    def polygon(self, points, colour, alpha=1.0):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def inside(x, y):
            result = False
            j = len(points) - 1
            for i in range(len(points)):
                (xi, yi), (xj, yj) = points[i], points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    result = not result
                j = i
            return result
        box = (int(min(xs)) - 1, int(min(ys)) - 1, int(max(xs)) + 2, int(max(ys)) + 2)
        self.shape(inside, colour, alpha, box)

    def line(self, ax, ay, bx, by, width, colour, alpha=1.0):
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
            px, py = ax + t * dx, ay + t * dy
            return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2
        box = (int(min(ax, bx) - width) - 1, int(min(ay, by) - width) - 1,
               int(max(ax, bx) + width) + 2, int(max(ay, by) + width) + 2)
        self.shape(inside, colour, alpha, box)

    def png(self):
        raw = b"".join(b"\x00" + bytes(v for c in row for v in c) for row in self.px)
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def crate(c, x, y, size, front, side, top):
    """A small isometric box: the goods of a stock-keeping program."""
    s = size
    c.polygon([(x, y + s * 0.3), (x + s * 0.5, y + s * 0.55), (x + s * 0.5, y + s * 1.15),
               (x, y + s * 0.9)], front)
    c.polygon([(x + s * 0.5, y + s * 0.55), (x + s, y + s * 0.3), (x + s, y + s * 0.9),
               (x + s * 0.5, y + s * 1.15)], side)
    c.polygon([(x, y + s * 0.3), (x + s * 0.5, y + s * 0.05), (x + s, y + s * 0.3),
               (x + s * 0.5, y + s * 0.55)], top)


def splash():
    c = Canvas(480, 300)
    c.vertical_gradient(hex_rgb("#1d4f86"), hex_rgb("#0f2c4f"))
    # soft light circles in the background
    c.disc(420, 40, 120, hex_rgb("#3f7fc4"), 0.25)
    c.disc(60, 280, 90, hex_rgb("#3f7fc4"), 0.18)
    # a bar chart of rising sales
    colours = ["#f2b134", "#ed8a3a", "#4fb286", "#3fa7d6", "#f2b134"]
    heights = [50, 78, 64, 104, 132]
    for i, (h, col) in enumerate(zip(heights, colours)):
        x = 250 + i * 40
        c.rounded_rect(x, 220 - h, x + 26, 220, 4, hex_rgb(col), 0.95)
    c.line(252, 170, 292, 146, 3, hex_rgb("#ffffff"), 0.85)
    c.line(292, 146, 332, 158, 3, hex_rgb("#ffffff"), 0.85)
    c.line(332, 158, 372, 118, 3, hex_rgb("#ffffff"), 0.85)
    c.line(372, 118, 412, 86, 3, hex_rgb("#ffffff"), 0.85)
    for px, py in [(252, 170), (292, 146), (332, 158), (372, 118), (412, 86)]:
        c.disc(px, py, 5, hex_rgb("#ffffff"))
    c.rounded_rect(240, 222, 450, 225, 1.5, hex_rgb("#d8e6f5"), 0.9)
    # stacked goods on the left
    crate(c, 50, 120, 80, hex_rgb("#c8873f"), hex_rgb("#a86a2a"), hex_rgb("#e3aa62"))
    crate(c, 130, 120, 80, hex_rgb("#c8873f"), hex_rgb("#a86a2a"), hex_rgb("#e3aa62"))
    crate(c, 90, 66, 80, hex_rgb("#d6954c"), hex_rgb("#b37433"), hex_rgb("#efbb73"))
    # a gold stripe along the bottom
    c.rounded_rect(0, 284, 480, 290, 0, hex_rgb("#f2b134"))
    return c


def login():
    c = Canvas(400, 120)
    c.vertical_gradient(hex_rgb("#2f6fb3"), hex_rgb("#1c4b80"))
    c.disc(360, 10, 90, hex_rgb("#5a95d3"), 0.25)
    crate(c, 24, 22, 56, hex_rgb("#c8873f"), hex_rgb("#a86a2a"), hex_rgb("#e3aa62"))
    crate(c, 70, 36, 44, hex_rgb("#d6954c"), hex_rgb("#b37433"), hex_rgb("#efbb73"))
    for i, h in enumerate([22, 34, 28, 46]):
        x = 300 + i * 20
        c.rounded_rect(x, 100 - h, x + 13, 100, 3, hex_rgb("#f2b134" if i % 2 else "#4fb286"),
                       0.9)
    c.rounded_rect(0, 114, 400, 120, 0, hex_rgb("#f2b134"))
    return c


def tab(selected):
    c = Canvas(100, 28, hex_rgb("#eef2f7"))
    top, bottom = ("#ffffff", "#cfe0f4") if selected else ("#f6f8fb", "#dbe3ed")
    t, b = hex_rgb(top), hex_rgb(bottom)
    c.rounded_rect(1, 2 if not selected else 0, 99, 28, 6, t, top_only=True,
                   fill=lambda x, y: mix(t, b, y / 27))
    c.frame(0.5, (2 if not selected else 0) + 0.5, 99.5, 28, 6,
            hex_rgb("#3f7fc4" if selected else "#9aaec6"), 1.0, top_only=True)
    if selected:
        c.rounded_rect(6, 1, 94, 3, 1, hex_rgb("#f2b134"))
    return c


def button(pressed):
    c = Canvas(88, 30, hex_rgb("#eef2f7"))
    top, bottom = ("#c9d9ec", "#eaf1f9") if pressed else ("#fbfcfe", "#d6e2ef")
    t, b = hex_rgb(top), hex_rgb(bottom)
    c.rounded_rect(1, 1, 87, 29, 5, t, fill=lambda x, y: mix(t, b, y / 29))
    c.frame(0.5, 0.5, 87.5, 29.5, 5, hex_rgb("#5d86b5" if pressed else "#93a9c3"), 1.0)
    if not pressed:
        c.rounded_rect(4, 2, 84, 3, 1, hex_rgb("#ffffff"), 0.8)
    return c


def main():
    pictures = {
        "splash.png": splash(),
        "login.png": login(),
        "tab_up.png": tab(False),
        "tab_down.png": tab(True),
        "button_up.png": button(False),
        "button_down.png": button(True),
    }
    folder = os.path.join(HERE, "pictures")
    os.makedirs(folder, exist_ok=True)
    for name, canvas in pictures.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(canvas.png())


if __name__ == "__main__":
    main()

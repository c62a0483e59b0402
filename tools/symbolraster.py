"""A small anti-aliased rasterizer for font outlines, used by the symbol-font
checks. Needs only fontTools and numpy (Debian's python3-fonttools and
python3-numpy); writes PNG with zlib."""

import struct
import zlib

import numpy as np
from fontTools.pens.basePen import BasePen

SUPERSAMPLE = 4


class FlattenPen(BasePen):
    """Collects the contours of a glyph as polygons, curves flattened."""

    def __init__(self, glyph_set=None, steps=10):
        super().__init__(glyph_set)
        self.contours = []
        self.current = []
        self.steps = steps

    def _moveTo(self, pt):
        self.current = [pt]

    def _lineTo(self, pt):
        self.current.append(pt)

    def _curveToOne(self, p1, p2, p3):
        p0 = self.current[-1]
        for i in range(1, self.steps + 1):
            t = i / self.steps
            u = 1 - t
            self.current.append((u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0],
                                 u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1]))

    def _qCurveToOne(self, p1, p2):
        p0 = self.current[-1]
        for i in range(1, self.steps + 1):
            t = i / self.steps
            u = 1 - t
            self.current.append((u * u * p0[0] + 2 * u * t * p1[0] + t * t * p2[0],
                                 u * u * p0[1] + 2 * u * t * p1[1] + t * t * p2[1]))

    def _closePath(self):
        if len(self.current) > 2:
            self.contours.append(self.current)
        self.current = []

    _endPath = _closePath


def coverage(polygons, width, height):
    """Non-zero winding coverage (0..1) of polygons given in pixel
    coordinates (y down) over a width x height grid."""
    ss = SUPERSAMPLE
    edges = []
    for poly in polygons:
        n = len(poly)
        for i in range(n):
            x0, y0 = poly[i]
            x1, y1 = poly[(i + 1) % n]
            if y0 != y1:
                edges.append((x0 * ss, y0 * ss, x1 * ss, y1 * ss))
    cov = np.zeros((height * ss, width * ss), dtype=np.float32)
    if not edges:
        return np.zeros((height, width), dtype=np.float32)
    e = np.array(edges, dtype=np.float64)
    ymin = np.minimum(e[:, 1], e[:, 3])
    ymax = np.maximum(e[:, 1], e[:, 3])
    direction = np.where(e[:, 3] > e[:, 1], 1, -1)
    first = max(0, int(np.floor(ymin.min())))
    last = min(height * ss, int(np.ceil(ymax.max())) + 1)
    for row in range(first, last):
        yc = row + 0.5
        active = (ymin <= yc) & (ymax > yc)
        if not active.any():
            continue
        a = e[active]
        xs = a[:, 0] + (yc - a[:, 1]) * (a[:, 2] - a[:, 0]) / (a[:, 3] - a[:, 1])
        order = np.argsort(xs)
        xs = xs[order]
        dirs = direction[active][order]
        winding = np.cumsum(dirs)
        for k in range(len(xs) - 1):
            if winding[k] != 0:
                c0 = max(0, int(np.ceil(xs[k] - 0.5)))
                c1 = min(width * ss, int(np.ceil(xs[k + 1] - 0.5)))
                if c1 > c0:
                    cov[row, c0:c1] = 1.0
    return cov.reshape(height, ss, width, ss).mean(axis=(1, 3))


class Canvas:
    """An RGB image with y down; shapes are painted over it with coverage."""

    def __init__(self, width, height, background=(255, 255, 255)):
        self.width, self.height = width, height
        self.pixels = np.empty((height, width, 3), dtype=np.float32)
        self.pixels[:] = background

    def paint(self, polygons, colour, clip=None):
        if not polygons:
            return
        xs = [x for p in polygons for x, _ in p]
        ys = [y for p in polygons for _, y in p]
        x0, y0 = max(0, int(min(xs)) - 1), max(0, int(min(ys)) - 1)
        x1, y1 = min(self.width, int(max(xs)) + 2), min(self.height, int(max(ys)) + 2)
        if clip:
            x0, y0 = max(x0, int(np.floor(clip[0]))), max(y0, int(np.floor(clip[1])))
            x1, y1 = min(x1, int(np.ceil(clip[2]))), min(y1, int(np.ceil(clip[3])))
        if x1 <= x0 or y1 <= y0:
            return
        local = [[(x - x0, y - y0) for x, y in p] for p in polygons]
        cov = coverage(local, x1 - x0, y1 - y0)[:, :, None]
        region = self.pixels[y0:y1, x0:x1]
        region[:] = region * (1 - cov) + np.array(colour, dtype=np.float32) * cov

    def rect(self, x0, y0, x1, y1, colour):
        self.paint([[(x0, y0), (x1, y0), (x1, y1), (x0, y1)]], colour)

    def line(self, p, q, width, colour):
        dx, dy = q[0] - p[0], q[1] - p[1]
        length = max(1e-9, (dx * dx + dy * dy) ** 0.5)
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.paint([[(p[0] + nx, p[1] + ny), (q[0] + nx, q[1] + ny), (q[0] - nx, q[1] - ny), (p[0] - nx, p[1] - ny)]],
                   colour)

    def save_png(self, path):
        data = np.clip(self.pixels + 0.5, 0, 255).astype(np.uint8)
        raw = b"".join(b"\x00" + data[row].tobytes() for row in range(self.height))

        def chunk(tag, body):
            return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


class FontPainter:
    """Draws characters of a font onto a canvas at a pixel em size, with the
    origin on the baseline (TA_BASELINE) at an image point."""

    def __init__(self, font):
        self.font = font
        self.glyph_set = font.getGlyphSet()
        self.cmap = font.getBestCmap()
        self.upm = font["head"].unitsPerEm
        self.hmtx = font["hmtx"]

    def glyph_name(self, code):
        return self.cmap.get(code)

    def advance(self, code, em):
        name = self.glyph_name(code)
        return self.hmtx[name][0] * em / self.upm if name else 0.0

    def text_width(self, text, em):
        return sum(self.advance(ord(c), em) for c in text)

    def polygons(self, code, x, y, em):
        name = self.glyph_name(code)
        if not name:
            return []
        pen = FlattenPen(self.glyph_set)
        self.glyph_set[name].draw(pen)
        k = em / self.upm
        return [[(x + px * k, y - py * k) for px, py in c] for c in pen.contours]

    def draw(self, canvas, text, x, y, em, colour=(0, 0, 0), clip=None):
        """Draws a string; returns the x after it."""
        for ch in text:
            code = ord(ch) if isinstance(ch, str) else ch
            canvas.paint(self.polygons(code, x, y, em), colour, clip)
            x += self.advance(code, em)
        return x

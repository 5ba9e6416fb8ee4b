#!/usr/bin/env python3
"""Builds the game's pictures and their companion assets from the readable sources in src/.

    python3 tools/pictures/build.py            # rebuild everything under assets/Content/
    python3 tools/pictures/build.py --check    # only check the sources

Sources (one file per picture, see src/levels/*.pic and src/galleries/*.pic):

    picture Level_8 House          # a level: its template name and the description
    gallery 1 Sailboat unlock 2    # a gallery: id, image name, optional unlock level
    part Wall                      # a part; the lines below belong to it
      rect X Y W H | circle CX CY R | ellipse CX CY RX RY [DEG] | poly X,Y X,Y ... | path M .. L .. C .. Z
      colors #RRGGBB #RRGGBB #RRGGBB   (levels)   color #RRGGBB (galleries)
      correct N                    # index of the correct colour
      cut OtherPart ...            # holes: other parts' outlines cut out of this part's region
      start X Y                    # brush start (default: the deepest inside point of the region)
      extra-line M .. L .. C ..    # a stroke shown once the part's line is traced
      extra-paint M .. L .. C ..   # a stroke shown once the part is painted
      region off                   # a part that is only traced

Only the Python standard library is used.
"""

import math
import os
import struct
import sys
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from common import png as pngfile, templates  # noqa: E402
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(REPO, "assets", "Content")
PPU = 100  # pixels per world unit, as the painting regions use
KAPPA = 0.5522847498
MIN_REGION = 0.45
MAX_REGION = 10.0
LINE_WIDTH = 0.05
LINE_COLOUR = (0.16, 0.14, 0.18)


class SourceError(Exception):
    pass


# ---------------------------------------------------------------- outlines as cubic Béziers

def ellipse(cx, cy, rx, ry, deg=0.0):
    a = math.radians(deg)
    ca, sa = math.cos(a), math.sin(a)

    def at(x, y):
        return (cx + x * ca - y * sa, cy + x * sa + y * ca)

    k = KAPPA
    pts = [(rx, 0), (rx, k * ry), (k * rx, ry), (0, ry), (-k * rx, ry), (-rx, k * ry), (-rx, 0),
           (-rx, -k * ry), (-k * rx, -ry), (0, -ry), (k * rx, -ry), (rx, -k * ry)]
    return [at(x, y) for x, y in pts]


def line_segment(a, b):
    return [a, (a[0] + (b[0] - a[0]) / 3, a[1] + (b[1] - a[1]) / 3),
            (a[0] + 2 * (b[0] - a[0]) / 3, a[1] + 2 * (b[1] - a[1]) / 3)]


def polygon(points):
    out = []
    for i, a in enumerate(points):
        out += line_segment(a, points[(i + 1) % len(points)])
    return out


def parse_path(tokens, where):
    """SVG-like absolute M, L, C and Z. Returns (points as anchor, c1, c2, ..., closed)."""
    i, pen, start, pts, closed = 0, None, None, [], False

    def num():
        nonlocal i
        if i >= len(tokens):
            raise SourceError(f"{where}: the path ends early")
        v = float(tokens[i])
        i += 1
        return v

    while i < len(tokens):
        cmd = tokens[i]
        i += 1
        if cmd == "M":
            if pts:
                raise SourceError(f"{where}: one outline per path (a second M)")
            pen = start = (num(), num())
        elif cmd == "L":
            b = (num(), num())
            pts += line_segment(pen, b)
            pen = b
        elif cmd == "C":
            c1, c2, b = (num(), num()), (num(), num()), (num(), num())
            pts += [pen, c1, c2]
            pen = b
        elif cmd == "Z":
            closed = True
            if math.dist(pen, start) > 1e-6:
                pts += line_segment(pen, start)
            break
        else:
            raise SourceError(f"{where}: unknown path command {cmd!r}")
    if pen is None:
        raise SourceError(f"{where}: the path has no M")
    if not closed:
        pts.append(pen)
    return pts, closed


def sample(points, closed, steps=24):
    """The outline as a polyline."""
    n = len(points)
    segs = n // 3 if closed else (n - 1) // 3
    out = []
    for s in range(segs):
        p0, p1, p2 = points[3 * s], points[3 * s + 1], points[3 * s + 2]
        p3 = points[(3 * s + 3) % n]
        for k in range(steps):
            t = k / steps
            u = 1 - t
            out.append((u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                        u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1]))
    if not closed:
        out.append(points[-1])
    return out


def inside(p, poly):
    x, y = p
    c = False
    n = len(poly)
    for i in range(n):
        ax, ay = poly[i]
        bx, by = poly[(i + 1) % n]
        if (ay > y) != (by > y) and x < ax + (bx - ax) / (by - ay) * (y - ay):
            c = not c
    return c


def bbox(poly):
    xs, ys = [p[0] for p in poly], [p[1] for p in poly]
    return min(xs), min(ys), max(xs), max(ys)


def seg_dist(p, a, b):
    ax, ay, bx, by = a[0], a[1], b[0], b[1]
    dx, dy = bx - ax, by - ay
    L = dx * dx + dy * dy
    t = 0 if L == 0 else max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - ay) * dy) / L))
    return math.hypot(p[0] - ax - t * dx, p[1] - ay - t * dy)


def border_dist(p, polys):
    return min(seg_dist(p, poly[i], poly[(i + 1) % len(poly)]) for poly in polys for i in range(len(poly)))


# ---------------------------------------------------------------- sources

def hex_colour(text, where):
    t = text.lstrip("#")
    if len(t) != 6:
        raise SourceError(f"{where}: {text!r} is not #RRGGBB")
    return [round(int(t[i:i + 2], 16) / 255, 4) for i in (0, 2, 4)] + [1]


def read_source(path):
    name = os.path.basename(path)
    pic = None
    part = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0] if not raw.lstrip().startswith(("colors", "color")) else raw.strip()
            tokens = line.split()
            if not tokens:
                continue
            where = f"{name}:{number}"
            key, args = tokens[0], tokens[1:]
            if key == "picture":
                pic = {"kind": "level", "name": args[0], "title": " ".join(args[1:]), "parts": []}
            elif key == "gallery":
                unlock = None
                if "unlock" in args:
                    unlock = int(args[args.index("unlock") + 1])
                    args = args[:args.index("unlock")]
                pic = {"kind": "gallery", "id": int(args[0]), "name": f"Gallery_{args[0]}", "title": " ".join(args[1:]),
                       "unlock": unlock, "parts": []}
            elif pic is None:
                raise SourceError(f"{where}: the file must start with 'picture' or 'gallery'")
            elif key == "part":
                part = {"name": args[0], "cut": [], "extra_line": [], "extra_paint": [], "region": True,
                        "where": where, "colors": None, "correct": 0, "start": None}
                pic["parts"].append(part)
            elif part is None:
                raise SourceError(f"{where}: {key!r} outside a part")
            elif key in ("rect", "circle", "ellipse", "poly", "path"):
                v = lambda k: float(args[k])
                if key == "rect":
                    x, y, w, h = v(0), v(1), v(2), v(3)
                    part["outline"] = (polygon([(x, y), (x + w, y), (x + w, y + h), (x, y + h)]), True)
                elif key == "circle":
                    part["outline"] = (ellipse(v(0), v(1), v(2), v(2)), True)
                elif key == "ellipse":
                    part["outline"] = (ellipse(v(0), v(1), v(2), v(3), v(4) if len(args) > 4 else 0), True)
                elif key == "poly":
                    part["outline"] = (polygon([tuple(float(c) for c in a.split(",")) for a in args]), True)
                else:
                    part["outline"] = parse_path(args, where)
            elif key == "colors":
                part["colors"] = [hex_colour(a, where) for a in args]
            elif key == "color":
                part["color"] = hex_colour(args[0], where)
            elif key == "correct":
                part["correct"] = int(args[0])
            elif key == "cut":
                part["cut"] += args
            elif key == "start":
                part["start"] = (float(args[0]), float(args[1]))
            elif key in ("extra-line", "extra-paint"):
                pts, closed = parse_path(args, where)
                part["extra_line" if key == "extra-line" else "extra_paint"].append((pts, closed))
            elif key == "region":
                part["region"] = args[0] != "off"
            else:
                raise SourceError(f"{where}: unknown key {key!r}")
    if pic is None:
        raise SourceError(f"{name}: empty")
    return pic


def check_level(pic):
    names = {p["name"] for p in pic["parts"]}
    if not 3 <= len(pic["parts"]) <= 8:
        raise SourceError(f"{pic['name']}: {len(pic['parts'])} parts; a level has 3 to 8")
    for part in pic["parts"]:
        where = f"{pic['name']} part {part['name']}"
        if "outline" not in part:
            raise SourceError(f"{where}: no outline")
        pts, closed = part["outline"]
        if part["region"] and not closed:
            raise SourceError(f"{where}: a painting region needs a closed outline")
        if not part["colors"] or len(part["colors"]) < 3:
            raise SourceError(f"{where}: three colours are needed")
        if not 0 <= part["correct"] < len(part["colors"]):
            raise SourceError(f"{where}: correct index {part['correct']} is not one of its colours")
        for other in part["cut"]:
            if other not in names or other == part["name"]:
                raise SourceError(f"{where}: cut names no other part: {other!r}")
        poly = sample(pts, closed)
        part["poly"] = poly
        x0, y0, x1, y1 = bbox(poly)
        if not part["region"]:
            continue
        if min(x1 - x0, y1 - y0) < MIN_REGION or max(x1 - x0, y1 - y0) > MAX_REGION:
            raise SourceError(f"{where}: region {x1 - x0:.2f} x {y1 - y0:.2f}; each side must be "
                              f"{MIN_REGION} to {MAX_REGION} units")
    by_name = {p["name"]: p for p in pic["parts"]}
    for part in pic["parts"]:
        if not part["region"]:
            continue
        holes = [by_name[n]["poly"] for n in part["cut"]]
        part["holes"] = holes
        where = f"{pic['name']} part {part['name']}"
        in_region = lambda p: inside(p, part["poly"]) and not any(inside(p, h) for h in holes)
        # The grid of required points: 0.2 units apart, as the region generator lays it.
        x0, y0, x1, y1 = bbox(part["poly"])
        grid = []
        gx = math.floor(x0 * 5) / 5
        while gx <= x1:
            gy = math.floor(y0 * 5) / 5
            while gy <= y1:
                if in_region((gx, gy)):
                    grid.append((gx, gy))
                gy += 0.2
            gx += 0.2
        if len(grid) < 3:
            raise SourceError(f"{where}: the region is too thin to paint ({len(grid)} grid points)")
        part["grid"] = grid
        if part["start"] is None:
            part["start"] = max(grid, key=lambda p: border_dist(p, [part["poly"]] + holes))
        elif not in_region(part["start"]):
            raise SourceError(f"{where}: start {part['start']} is not inside the region")


def check_gallery(pic):
    for part in pic["parts"]:
        where = f"{pic['name']} part {part['name']}"
        if "outline" not in part or not part["outline"][1]:
            raise SourceError(f"{where}: a gallery part needs a closed outline")
        if "color" not in part:
            raise SourceError(f"{where}: no color")
        part["poly"] = sample(*part["outline"])


# ---------------------------------------------------------------- raster images

class Image:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def blend(self, x, y, colour, cover):
        if cover <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        a = colour[3] * min(1.0, cover)
        p = self.px[y * self.w + x]
        out_a = a + p[3] * (1 - a)
        for c in range(3):
            p[c] = (colour[c] * a + p[c] * p[3] * (1 - a)) / out_a if out_a > 0 else 0
        p[3] = out_a

    def fill(self, polys, colour, to_px, sub=4):
        """Fills the first polygon minus the others (holes), each by the even-odd rule, anti-aliased by
        sub-rows: the rule the painting regions use."""
        shapes = []
        for poly in polys:
            q = [to_px(p) for p in poly]
            shapes.append([(q[i], q[(i + 1) % len(q)]) for i in range(len(q)) if q[i][1] != q[(i + 1) % len(q)][1]])

        def spans(edges, sy):
            xs = sorted(a[0] + (sy - a[1]) * (b[0] - a[0]) / (b[1] - a[1]) for a, b in edges if (a[1] > sy) != (b[1] > sy))
            return [(xs[k], xs[k + 1]) for k in range(0, len(xs) - 1, 2)]

        def subtract(base, cuts):
            for cl, cr in cuts:
                out = []
                for l, r in base:
                    if cr <= l or cl >= r:
                        out.append((l, r))
                        continue
                    if cl > l:
                        out.append((l, cl))
                    if cr < r:
                        out.append((cr, r))
                base = out
            return base

        for y in range(self.h):
            row = [0.0] * (self.w + 1)
            for s in range(sub):
                sy = y + (s + 0.5) / sub
                cover = spans(shapes[0], sy)
                for hole in shapes[1:]:
                    cover = subtract(cover, spans(hole, sy))
                for l, r in cover:
                    l, r = max(0.0, l), min(float(self.w), r)
                    if r <= l:
                        continue
                    li, ri = int(l), int(r)
                    if li == ri:
                        row[li] += (r - l) / sub
                        continue
                    row[li] += (li + 1 - l) / sub
                    for x in range(li + 1, ri):
                        row[x] += 1 / sub
                    if ri < self.w:
                        row[ri] += (r - ri) / sub
            for x in range(self.w):
                if row[x] > 0:
                    self.blend(x, y, colour, row[x])

    def stroke(self, line, colour, width_px, to_px, closed=False):
        q = [to_px(p) for p in line]
        segs = [(q[i], q[i + 1]) for i in range(len(q) - 1)] + ([(q[-1], q[0])] if closed else [])
        r = width_px / 2
        best = {}
        for a, b in segs:
            x0, x1 = int(min(a[0], b[0]) - r - 1), int(max(a[0], b[0]) + r + 2)
            y0, y1 = int(min(a[1], b[1]) - r - 1), int(max(a[1], b[1]) + r + 2)
            for y in range(max(0, y0), min(self.h, y1)):
                for x in range(max(0, x0), min(self.w, x1)):
                    d = seg_dist((x + 0.5, y + 0.5), a, b)
                    c = max(0.0, min(1.0, r + 0.5 - d))
                    if c > best.get((x, y), 0):
                        best[(x, y)] = c
        for (x, y), c in best.items():
            self.blend(x, y, colour, c)

    def png(self, path):
        to_byte = lambda v: max(0, min(255, round(v * 255)))
        # PNG rows run top-down; ours bottom-up.
        rows = ([tuple(to_byte(v) for v in self.px[y * self.w + x]) for x in range(self.w)]
                for y in range(self.h - 1, -1, -1))
        pngfile.write(path, self.w, self.h, pngfile.rgba_scanlines(rows))


def picture_image(polys_colours, lines, size, bounds, margin=0.08):
    x0, y0, x1, y1 = bounds
    scale = (1 - 2 * margin) * size / max(x1 - x0, y1 - y0)
    ox = size / 2 - (x0 + x1) / 2 * scale
    oy = size / 2 - (y0 + y1) / 2 * scale
    to_px = lambda p: (p[0] * scale + ox, p[1] * scale + oy)
    img = Image(size, size)
    for polys, colour in polys_colours:
        img.fill(polys, colour, to_px)
    for line, closed in lines:
        img.stroke(line, LINE_COLOUR + (1,), max(1.5, LINE_WIDTH * 2 * scale), to_px, closed)
    return img


# ---------------------------------------------------------------- output

class Catalogue:
    def __init__(self):
        self.entries = []

    def add(self, address, type_, file, **extra):
        e = {"address": address, "type": type_, "file": file}
        e.update(extra)
        self.entries.append(e)


write_json = templates.write_json


def r4(v):
    return round(v, 4)


# Vertex spacing of the outlines and sample step of the strokes: fine enough for smooth curves at the
# sizes we draw, coarse enough that a level is built quickly (the region raster tests every edge).
VERTEX_SPACING = 0.1
STROKE_DELTA = 0.02


def path_field(points, closed):
    return {"path": {"points": [[r4(x), r4(y), 0] for x, y in points], "closed": closed},
            "vertexSpacing": VERTEX_SPACING}


def level_template(pic):
    children = []
    by_name = {p["name"]: p for p in pic["parts"]}
    for part in pic["parts"]:
        pts, closed = part["outline"]
        kids = []
        if part["region"]:
            sx, sy = part["start"]
            kids.append({"name": "BrushStart", "transform": {"position": [r4(sx), r4(sy), 0]}})
        refs_line, refs_paint = [], []
        for kind, refs in (("extra_line", refs_line), ("extra_paint", refs_paint)):
            for i, (epts, eclosed) in enumerate(part[kind], 1):
                nm = ("ExtraLine_" if kind == "extra_line" else "ExtraPaint_") + str(i)
                kids.append({"name": nm, "components": [
                    {"type": "PathComponent", "fields": path_field(epts, eclosed)},
                    {"type": "MeshFromPath", "fields": {"width": LINE_WIDTH, "roundedCap": True, "delta": STROKE_DELTA}}]})
                refs.append({"$ref": part["name"] + "/" + nm})
        fields = {"Colors": part["colors"], "CorrectIndex": part["correct"], "CreatePaintRegion": part["region"],
                  "ExcludeParts": [{"$ref": c, "component": "PathComponent"} for c in part["cut"]],
                  "ExtraLine": refs_line, "ExtraPaint": refs_paint}
        if part["region"]:
            fields["StartPainting"] = {"$ref": part["name"] + "/BrushStart", "component": "Transform"}
        children.append({"name": part["name"], "components": [
            {"type": "PathComponent", "fields": path_field(pts, closed)},
            {"type": "MeshFromPath", "fields": {"width": LINE_WIDTH, "roundedCap": True, "delta": STROKE_DELTA}},
            {"type": "LevelPart", "fields": fields}], "children": kids})
        assert all(c in by_name for c in part["cut"])
    return {"name": pic["name"], "components": [{"type": "Level"}], "children": children}


def build_level(pic, cat, sprites_dir):
    name = pic["name"]
    write_json(os.path.join(OUT, "Levels", name + ".json"), level_template(pic))
    cat.add(name, "GameObject", f"Levels/{name}.json")
    everything = [p for part in pic["parts"] for p in part["poly"]]
    bounds = bbox(everything)
    fills = [([part["poly"]] + part.get("holes", []), part["colors"][part["correct"]])
             for part in pic["parts"] if part["region"]]
    lines = [(part["poly"], part["outline"][1]) for part in pic["parts"]]
    lines += [(sample(*e), e[1]) for part in pic["parts"] for e in part["extra_line"] + part["extra_paint"]]
    icon = picture_image(fills, lines, 128, bounds)
    icon.png(os.path.join(sprites_dir, name + ".icon.png"))
    cat.add(name + ".icon", "Sprite", f"Sprites/{name}.icon.png")
    # The emoji: the picture's main colour as a round badge with a smile.
    main = fills[0][1]
    img = Image(64, 64)
    to = lambda p: (p[0] * 28 + 32, p[1] * 28 + 32)
    img.fill([sample(ellipse(0, 0, 1, 1), True)], tuple(main[:3]) + (1,), to)
    img.stroke(sample(ellipse(0, 0, 1, 1), True), LINE_COLOUR + (1,), 2.5, to, True)
    img.fill([sample(ellipse(-0.35, 0.25, 0.12, 0.18), True)], LINE_COLOUR + (1,), to)
    img.fill([sample(ellipse(0.35, 0.25, 0.12, 0.18), True)], LINE_COLOUR + (1,), to)
    smile = sample(parse_path("M -0.5 -0.2 C -0.3 -0.65 0.3 -0.65 0.5 -0.2".split(), "emoji")[0], False)
    img.stroke(smile, LINE_COLOUR + (1,), 3, to)
    img.png(os.path.join(sprites_dir, name + ".emoji.png"))
    cat.add(name + ".emoji", "Sprite", f"Sprites/{name}.emoji.png")
    return icon, fills, lines, bounds


def build_gallery(pic, cat, sprites_dir):
    name = pic["name"]
    parts_nodes, thumb_nodes = [], []
    everything = [p for part in pic["parts"] for p in part["poly"]]
    gx0, gy0, gx1, gy1 = bbox(everything)
    thumb = 200.0
    tscale = thumb / max(gx1 - gx0, gy1 - gy0)
    for idx, part in enumerate(pic["parts"]):
        x0, y0, x1, y1 = bbox(part["poly"])
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        w, h = max(1, math.ceil((x1 - x0) * PPU) + 4), max(1, math.ceil((y1 - y0) * PPU) + 4)
        to_px = lambda p: ((p[0] - cx) * PPU + w / 2, (p[1] - cy) * PPU + h / 2)
        img = Image(w, h)
        img.fill([part["poly"]], part["color"], to_px, sub=2)
        img.stroke(part["poly"], LINE_COLOUR + (1,), 4, to_px, True)
        address = f"{name}.{part['name']}"
        img.png(os.path.join(sprites_dir, address + ".png"))
        cat.add(address, "Sprite", f"Sprites/{address}.png")
        # Required points about 1.2 units apart, in the part's own space; one at least.
        pts = []
        step = 1.2
        yy = y0 + step / 2
        while yy < y1:
            xx = x0 + step / 2
            while xx < x1:
                if inside((xx, yy), part["poly"]):
                    pts.append([r4(xx - cx), r4(yy - cy)])
                xx += step
            yy += step
        if not pts:
            pts.append([0.0, 0.0])
        parts_nodes.append({"name": part["name"], "transform": {"position": [r4(cx), r4(cy), 0]}, "components": [
            {"type": "SpriteRenderer"}, {"type": "SpriteMask"},
            {"type": "SpriteFromAddress", "fields": {"address": address}},
            {"type": "GalleryPart", "fields": {"Color": part["color"], "RequiredPoints": pts,
                                                "PaintingPointRadius": 50}}]})
        thumb_nodes.append({"name": part["name"], "components": [
            {"type": "RectTransform", "fields": {
                "sizeDelta": [r4((x1 - x0) * tscale), r4((y1 - y0) * tscale)],
                "anchoredPosition": [r4((cx - (gx0 + gx1) / 2) * tscale), r4((cy - (gy0 + gy1) / 2) * tscale)]}},
            {"type": "Image", "fields": {"sprite": address, "color": [1, 1, 1, 0]}}]})
    # The outlines of every part, drawn above the parts so the picture shows before it is painted.
    w, h = math.ceil((gx1 - gx0) * PPU) + 8, math.ceil((gy1 - gy0) * PPU) + 8
    ccx, ccy = (gx0 + gx1) / 2, (gy0 + gy1) / 2
    to_px = lambda p: ((p[0] - ccx) * PPU + w / 2, (p[1] - ccy) * PPU + h / 2)
    lines = Image(w, h)
    for part in pic["parts"]:
        lines.stroke(part["poly"], LINE_COLOUR + (1,), 4, to_px, True)
    lines.png(os.path.join(sprites_dir, name + ".lines.png"))
    cat.add(name + ".lines", "Sprite", f"Sprites/{name}.lines.png")
    tpl = {"name": name, "components": [{"type": "Gallery", "fields": {
        "PaintingRegionsContainer": {"$ref": "Parts", "component": "Transform"}}}],
        "children": [{"name": "Parts", "children": parts_nodes},
                     {"name": "Lines", "transform": {"position": [r4(ccx), r4(ccy), 99]}, "components": [
                         {"type": "SpriteRenderer"},
                         {"type": "SpriteFromAddress", "fields": {"address": name + ".lines", "sortingOrder": 100}}]}]}
    write_json(os.path.join(OUT, "Galleries", name + ".json"), tpl)
    cat.add(name, "GameObject", f"Galleries/{name}.json")
    # The thumbnail: the finished picture in a 200-pixel square, its part images shown by saved progress.
    thumb_img = picture_image([([p["poly"]], p["color"]) for p in pic["parts"]],
                              [(p["poly"], True) for p in pic["parts"]], 200, (gx0, gy0, gx1, gy1), 0.0)
    thumb_img.png(os.path.join(sprites_dir, f"GalleryImage_{pic['id']}.png"))
    cat.add(f"GalleryImage_{pic['id']}.preview", "Sprite", f"Sprites/GalleryImage_{pic['id']}.png")
    image_tpl = {"name": f"GalleryImage_{pic['id']}", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [thumb, thumb]}},
        {"type": "GalleryImageView", "fields": {"PaintingRegionsContainer": {"$ref": "Regions", "component": "Transform"}}}],
        "children": [
            {"name": "Outline", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [thumb, thumb]}},
                                               {"type": "Image", "fields": {"sprite": name + ".lines",
                                                                            "color": [1, 1, 1, 0.35]}}]},
            {"name": "Regions", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [thumb, thumb]}}],
             "children": thumb_nodes}]}
    write_json(os.path.join(OUT, "Galleries", f"GalleryImage_{pic['id']}.json"), image_tpl)
    cat.add(f"GalleryImage_{pic['id']}", "GameObject", f"Galleries/GalleryImage_{pic['id']}.json")


def build_brushes(cat, sprites_dir):
    # (item image address, body colour, tip colour)
    brushes = [("Icon_Brush_1", "#E76F51", "#264653"), ("Icon_Brush_2", "#3A86FF", "#1D3557"),
               ("Icon_Brush_3", "#FFBE0B", "#FB5607"), ("Icon_Brush_4", "#8ECAE6", "#219EBC"),
               ("Icon_Brush_5", "#CDB4DB", "#FFAFCC"), ("Icon_Brush_6", "#06D6A0", "#EF476F")]
    handle = [(-0.12, -1.6), (0.12, -1.6), (0.16, 0.2), (-0.16, 0.2)]
    ferrule = [(-0.18, 0.2), (0.18, 0.2), (0.18, 0.55), (-0.18, 0.55)]
    tip = parse_path("M -0.18 0.55 C -0.2 0.9 -0.05 1.2 0 1.35 C 0.05 1.2 0.2 0.9 0.18 0.55 Z".split(), "tip")[0]
    to = lambda p: (p[0] * 100 + 25, p[1] * 100 + 165)
    for address, body, tip_colour in brushes:
        base = Image(50, 305)
        base.fill([sample(polygon(handle), True)], hex_colour(body, address), to)
        base.fill([sample(polygon(ferrule), True)], (0.75, 0.75, 0.78, 1), to)
        base.fill([sample(tip, True)], (1, 1, 1, 1), to)  # the tip takes the paint colour (the base is tinted)
        for poly in (handle, ferrule):
            base.stroke(sample(polygon(poly), True), LINE_COLOUR + (1,), 3, to, True)
        base.stroke(sample(tip, True), LINE_COLOUR + (1,), 3, to, True)
        base.png(os.path.join(sprites_dir, address + ".base.png"))
        cat.add(address + ".base", "Sprite", f"Sprites/{address}.base.png", pivot=[0.5, 0.0])
        coloured = Image(50, 305)
        band = [(-0.15, -0.9), (0.15, -0.9), (0.15, -0.6), (-0.15, -0.6)]
        coloured.fill([sample(polygon(band), True)], hex_colour(tip_colour, address), to)
        coloured.png(os.path.join(sprites_dir, address + ".colored.png"))
        cat.add(address + ".colored", "Sprite", f"Sprites/{address}.colored.png", pivot=[0.5, 0.0])


def build_effects(cat, sprites_dir):
    eff = os.path.join(OUT, "Effects")
    # Highlighter: a soft white glow laid over a region.
    img = Image(128, 128)
    for k in range(8, 0, -1):
        img.fill([sample(ellipse(0, 0, k / 8, k / 8), True)], (1, 1, 1, 0.06), lambda p: (p[0] * 62 + 64, p[1] * 62 + 64))
    img.png(os.path.join(sprites_dir, "Highlighter.sprite.png"))
    cat.add("Highlighter.sprite", "Sprite", "Sprites/Highlighter.sprite.png", pixelsPerUnit=40)
    write_json(os.path.join(eff, "Highlighter.json"), {"name": "Highlighter", "components": [
        {"type": "SpriteRenderer", "fields": {"color": [1, 1, 0.85, 0.9]}},
        {"type": "SpriteFromAddress", "fields": {"address": "Highlighter.sprite"}}, {"type": "Highlighter"}]})
    cat.add("Highlighter", "GameObject", "Effects/Highlighter.json")
    # Start and end marks: rings with appear and disappear animations.
    for mark, colour in (("StartMark", (0.16, 0.75, 0.45, 1)), ("EndMark", (0.93, 0.3, 0.35, 1))):
        img = Image(64, 64)
        to = lambda p: (p[0] * 28 + 32, p[1] * 28 + 32)
        img.fill([sample(ellipse(0, 0, 1, 1), True), sample(ellipse(0, 0, 0.55, 0.55), True)], colour, to)
        img.fill([sample(ellipse(0, 0, 0.3, 0.3), True)], colour, to)
        img.png(os.path.join(sprites_dir, mark + ".sprite.png"))
        cat.add(mark + ".sprite", "Sprite", f"Sprites/{mark}.sprite.png", pixelsPerUnit=160)
        write_json(os.path.join(eff, mark + ".json"), {"name": mark, "components": [
            {"type": "SpriteRenderer"}, {"type": "SpriteFromAddress", "fields": {"address": mark + ".sprite", "sortingOrder": 2000}},
            {"type": "Animation", "fields": {"playAutomatically": False, "clips": [
                {"name": "Appear", "length": 0.25}, {"name": "Disappear", "length": 0.25}]}}]})
        cat.add(mark, "GameObject", f"Effects/{mark}.json")
    # Encouragement bursts: a star badge per word and side, and a short burst of particles.
    words = {"amazing": (1.0, 0.42, 0.62), "nice": (0.3, 0.8, 0.45), "cool": (0.3, 0.65, 1.0), "like": (1.0, 0.75, 0.2)}
    for word, colour in words.items():
        img = Image(96, 96)
        star = [(math.cos(math.radians(90 + 36 * k)) * (1 if k % 2 == 0 else 0.45),
                 math.sin(math.radians(90 + 36 * k)) * (1 if k % 2 == 0 else 0.45)) for k in range(10)]
        to = lambda p: (p[0] * 44 + 48, p[1] * 44 + 48)
        img.fill([sample(polygon(star), True)], colour + (1,), to)
        img.stroke(sample(polygon(star), True), LINE_COLOUR + (1,), 3, to, True)
        img.png(os.path.join(sprites_dir, f"vfx_{word}.sprite.png"))
        cat.add(f"vfx_{word}.sprite", "Sprite", f"Sprites/vfx_{word}.sprite.png")
        for side, tilt in (("R", -15), ("L", 15)):
            key = f"vfx_{word}_{side}"
            write_json(os.path.join(eff, key + ".json"), {"name": key, "components": [
                {"type": "ParticleSystem", "fields": {"startColor": list(colour) + [1], "startLifetime": 0.6,
                                                      "rateOverTime": 40, "startSizeMultiplier": 0.2,
                                                      "playOnAwake": False}},
                {"type": "OneShotEmitter", "fields": {"duration": 0.8}}],
                "children": [{"name": "Badge", "transform": {"rotation": {"euler": [0, 0, tilt]}}, "components": [
                    {"type": "SpriteRenderer"},
                    {"type": "SpriteFromAddress", "fields": {"address": f"vfx_{word}.sprite", "sortingOrder": 3000}}]}]})
            cat.add(key, "GameObject", f"Effects/{key}.json")


def build_materials(cat):
    mats = os.path.join(OUT, "Materials")
    for name, colour in (("maskSptire", [1, 1, 1, 1]), ("LineMaterial", list(LINE_COLOUR) + [1]),
                         ("DotMaterial", [0.55, 0.55, 0.6, 1])):
        write_json(os.path.join(mats, name + ".json"), {"name": name, "color": colour})
        cat.add(name, "Material", f"Materials/{name}.json")


def build_sounds(cat):
    snd = os.path.join(OUT, "Sounds")
    rate = 22050

    def write(name, seconds, fn):
        frames = bytearray()
        for i in range(int(seconds * rate)):
            v = max(-1.0, min(1.0, fn(i / rate)))
            frames += struct.pack("<h", int(v * 32000))
        with wave.open(os.path.join(snd, name + ".wav"), "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(rate)
            w.writeframes(bytes(frames))
        cat.add(name, "AudioClip", f"Sounds/{name}.wav", length=seconds)

    # Tracing: a soft pencil scratch (a deterministic noise, loops cleanly over one second).
    seed = [12345]

    def noise():
        seed[0] = (seed[0] * 1103515245 + 12345) & 0x7FFFFFFF
        return seed[0] / 0x3FFFFFFF - 1

    write("sfx_drawing", 1.0, lambda t: 0.12 * noise() * (0.6 + 0.4 * math.sin(2 * math.pi * 6 * t)))
    # Painting: a low, brushy swish.
    write("sfx_painting", 1.0, lambda t: 0.1 * noise() * (0.5 + 0.5 * math.sin(2 * math.pi * 2 * t)) +
          0.05 * math.sin(2 * math.pi * 110 * t))
    # Two gentle background tunes, eight bars each, that loop.
    def tune(notes, beat):
        def f(t):
            i = int(t / beat) % len(notes)
            local = t - int(t / beat) * beat
            env = math.exp(-3 * local)
            freq = 261.63 * 2 ** (notes[i] / 12)
            return 0.18 * env * (math.sin(2 * math.pi * freq * t) + 0.3 * math.sin(4 * math.pi * freq * t))
        return f
    level_notes = [0, 4, 7, 12, 7, 4, 5, 9, 12, 9, 5, 2, 7, 11, 14, 11]
    gallery_notes = [0, 3, 7, 10, 7, 3, 5, 8, 12, 8, 5, 3, 2, 7, 10, 7]
    write("bgm_level", 16 * 0.4, tune(level_notes, 0.4))
    write("bgm_gallery", 16 * 0.5, tune(gallery_notes, 0.5))


def contact_sheet(items, path):
    """The finished levels side by side, three per row."""
    size, cols = 128, 3
    rows = (len(items) + cols - 1) // cols
    sheet = Image(size * cols, size * rows)
    for k, img in enumerate(items):
        ox, oy = (k % cols) * size, (rows - 1 - k // cols) * size
        for y in range(size):
            for x in range(size):
                sheet.px[(oy + y) * sheet.w + ox + x] = list(img.px[y * size + x])
    for p in sheet.px:
        if p[3] < 1:  # on white paper
            a = p[3]
            for c in range(3):
                p[c] = p[c] * a + (1 - a)
            p[3] = 1
    sheet.png(path)


def main():
    check_only = "--check" in sys.argv
    try:
        levels = [read_source(os.path.join(HERE, "src", "levels", f))
                  for f in sorted(os.listdir(os.path.join(HERE, "src", "levels"))) if f.endswith(".pic")]
        galleries = [read_source(os.path.join(HERE, "src", "galleries", f))
                     for f in sorted(os.listdir(os.path.join(HERE, "src", "galleries"))) if f.endswith(".pic")]
        for pic in levels:
            check_level(pic)
        for pic in galleries:
            check_gallery(pic)
    except (SourceError, ValueError, IndexError) as e:
        print(f"build.py: {e}", file=sys.stderr)
        return 1
    if check_only:
        print(f"{len(levels)} levels and {len(galleries)} galleries check")
        return 0
    for sub in ("Levels", "Galleries", "Sprites", "Effects", "Materials", "Sounds"):
        os.makedirs(os.path.join(OUT, sub), exist_ok=True)
    sprites = os.path.join(OUT, "Sprites")
    cat = Catalogue()
    icons = []
    for pic in sorted(levels, key=lambda p: int(p["name"].split("_")[1])):
        icons.append(build_level(pic, cat, sprites)[0])
    for pic in galleries:
        build_gallery(pic, cat, sprites)
    build_brushes(cat, sprites)
    build_effects(cat, sprites)
    build_materials(cat)
    build_sounds(cat)
    write_json(os.path.join(OUT, "catalog.json"), {"entries": cat.entries})
    with open(os.path.join(REPO, "assets", "Resources", "BlueprintData", "Gallery.csv"), "w", encoding="utf-8") as f:
        f.write("Id,Image,UnlockAtLevel\n")
        for pic in sorted(galleries, key=lambda p: p["id"]):
            f.write(f"{pic['id']},{pic['title']},{'' if pic['unlock'] is None else pic['unlock']}\n")
    contact_sheet(icons, os.path.join(REPO, "docs", "levels-sketch.png"))
    print(f"wrote {len(levels)} levels, {len(galleries)} galleries, {len(cat.entries)} catalogue entries")
    return 0


if __name__ == "__main__":
    sys.exit(main())

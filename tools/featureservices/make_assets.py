#!/usr/bin/env python3
"""Writes the feature services' content: the flag pictures and the "CountryFlags" template, the tutorial
highlight's hand picture with the "HighlightHand" and "HighlightController" templates, and the developer
cheat panel "OrlaviCheatView".

Pictures are drawn here from simple shapes, 4 x 4 supersampled, and written as PNG with the standard library
only. Run it again after a change; the files it writes are what ships:

    python3 tools/featureservices/make_assets.py
"""
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from common import png, templates  # noqa: E402
from common.templates import ref  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2] / "assets"
SERVICES = ROOT / "FeatureServices"
DEVTOOLS = ROOT / "DevTools"

SS = 4  # samples per pixel side


# ---- pictures ----

class Picture:
    """RGBA pixels, row 0 at the top. Shapes are tests f(x, y) in pixel units, (0, 0) the top-left corner."""

    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def paint(self, inside, colour):
        r, g, b, a = colour
        for y in range(self.h):
            for x in range(self.w):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                            hits += 1
                if not hits:
                    continue
                cover = hits / (SS * SS) * a / 255.0
                p = self.px[y * self.w + x]
                out_a = cover + p[3] / 255.0 * (1 - cover)
                for i, c in enumerate((r, g, b)):
                    base = p[i] * p[3] / 255.0 * (1 - cover)
                    p[i] = round((c * cover + base) / out_a) if out_a > 0 else 0
                p[3] = round(out_a * 255)

    def save(self, path):
        rows = (self.px[y * self.w:(y + 1) * self.w] for y in range(self.h))
        path.parent.mkdir(parents=True, exist_ok=True)
        png.write(path, self.w, self.h, png.rgba_scanlines(rows))


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 < r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 < r1 * r1


def polygon(points):
    def inside(x, y):
        hit = False
        for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
            if (y0 > y) != (y1 > y) and x < (x1 - x0) * (y - y0) / (y1 - y0) + x0:
                hit = not hit
        return hit
    return inside


def star(cx, cy, r, turn=-90):
    pts = []
    for i in range(10):
        rad = r if i % 2 == 0 else r * 0.382
        a = math.radians(turn + i * 36)
        pts.append((cx + rad * math.cos(a), cy + rad * math.sin(a)))
    return polygon(pts)


def capsule(x0, y0, x1, y1, r):
    """A segment with round ends of radius r."""
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy or 1)))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 < r * r
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


# ---- flags (64 x 48, the 4:3 frame the flag image keeps) ----

W, H = 64, 48
RED, WHITE, BLUE, GREEN = (206, 17, 38, 255), (255, 255, 255, 255), (0, 56, 147, 255), (0, 122, 61, 255)
YELLOW = (255, 205, 0, 255)


def stripes(p, colours, weights=None, vertical=False):
    weights = weights or [1] * len(colours)
    total, at = sum(weights), 0.0
    for c, wgt in zip(colours, weights):
        size = (W if vertical else H) * wgt / total
        p.paint(rect(at, 0, at + size, H) if vertical else rect(0, at, W, at + size), c)
        at += size


def flag_us(p):
    stripes(p, [(178, 34, 52, 255) if i % 2 == 0 else WHITE for i in range(13)])
    p.paint(rect(0, 0, 28, 7 * H / 13), (60, 59, 110, 255))
    for row in range(5):
        for col in range(6 if row % 2 == 0 else 5):
            x = 2.6 + col * 4.5 + (2.25 if row % 2 else 0)
            p.paint(star(x, 2.6 + row * 4.9, 1.9), WHITE)


def flag_kr(p):
    p.paint(rect(0, 0, W, H), WHITE)
    cx, cy, r = W / 2, H / 2, 12
    p.paint(circle(cx, cy, r), (0, 71, 160, 255))
    top = union(minus(lambda x, y: y < cy - (x - cx) * 0.55, circle(cx + 5.2, cy + 2.9, 6)), circle(cx - 5.2, cy - 2.9, 6))
    p.paint(lambda x, y: circle(cx, cy, r)(x, y) and top(x, y), (205, 46, 58, 255))
    black = (0, 0, 0, 255)
    for (bx, by, turn) in ((12, 10, 33), (52, 10, -33), (12, 38, -33), (52, 38, 33)):
        a = math.radians(turn)
        for k in (-3, 0, 3):
            ox, oy = k * math.sin(a), -k * math.cos(a)
            half = 6
            p.paint(capsule(bx + ox - half * math.cos(a), by + oy - half * math.sin(a),
                            bx + ox + half * math.cos(a), by + oy + half * math.sin(a), 0.9), black)


def flag_vn(p):
    p.paint(rect(0, 0, W, H), (218, 37, 29, 255))
    p.paint(star(W / 2, H / 2 + 1, 14), YELLOW)


def flag_jp(p):
    p.paint(rect(0, 0, W, H), WHITE)
    p.paint(circle(W / 2, H / 2, 14), (188, 0, 45, 255))


def flag_in(p):
    stripes(p, [(255, 153, 51, 255), WHITE, (19, 136, 8, 255)])
    navy = (0, 0, 128, 255)
    p.paint(ring(W / 2, H / 2, 5.2, 6.6), navy)
    for i in range(12):
        a = math.radians(i * 15)
        p.paint(capsule(W / 2 - 5.5 * math.cos(a), H / 2 - 5.5 * math.sin(a),
                        W / 2 + 5.5 * math.cos(a), H / 2 + 5.5 * math.sin(a), 0.35), navy)


def flag_sa(p):
    p.paint(rect(0, 0, W, H), (0, 108, 53, 255))
    # The script as a flowing white line over the sword.
    for i in range(6):
        x = 14 + i * 6.5
        p.paint(capsule(x, 14, x + 3, 24, 1.2), WHITE)
    p.paint(capsule(13, 25, 51, 25, 1.2), WHITE)
    p.paint(capsule(14, 33, 48, 33, 1.1), WHITE)
    p.paint(polygon([(48, 31), (53, 33), (48, 35)]), WHITE)


def flag_es(p):
    stripes(p, [(170, 21, 27, 255), (241, 191, 0, 255), (170, 21, 27, 255)], [1, 2, 1])
    p.paint(rect(15, 17, 24, 30), (170, 21, 27, 255))
    p.paint(rect(16.5, 18.5, 22.5, 28.5), (241, 191, 0, 255))
    p.paint(rect(17.5, 14.5, 21.5, 17), (200, 150, 0, 255))


def flag_pt(p):
    stripes(p, [(4, 106, 56, 255), (218, 41, 28, 255)], [2, 3], vertical=True)
    p.paint(ring(W * 0.4, H / 2, 8, 10.5), (255, 225, 0, 255))
    p.paint(rect(W * 0.4 - 5, H / 2 - 6, W * 0.4 + 5, H / 2 + 6), WHITE)
    p.paint(rect(W * 0.4 - 3.5, H / 2 - 4.5, W * 0.4 + 3.5, H / 2 + 4.5), (218, 41, 28, 255))


def flag_tr(p):
    p.paint(rect(0, 0, W, H), (227, 10, 23, 255))
    p.paint(minus(circle(24, H / 2, 12), circle(27, H / 2, 9.6)), WHITE)
    p.paint(star(39, H / 2, 6, turn=180), WHITE)


def flag_pl(p):
    stripes(p, [WHITE, (220, 20, 60, 255)])


def flag_th(p):
    stripes(p, [(165, 25, 49, 255), WHITE, (45, 42, 74, 255), WHITE, (165, 25, 49, 255)], [1, 1, 2, 1, 1])


def flag_ru(p):
    stripes(p, [WHITE, (0, 57, 166, 255), (213, 43, 30, 255)])


FLAGS = [("us", flag_us), ("kr", flag_kr), ("vn", flag_vn), ("jp", flag_jp), ("in", flag_in), ("sa", flag_sa),
         ("es", flag_es), ("pt", flag_pt), ("tr", flag_tr), ("pl", flag_pl), ("th", flag_th), ("ru", flag_ru)]


# ---- the tutorial hand (pointing down at its pivot, the bottom edge; 96 x 120) ----

def hand_picture():
    p = Picture(96, 120)
    ink, skin, cuff = (40, 38, 48, 255), (255, 224, 189, 255), (80, 145, 235, 255)

    def shape(grow):
        return union(
            capsule(46, 14, 46, 62, 9 + grow),                  # index finger
            capsule(26, 66, 66, 66, 18 + grow),                 # palm and folded fingers
            capsule(30, 84, 62, 84, 16 + grow),
            capsule(20, 72, 12, 56, 7 + grow),                  # thumb
            rect(28 - grow, 90, 66 + grow, 104 + grow),         # wrist
        )

    p.paint(shape(3), ink)
    p.paint(shape(0), skin)
    for y in (52, 66):                                          # knuckle creases of the folded fingers
        p.paint(capsule(58, y, 70, y, 0.9), (205, 160, 130, 255))
    p.paint(rect(24, 100, 70, 118), ink)
    p.paint(rect(27, 103, 67, 115), cuff)
    # Drawn finger up; shipped finger down, so the fingertip meets the pivot whatever way the pivot turns.
    p.px = [p.px[(p.h - 1 - y) * p.w + x] for y in range(p.h) for x in range(p.w)]
    return p


# ---- templates ----

def rt(size=(100, 100), pos=(0, 0), anchor=(0.5, 0.5), stretch=False, pivot=(0.5, 0.5)):
    if stretch:
        return {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}
    return templates.rect_transform(anchor, anchor, size, pos, pivot)


def image(colour, raycast=True, **extra):
    return templates.image(colour, raycast=raycast, **extra)


def text(value, size=30, colour=(0.22, 0.20, 0.26, 1), align=4):
    return templates.text(value, size, colour, align)


node = templates.node


def hand_template():
    # The pivot turns to the anchor's side; the icon sits `radius` out from it with its fingertip (the icon's
    # pivot, its bottom edge) towards the pivot's centre.
    return node("HighlightHand", [rt((96, 120)), {"type": "Canvas", "fields": {"overrideSorting": True, "sortingOrder": 2}},
                                  {"type": "HighlightHand", "fields": {"rotateHand": ref("Rotate", "RectTransform"),
                                                                       "iconHand": ref("Rotate/Icon", "RectTransform")}}],
                [node("Rotate", [rt((96, 120))],
                      [node("Icon", [rt((96, 120), pivot=(0.5, 0)), image([1, 1, 1, 1], False, sprite="tutorial_hand",
                                                                          preserveAspect=True)])])])


def overlay_template():
    return node("HighlightController", [rt(stretch=True), {"type": "HighlightController", "fields": {
        "btnCompleteStep": ref("Complete", "Button"), "highlightHand": "HighlightHand"}}], [
        node("Dim", [rt(stretch=True), image([0.04, 0.05, 0.10, 0.72])]),
        node("Complete", [rt(stretch=True), image([0, 0, 0, 0]), {"type": "Button"}],
             [node("Hint", [rt((480, 60), (0, 90), anchor=(0.5, 0)), text("Tap anywhere to continue", 30, (1, 1, 1, 0.9))])]),
    ])


def flags_template():
    return node("CountryFlags", [{"type": "CountryFlags", "fields": {"listFlagSpite": [code for code, _ in FLAGS]}}])


INK = [0.16, 0.17, 0.22, 1]
PANEL = [0.13, 0.14, 0.19, 0.96]
FIELD = [0.95, 0.95, 0.97, 1]
GREEN = [0.30, 0.69, 0.31, 1]
SLATE = [0.40, 0.47, 0.55, 1]
AMBER = [1.0, 0.72, 0.18, 1]
LIGHT = [1, 1, 1, 1]


def label(name, value, size, pos, font=26, colour=LIGHT, align=4):
    return node(name, [rt(size, pos), text(value, font, colour, align)])


def flat_button(name, caption, size, pos, colour):
    return node(name, [rt(size, pos), image(colour), {"type": "Button"}], [label("Caption", caption, size, (0, 0), 26)])


def field(name, value, size, pos):
    """A light box with its text; the kit has no text entry, so code or the automatic player sets the text."""
    return node(name, [rt(size, pos), image(FIELD)], [label("Text", value, (size[0] - 20, size[1]), (0, 0), 26, INK, 3)])


def cheat_template():
    pill = node("Toggle", [rt((150, 60), (120, 0)), image(SLATE), {"type": "Button"},
                           {"type": "ScaffaOnOffButton", "fields": {"onObjects": ref("Panel/UIRow/Toggle/On"),
                                                                    "offObjects": ref("Panel/UIRow/Toggle/Off"),
                                                                    "isOn": True}}],
                [node("On", [rt((150, 60)), image(GREEN, False)], [label("Text", "ON", (150, 60), (0, 0))]),
                 node("Off", [rt((150, 60)), image(SLATE, False)], [label("Text", "OFF", (150, 60), (0, 0))], active=False)])
    panel = node("Panel", [rt((460, 640)), image(PANEL)], [
        node("Header", [rt((460, 80), (0, 280)), image(AMBER, False)], [label("Title", "CHEATS", (300, 80), (0, 0), 36, INK)]),
        flat_button("Close", "X", (64, 64), (190, 280), [0.85, 0.30, 0.27, 1]),
        node("UIRow", [rt((400, 70), (0, 180))], [label("Caption", "Interface", (200, 60), (-90, 0), 28, LIGHT, 3), pill]),
        label("CurrencyCaption", "Add currency", (400, 40), (0, 110), 24, [0.8, 0.82, 0.9, 1], 3),
        # The kit has no dropdown: a click selects the next currency.
        node("Currency", [rt((190, 60), (-105, 60)), image(FIELD), {"type": "Button"}],
             [label("Text", "Coin", (150, 60), (-10, 0), 26, INK, 3), label("Next", ">", (30, 60), (75, 0), 28, SLATE)]),
        field("Amount", "1000", (190, 60), (105, 60)),
        flat_button("AddCurrency", "Add", (400, 64), (0, -10), GREEN),
        label("LevelCaption", "Jump to level", (400, 40), (0, -80), 24, [0.8, 0.82, 0.9, 1], 3),
        field("Level", "1", (190, 60), (-105, -130)),
        flat_button("ChangeLevel", "Go", (190, 60), (105, -130), GREEN),
        label("Hint", "Opens with three circles in one stroke", (420, 40), (0, -250), 20, [0.7, 0.72, 0.8, 1]),
    ])
    return node("OrlaviCheatView", [rt(stretch=True), {"type": "Canvas", "fields": {"sortingOrder": 50}},
                                    {"type": "GraphicRaycaster"},
                                    {"type": "OrlaviCheatView", "fields": {
                                        "goContainer": ref("Panel"), "btnClose": ref("Panel/Close", "Button"),
                                        "onOffUI": ref("Panel/UIRow/Toggle", "ScaffaOnOffButton"),
                                        "ddCurrencyLabel": ref("Panel/Currency/Text", "Text"),
                                        "btnCurrency": ref("Panel/Currency", "Button"),
                                        "inputCurrencyValue": ref("Panel/Amount/Text", "Text"),
                                        "btnAddCurrency": ref("Panel/AddCurrency", "Button"),
                                        "inputLevel": ref("Panel/Level/Text", "Text"),
                                        "btnChangeLevel": ref("Panel/ChangeLevel", "Button")}}],
                [panel])


def write_json(path, doc):
    path.parent.mkdir(parents=True, exist_ok=True)
    templates.write_json(path, doc)


def main():
    entries = []
    for code, draw in FLAGS:
        p = Picture(W, H)
        draw(p)
        p.save(SERVICES / "Flags" / f"{code}.png")
        entries.append({"address": code, "type": "Sprite", "file": f"Flags/{code}.png"})
    hand_picture().save(SERVICES / "Tutorial" / "tutorial_hand.png")
    entries.append({"address": "tutorial_hand", "type": "Sprite", "file": "Tutorial/tutorial_hand.png", "pivot": [0.5, 0]})
    write_json(SERVICES / "Flags" / "CountryFlags.json", flags_template())
    write_json(SERVICES / "Tutorial" / "HighlightHand.json", hand_template())
    write_json(SERVICES / "Tutorial" / "HighlightController.json", overlay_template())
    entries += [{"address": "CountryFlags", "type": "GameObject", "file": "Flags/CountryFlags.json"},
                {"address": "HighlightHand", "type": "GameObject", "file": "Tutorial/HighlightHand.json"},
                {"address": "HighlightController", "type": "GameObject", "file": "Tutorial/HighlightController.json"}]
    write_json(SERVICES / "catalog.json", {"entries": entries})
    write_json(DEVTOOLS / "OrlaviCheatView.json", cheat_template())
    write_json(DEVTOOLS / "catalog.json",
               {"entries": [{"address": "OrlaviCheatView", "type": "GameObject", "file": "OrlaviCheatView.json"}]})


if __name__ == "__main__":
    main()

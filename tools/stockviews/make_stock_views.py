#!/usr/bin/env python3
"""Writes the view templates of the feature framework's stock screens and popups to assets/Feature/.

One palette and a handful of builders give every stock view the same look: a dimmed backdrop, a cream
card with a coral header band, rounded-feel flat buttons (green for the main action, slate for the
others) and white labels. Run it again after changing the look; the JSON it writes is what ships.
"""
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from common import png as pngfile  # noqa: E402
from common import templates  # noqa: E402
from common.templates import node, ref  # noqa: E402

OUT = pathlib.Path(__file__).resolve().parents[2] / "assets" / "Feature"

# The shared look.
DIM = [0.05, 0.07, 0.12, 0.62]
CARD = [1.0, 0.97, 0.91, 1]
HEADER = [1.0, 0.54, 0.40, 1]
INK = [0.22, 0.20, 0.26, 1]
WHITE = [1, 1, 1, 1]
GREEN = [0.30, 0.69, 0.31, 1]
SLATE = [0.47, 0.56, 0.61, 1]
GOLD = [1.0, 0.78, 0.16, 1]
STAR_OFF = [0.80, 0.78, 0.74, 1]
SKY = [0.31, 0.62, 0.95, 1]
RED = [0.90, 0.30, 0.27, 1]
SCREEN_BG = [0.98, 0.90, 0.80, 1]


def rect(size=(100, 100), pos=(0, 0), anchor=(0.5, 0.5), stretch=False, pivot=(0.5, 0.5)):
    if stretch:
        return {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor), "anchorMax": list(anchor),
                                                "pivot": list(pivot), "sizeDelta": list(size),
                                                "anchoredPosition": list(pos)}}


def image(colour, raycast=True, **extra):
    fields = {"color": colour, "raycastTarget": raycast}
    fields.update(extra)
    return {"type": "Image", "fields": fields}


def text(value, size=30, colour=INK, align=4):
    return templates.text(value, size, colour, align)


def label(name, value, size=(300, 60), pos=(0, 0), font=30, colour=INK, anchor=(0.5, 0.5)):
    return node(name, [rect(size, pos, anchor), text(value, font, colour)])


def button(name, caption, size=(300, 90), pos=(0, 0), colour=GREEN, kind="Button", extra=(), font=32,
           caption_name="Caption"):
    return node(name, [rect(size, pos), image(colour), {"type": kind}, {"type": "AnimationButton"}, *extra],
                [label(caption_name, caption, size, font=font, colour=WHITE)])


def transitions():
    def anim(child, start, end, ease):
        return node(child, [{"type": "TweenScreenAnimation", "fields": {
            "kind": 2, "duration": 0.2, "from": [start, start], "to": [end, end], "ease": ease,
            "target": {"$ref": "Card"}}}])
    return [anim("Intro", 0.85, 1.0, "OutBack"), anim("Outro", 1.0, 0.85, "InBack")]


def view(name, view_type, fields, card_children, card_size=(460, 560), title="", popup=True):
    """A popup: backdrop, card with a header band; a screen: a full coloured background."""
    children = []
    if popup:
        header = [node("Header", [rect((card_size[0], 96), (0, card_size[1] / 2 - 48)), image(HEADER, False)],
                       [label("Title", title, (card_size[0] - 40, 80), font=38, colour=WHITE)])] if title else []
        children.append(node("Backdrop", [rect(stretch=True), image(DIM)]))
        children.append(node("Card", [rect(card_size), image(CARD)], header + list(card_children)))
    else:
        children.append(node("Background", [rect(stretch=True), image(SCREEN_BG)]))
        children.append(node("Card", [rect(stretch=True)], list(card_children)))
    children += transitions()
    return node(name, [
        rect(stretch=True),
        {"type": "CanvasGroup"},
        {"type": "UIScreenTransition", "fields": {"introAnimation": {"$ref": "Intro"},
                                                   "outroAnimation": {"$ref": "Outro"}}},
        {"type": view_type, "fields": fields},
    ], children)


def on_off(name, caption, y):
    """A settings row: the caption and an ON/OFF pill that is a ScaffaOnOffButton."""
    pill = node("Toggle", [rect((150, 64), (110, 0)), image(SLATE), {"type": "Button"},
                           {"type": "ScaffaOnOffButton", "fields": {
                               "onObjects": ref(f"Card/{name}/Toggle/On"), "offObjects": ref(f"Card/{name}/Toggle/Off"),
                               "isOn": True}}],
                [node("On", [rect((150, 64)), image(GREEN, False)], [label("Text", "ON", (150, 64), font=28, colour=WHITE)]),
                 node("Off", [rect((150, 64)), image(SLATE, False)], [label("Text", "OFF", (150, 64), font=28, colour=WHITE)],
                      active=False)])
    return node(name, [rect((400, 80), (0, y))], [label("Caption", caption, (200, 64), (-90, 0)), pill])


def blend(name, caption, y):
    """A settings row with a sliding switch (ScaffaBlendButton over a 0..1 slider)."""
    base = f"Card/{name}/Switch"
    switch = node("Switch", [rect((150, 64), (110, 0)), image(GREEN), {"type": "Button"},
                             {"type": "Slider", "fields": {"value": 1}},
                             {"type": "ScaffaBlendButton", "fields": {
                                 "OnSprite": "knob_on", "OffSprite": "knob_off", "BgOnSprite": "track_on",
                                 "BgOffSprite": "track_off", "duration": 0.5,
                                 "handle": ref(f"{base}/Knob", "Image"), "button": ref(base, "Button"),
                                 "slider": ref(base, "Slider"), "slideBackgroundImage": ref(base, "Image")}}],
                  [node("Knob", [rect((56, 56), (40, 0)), image(WHITE, False)])])
    return node(name, [rect((400, 80), (0, y))], [label("Caption", caption, (200, 64), (-90, 0)), switch])


def currency(y, x=0, anchor=(0.5, 0.5)):
    return node("CurrencyView", [rect((200, 64), (x, y), anchor), image([0, 0, 0, 0.25], False),
                                 {"type": "ScaffaCurrencyView", "fields": {
                                     "currencyId": "Coin", "animDuration": 1.5,
                                     "currencyValueText": ref("Card/CurrencyView/Value", "Text"),
                                     "CurrencyIcon": ref("Card/CurrencyView/Icon")}}],
                [node("Icon", [rect((48, 48), (-64, 0)), image(WHITE, False, sprite="Icon_Coin")]),
                 node("Value", [rect((120, 56), (30, 0)), text("0", 32, WHITE, 3)])])


def stretch_rect(anchor_min, anchor_max, size=(0, 0), pos=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
                                                "pivot": list(pivot), "sizeDelta": list(size),
                                                "anchoredPosition": list(pos)}}


def ads_button(name, caption, size=(300, 90), pos=(0, 0), colour=GREEN, font=30, kind="ScaffaAdsButton"):
    """A rewarded-ad button: the caption and a small 'AD' tag on its top corner, above the caption's line."""
    b = button(name, caption, size, pos, colour, kind=kind, font=font)
    b["children"].append(node("AdTag", [rect((56, 32), (size[0] / 2 - 34, size[1] / 2)), image(GOLD, False)],
                              [label("Text", "AD", (56, 32), font=20, colour=INK)]))
    return b


def slider(name, path, size=(300, 24), pos=(0, 0)):
    return node(name, [rect(size, pos), image([0.85, 0.82, 0.76, 1]),
                       {"type": "Slider", "fields": {"minValue": 0, "maxValue": 1, "value": 0,
                                                     "fillRect": ref(f"{path}/Fill", "RectTransform")}}],
                [node("Fill", [stretch_rect((0, 0), (0, 1)), image(GREEN, False)])])


def star_row(path, y, count=3, spacing=100, size=84):
    """A ScaffaStarRateView row: each slot an empty star under a gold one."""
    slots = []
    for i in range(count):
        x = (i - (count - 1) / 2) * spacing
        lift = 16 if i == (count - 1) // 2 and count == 3 else 0
        slots.append(node(f"Star{i}", [rect((size, size), (x, lift))], [
            node("Off", [rect((size, size)), image(STAR_OFF, False, sprite="Star")]),
            node("On", [rect((size, size)), image(GOLD, False, sprite="Star")], active=False)]))
    return node("Stars", [rect((spacing * count, size + 20), (0, y)), {"type": "ScaffaStarRateView", "fields": {
        "StarOnList": [ref(f"{path}/Stars/Star{i}/On") for i in range(count)],
        "StarOffList": [ref(f"{path}/Stars/Star{i}/Off") for i in range(count)],
        "timeAnimStar": 0.5, "timeDelay": 0.3}}], slots)


def png(path, size, pixel):
    """Writes an RGBA PNG whose pixel (x, y) (y down) is `pixel(x, y)` -> (r, g, b, a) in 0..255."""
    png_rect(path, size, size, pixel)


def tile(fill, edge, mark=None, size=96, radius=20):
    """A rounded tile with a darker rim, a lighter top half and an optional mark (a function of x, y)."""
    def pixel(x, y):
        cx = min(max(x, radius), size - 1 - radius)
        cy = min(max(y, radius), size - 1 - radius)
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        if d > radius:
            return (0, 0, 0, 0)
        colour = edge if d > radius - 5 else fill
        if colour is fill and y < size * 0.45:
            colour = tuple(min(255, int(c + (255 - c) * 0.18)) for c in fill)
        if mark and mark(x, y):
            colour = (255, 255, 255)
        return (*colour, 255)
    return pixel


def level_sprites():
    """The stock views' sprites (Feature/Sprites/*.png), listed in the catalog: level tiles, day tiles, star,
    glow, coin and gift."""
    folder = OUT / "Sprites"
    folder.mkdir(exist_ok=True)
    def lock(x, y):  # small, under the level number
        body = 38 <= x <= 58 and 68 <= y <= 84
        d = ((x - 48) ** 2 + (y - 68) ** 2) ** 0.5
        shackle = 5 <= d <= 9 and y <= 68
        return body or shackle
    def play(x, y):  # small, under the level number, like the lock: the level to play now
        return 40 <= x <= 58 and abs(y - 76) <= (58 - x) * 0.5
    tiles = {
        "Level_Locked": tile((150, 156, 168), (112, 118, 130), lock),
        "Level_Now": tile((255, 138, 102), (214, 96, 66), play),
        "Level_Passed": tile((77, 176, 79), (52, 132, 56)),
        "Level_Skipped": tile((255, 199, 41), (214, 158, 20)),
        "Daily_Normal": tile((120, 170, 230), (84, 130, 196)),
        "Daily_Today": tile((255, 138, 102), (214, 96, 66)),
    }
    for name, pixel in tiles.items():
        png(folder / f"{name}.png", 96, pixel)
    png(folder / "Star.png", 96, star_pixel)
    png(folder / "Win_Glow.png", 128, glow_pixel)
    png(folder / "Icon_Coin.png", 96, coin_pixel)
    # The quests' reward coin is the same coin, so a quest row and the shop show one currency.
    png(OUT / "Quests" / "QuestReward_Coin.png", 96, coin_pixel)
    png_rect(folder / "Row_Other.png", 200, 40, rounded(200, 40, 10, (255, 255, 255), (226, 218, 204)))
    png_rect(folder / "Row_You.png", 200, 40, rounded(200, 40, 10, (255, 214, 102), (232, 170, 40)))
    extra = ["Row_Other", "Row_You"]
    png(folder / "Pack_Day_7.png", 128, gift_pixel)
    png(folder / "Daily_Check.png", 96, disc_pixel)
    extra.append("Daily_Check")
    return [(name, f"Sprites/{name}.png") for name in [*tiles, "Star", "Win_Glow", "Icon_Coin", "Pack_Day_7", *extra]]


def disc_pixel(x, y, size=96):
    """A white disc with a soft edge, tinted by its image."""
    r = size / 2
    a = max(0.0, min(1.0, r - ((x + 0.5 - r) ** 2 + (y + 0.5 - r) ** 2) ** 0.5))
    return (255, 255, 255, int(round(a * 255)))


def png_rect(path, width, height, pixel):
    rows = ((pixel(x, y) for x in range(width)) for y in range(height))
    pngfile.write(path, width, height, pngfile.rgba_scanlines(rows))


def rounded(width, height, radius, fill, edge):
    def pixel(x, y):
        cx = min(max(x, radius), width - 1 - radius)
        cy = min(max(y, radius), height - 1 - radius)
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        if d > radius:
            return (0, 0, 0, 0)
        return (*(edge if d > radius - 2.5 else fill), 255)
    return pixel


def coin_pixel(x, y, size=96):
    d = ((x - size / 2) ** 2 + (y - size / 2) ** 2) ** 0.5
    if d > 44:
        return (0, 0, 0, 0)
    if d > 38 or 26 < d < 30:
        return (214, 150, 20, 255)
    return (255, 204, 51, 255) if y > 40 or d > 20 else (255, 226, 120, 255)


def gift_pixel(x, y, size=128):
    ribbon = 56 <= x <= 72 or 58 <= y <= 70
    bow = ((x - 50) ** 2 + (y - 40) ** 2) ** 0.5 < 12 or ((x - 78) ** 2 + (y - 40) ** 2) ** 0.5 < 12
    box = 18 <= x <= 110 and 52 <= y <= 116
    lid = 12 <= x <= 116 and 46 <= y <= 70
    if bow and y < 52:
        return (255, 199, 41, 255)
    if box or lid:
        if ribbon:
            return (255, 199, 41, 255)
        return (214, 76, 68, 255) if lid else (232, 92, 80, 255)
    return (0, 0, 0, 0)


def star_pixel(x, y, size=96):
    """A white five-pointed star, tinted by the image colour."""
    import math
    cx = cy = size / 2
    pts = []
    for i in range(10):
        r = size * (0.48 if i % 2 == 0 else 0.2)
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((cx + r * math.cos(a), cy + 4 + r * math.sin(a)))
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        (xi, yi), (xj, yj) = pts[i], pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return (255, 255, 255, 255) if inside else (0, 0, 0, 0)


def glow_pixel(x, y, size=128):
    """Soft white rays fading out from the middle, tinted by the image colour."""
    import math
    dx, dy = x - size / 2, y - size / 2
    d = (dx * dx + dy * dy) ** 0.5 / (size / 2)
    if d >= 1:
        return (0, 0, 0, 0)
    ray = 0.5 + 0.5 * math.cos(12 * math.atan2(dy, dx))
    alpha = (1 - d) ** 1.5 * (0.35 + 0.65 * ray)
    return (255, 255, 255, int(255 * min(1, alpha)))


def screen_bar(title, children, height=120):
    """The coral bar across the top of a full screen."""
    return node("TopBar", [stretch_rect((0, 1), (1, 1), (0, height), (0, -height / 2)), image(HEADER, False)],
                [label("Title", title, (300, 80), font=40, colour=WHITE), *children])


def write(tpl):
    templates.write_json(OUT / f"{tpl['name']}.json", tpl)
    return tpl["name"]


# ---- collection screens ------------------------------------------------------------------------------

def collection_sprites():
    """The collection screens' sprites: a rounded cell card, its frame (tinted per state) and the tab icons
    of the brush and hat categories."""
    folder = OUT / "Sprites"
    folder.mkdir(exist_ok=True)
    png_rect(folder / "Cell_Card.png", 160, 192, rounded(160, 192, 18, (255, 255, 255), (236, 230, 220)))

    def frame(x, y, width=172, height=204, radius=22, thickness=7):
        cx = min(max(x, radius), width - 1 - radius)
        cy = min(max(y, radius), height - 1 - radius)
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        if d > radius:
            return (0, 0, 0, 0)
        edge = d > radius - thickness or x < thickness or y < thickness or x >= width - thickness or y >= height - thickness
        return (255, 255, 255, 255) if edge else (0, 0, 0, 0)
    png_rect(folder / "Cell_Frame.png", 172, 204, frame)

    def brush(x, y, size=96):
        # A handle from the lower left to a round tip at the upper right, white to be tinted.
        import math
        t = ((x - 20) * 0.7 + (76 - y) * 0.7) / 80
        px, py = 20 + t * 56, 76 - t * 56
        near = ((x - px) ** 2 + (y - py) ** 2) ** 0.5
        handle = 0 <= t <= 0.75 and near < 6
        tip = ((x - 70) ** 2 + (y - 26) ** 2) ** 0.5 < 16
        ferrule = 0.6 <= t <= 0.75 and near < 9
        return (255, 255, 255, 255) if handle or tip or ferrule else (0, 0, 0, 0)
    png(folder / "Icon_Category_Brush.png", 96, brush)

    def hat(x, y, size=96):
        # A top hat, white to be tinted: a wide brim under a tall crown with a band cut out.
        brim = 10 <= x <= 86 and 64 <= y <= 74 and ((x - 48) / 38) ** 2 + ((y - 69) / 7) ** 2 <= 1.2
        crown = 26 <= x <= 70 and 18 <= y <= 66 and not 52 <= y <= 57
        return (255, 255, 255, 255) if brim or crown else (0, 0, 0, 0)
    png(folder / "Icon_Category_Hat.png", 96, hat)
    names = ["Cell_Card", "Cell_Frame", "Icon_Category_Brush", "Icon_Category_Hat"]
    return [(name, f"Sprites/{name}.png") for name in names]


def coin_counter(path, size=(170, 60), pos=(0, 0), anchor=(0.5, 0.5)):
    """A coin counter whose references are rooted at `path` (its own node's path)."""
    return node("CurrencyView", [rect(size, pos, anchor), image([0, 0, 0, 0.25], False),
                                 {"type": "ScaffaCurrencyView", "fields": {
                                     "currencyId": "Coin", "animDuration": 1.5,
                                     "currencyValueText": ref(f"{path}/Value", "Text"),
                                     "CurrencyIcon": ref(f"{path}/Icon")}}],
                [node("Icon", [rect((44, 44), (-size[0] / 2 + 32, 0)), image(WHITE, False, sprite="Icon_Coin")]),
                 node("Value", [rect((size[0] - 64, 52), (24, 0)), text("0", 30, WHITE, 3)])])


def small_button(name, caption, colour, size=(132, 50), pos=(0, -62), font=22, children=(), active=True):
    b = node(name, [rect(size, pos), image(colour), {"type": "Button"}, {"type": "AnimationButton"}],
             [label("Caption", caption, size, font=font, colour=WHITE), *children], active=active)
    return b


def new_collection_view():
    """`ScaffaNewCollectionScreen`: tabs under the top bar, a grid of item cells, two ad buttons below."""
    tab_path = "Card/Tabs/Tab"
    tab = node("Tab", [rect((170, 76))], [
        node("Normal", [rect((164, 68)), image(SLATE), {"type": "Button"}, {"type": "AnimationButton"}]),
        node("Choose", [rect((164, 68)), image(HEADER), {"type": "Button"}, {"type": "AnimationButton"}], active=False),
        node("Icon", [rect((44, 44), (-52, 0)), image(WHITE, False)]),
        node("Title", [rect((110, 60), (24, 0)), text("Items", 26, WHITE, 3)]),
        node("View", [rect((10, 10)), {"type": "TopButtonBarItemView", "fields": {
            "btnChoose": ref(f"{tab_path}/Choose", "Button"), "btnNormal": ref(f"{tab_path}/Normal", "Button"),
            "imgIcon": ref(f"{tab_path}/Icon", "Image"), "txtTittle": ref(f"{tab_path}/Title", "Text")}}])], active=False)

    cell_path = "Card/Grid/Cell"
    frame = lambda name, colour, active=True, extra=(): node(
        name, [rect((172, 204)), image(colour, False, sprite="Cell_Frame")], list(extra), active=active)
    cell = node("Cell", [rect((172, 204))], [
        node("Card", [rect((160, 192)), image(WHITE, False, sprite="Cell_Card")]),
        frame("Normal", [0.85, 0.82, 0.76, 1]),
        frame("Choose", GOLD, False),
        frame("Used", GREEN, False, [node("Tag", [rect((132, 50), (0, -62)), image(GREEN, False)],
                                          [label("Text", "In use", (132, 50), font=24, colour=WHITE)])]),
        node("Icon", [rect((100, 100), (0, 26)), image(WHITE, False, preserveAspect=True)]),
        node("Select", [rect((156, 124), (0, 28)), image([1, 1, 1, 0]), {"type": "Button"}]),
        small_button("BuyCoin", "", GREEN, children=[
            node("Coin", [rect((30, 30), (-38, 0)), image(WHITE, False, sprite="Icon_Coin")]),
            node("Price", [rect((84, 46), (16, 0)), text("0", 24, WHITE)])]),
        node("LockCoin", [rect((132, 50), (0, -62)), image([0.15, 0.15, 0.2, 0.55], False)], active=False),
        small_button("BuyAds", "Watch", SKY, children=[
            node("AdTag", [rect((40, 26), (50, 25)), image(GOLD, False)], [label("Text", "AD", (40, 26), font=16)])],
            active=False),
        small_button("DailyReward", "Daily gift", HEADER, font=20, active=False),
        small_button("LuckySpin", "Lucky spin", HEADER, font=20, active=False),
        small_button("Use", "Use", SLATE, active=False),
        node("View", [rect((10, 10)), {"type": "ItemCollectionItemView", "fields": {
            "objChoose": ref(f"{cell_path}/Choose"), "objNormal": ref(f"{cell_path}/Normal"),
            "objUsed": ref(f"{cell_path}/Used"), "imgIcon": ref(f"{cell_path}/Icon", "Image"),
            "imgLockBuyCoin": ref(f"{cell_path}/LockCoin", "Image"), "txtPrice": ref(f"{cell_path}/BuyCoin/Price", "Text"),
            "btnBuyCoin": ref(f"{cell_path}/BuyCoin", "Button"), "btnBuyAds": ref(f"{cell_path}/BuyAds", "Button"),
            "btnDailyReward": ref(f"{cell_path}/DailyReward", "Button"),
            "btnLuckySpin": ref(f"{cell_path}/LuckySpin", "Button"),
            "btnSelect": ref(f"{cell_path}/Select", "Button"), "btnUse": ref(f"{cell_path}/Use", "Button")}}])],
        active=False)

    bottom = node("Bottom", [stretch_rect((0, 0), (1, 0), (0, 130), (0, 65)), image([0.95, 0.85, 0.74, 1], False)], [
        ads_button("Random", "Random item", (236, 84), (-128, 0), SKY, font=28, kind="Button"),
        ads_button("MoreCoin", "+500", (236, 84), (128, 0), GREEN, font=32, kind="Button")])
    bottom["children"][1]["children"].append(
        node("Coin", [rect((40, 40), (-72, 0)), image(WHITE, False, sprite="Icon_Coin")]))
    bar = screen_bar("", [button("Home", "Home", (110, 70), (-200, 0), SLATE, font=26),
                          label("Heading", "Collection", (200, 70), (-28, 0), font=34, colour=WHITE),
                          coin_counter("Card/TopBar/CurrencyView", (170, 60), (170, 0))])
    return view("ScaffaNewCollectionScreen", "ScaffaNewCollectionScreen", {
        "btnHome": ref("Card/TopBar/Home", "Button"), "btnUnlockRandom": ref("Card/Bottom/Random", "Button"),
        "btnAddMoreCoin": ref("Card/Bottom/MoreCoin", "Button"),
        "topButtonBarAdapter": ref("Card/Tabs", "TopButtonBarAdapter"),
        "itemCollectionGridAdapter": ref("Card/Grid", "ItemCollectionGridAdapter"),
        "coinText": ref("Card/TopBar/CurrencyView", "ScaffaCurrencyView")},
        [node("Tabs", [stretch_rect((0, 1), (1, 1), (-20, 88), (0, -168)),
                       {"type": "TopButtonBarAdapter", "fields": {
                           "itemPrefab": ref(tab_path, "RectTransform"), "horizontal": True, "defaultItemSize": 172,
                           "spacing": 6, "paddingStart": 6, "paddingEnd": 6}}], [tab]),
         node("Grid", [stretch_rect((0, 0), (1, 1), (-12, -352), (0, -36)),
                       {"type": "ItemCollectionGridAdapter", "fields": {
                           "itemPrefab": ref(cell_path, "RectTransform"), "cellsPerLine": 3, "defaultItemSize": 212,
                           "spacing": 4, "paddingStart": 8, "paddingEnd": 8}}], [cell]),
         bottom, bar], popup=False)


def legacy_collection_view():
    """`ScaffaCollectionScreenView`: two toggle tabs, a grid of the shop's items of category "Item"."""
    def toggle(name, caption, x, on):
        base = f"Card/{name}"
        return node(name, [rect((236, 76), (x, -168), (0.5, 1)), image([0, 0, 0, 0]), {"type": "Button"},
                           {"type": "ScaffaOnOffButton", "fields": {"onObjects": ref(f"{base}/On"),
                                                                    "offObjects": ref(f"{base}/Off"), "isOn": on}}],
                    [node("On", [rect((230, 68)), image(HEADER, False)],
                          [label("Text", caption, (230, 68), font=30, colour=WHITE)], active=on),
                     node("Off", [rect((230, 68)), image(SLATE, False)],
                          [label("Text", caption, (230, 68), font=30, colour=WHITE)], active=not on)])

    cell_path = "Card/Grid/Cell"
    cell = node("Cell", [rect((172, 204))], [
        node("Card", [rect((160, 192)), image(WHITE, False, sprite="Cell_Card")]),
        node("Chosen", [rect((172, 204)), image(GOLD, False, sprite="Cell_Frame")], active=False),
        node("Image", [rect((100, 100), (0, 26)), image(WHITE, False, preserveAspect=True)]),
        node("Select", [rect((156, 124), (0, 28)), image([1, 1, 1, 0]), {"type": "Button"}]),
        node("Unlocked", [rect((96, 30), (0, 84)), image(SKY, False)],
             [label("Text", "New", (96, 30), font=20, colour=WHITE)], active=False),
        node("Locked", [rect((100, 100), (0, 26)), image([0.15, 0.15, 0.2, 0.5], False)],
             [label("Text", "Locked", (100, 40), font=22, colour=WHITE)], active=False),
        small_button("Buy", "", GREEN, children=[
            node("Coin", [rect((30, 30), (-38, 0)), image(WHITE, False, sprite="Icon_Coin")]),
            node("Price", [rect((84, 46), (16, 0)), text("0", 24, WHITE)])]),
        # Over the buy button, and catching its taps: an owned item is not bought again.
        node("Owned", [rect((132, 50), (0, -62)), image(GREEN)],
             [label("Text", "Owned", (132, 50), font=24, colour=WHITE)], active=False),
        node("View", [rect((10, 10)), {"type": "legacycollection.ItemCollectionItemView", "fields": {
            "UnlockedObj": ref(f"{cell_path}/Unlocked"), "LockedObj": ref(f"{cell_path}/Locked"),
            "OwnedObj": ref(f"{cell_path}/Owned"), "ChoosedObj": ref(f"{cell_path}/Chosen"),
            "ItemImage": ref(f"{cell_path}/Image", "Image"), "PriceText": ref(f"{cell_path}/Buy/Price", "Text"),
            "SelectButton": ref(f"{cell_path}/Select", "Button"), "BuyItemButton": ref(f"{cell_path}/Buy", "Button")}}])],
        active=False)
    bottom = node("Bottom", [stretch_rect((0, 0), (1, 0), (0, 130), (0, 65)), image([0.95, 0.85, 0.74, 1], False)],
                  [ads_button("WatchAds", "Watch an ad", (300, 84), (0, 0), SKY, font=28, kind="Button")])
    bar = screen_bar("", [button("Home", "Home", (110, 70), (-200, 0), SLATE, font=26),
                          label("Heading", "Collection", (200, 70), (-28, 0), font=34, colour=WHITE),
                          coin_counter("Card/TopBar/CurrencyView", (170, 60), (170, 0))])
    return view("ScaffaCollectionScreenView", "ScaffaCollectionScreenView", {
        "CoinText": ref("Card/TopBar/CurrencyView", "ScaffaCurrencyView"), "HomeButton": ref("Card/TopBar/Home", "Button"),
        "CharactersButton": ref("Card/Characters", "ScaffaOnOffButton"),
        "ItemsButton": ref("Card/Items", "ScaffaOnOffButton"), "WatchAdsButton": ref("Card/Bottom/WatchAds", "Button"),
        "ItemCollectionAdapter": ref("Card/Grid", "ItemCollectionAdapter")},
        [label("Empty", "No characters yet", (400, 60), (0, 40), font=30, colour=SLATE),
         toggle("Characters", "Characters", -122, True), toggle("Items", "Items", 122, False),
         node("Grid", [stretch_rect((0, 0), (1, 1), (-12, -352), (0, -36)), image(SCREEN_BG, False),
                       {"type": "ItemCollectionAdapter", "fields": {
                           "itemPrefab": ref(cell_path, "RectTransform"), "cellsPerLine": 3, "defaultItemSize": 212,
                           "spacing": 4, "paddingStart": 8, "paddingEnd": 8}}], [cell]),
         bottom, bar], popup=False)


def collection_views():
    """Writes both collection screens and their sprites; answers (view names, sprite entries)."""
    return [write(new_collection_view()), write(legacy_collection_view())], collection_sprites()


def main():
    names = []
    names.append(write(view("ScaffaSettingPopupView", "ScaffaSettingPopupView", {
        "SoundButton": ref("Card/Sound/Toggle", "ScaffaOnOffButton"),
        "MusicButton": ref("Card/Music/Toggle", "ScaffaOnOffButton"),
        "VibrationButton": ref("Card/Vibration/Toggle", "ScaffaOnOffButton"),
        "ReplayButton": ref("Card/Replay", "Button"), "HomeButton": ref("Card/Home", "Button")},
        [on_off("Sound", "Sound", 130), on_off("Music", "Music", 40), on_off("Vibration", "Vibration", -50),
         button("Replay", "Replay", (190, 84), (-105, -190), SLATE), button("Home", "Home", (190, 84), (105, -190))],
        title="Settings")))
    names.append(write(view("ScaffaBlendButtonSettingPopupView", "ScaffaBlendButtonSettingPopupView", {
        "BtnClose": ref("Card/Close", "Button"), "BtnMusic": ref("Card/Music/Switch", "ScaffaBlendButton"),
        "BtnSound": ref("Card/Sound/Switch", "ScaffaBlendButton"),
        "BtnVibration": ref("Card/Vibration/Switch", "ScaffaBlendButton")},
        [blend("Sound", "Sound", 130), blend("Music", "Music", 40), blend("Vibration", "Vibration", -50),
         button("Close", "Close", (260, 84), (0, -190), SLATE)], title="Settings")))
    names.append(write(view("ScaffaConnectErrorPopupView", "ScaffaConnectErrorPopupView", {
        "Reconnect": ref("Card/Reconnect", "Button"), "Message": ref("Card/Message", "Text"),
        "ButtonText": ref("Card/Reconnect/Caption", "Text"), "ConnectErrorImage": ref("Card/ErrorIcon", "Image"),
        "ConnectingImage": ref("Card/ConnectingIcon", "Image")},
        [node("ErrorIcon", [rect((120, 120), (0, 120)), image(RED, False)],
              [label("Mark", "!", (120, 120), font=80, colour=WHITE)]),
         node("ConnectingIcon", [rect((120, 120), (0, 120)), image(SKY, False)],
              [label("Mark", "...", (120, 120), font=60, colour=WHITE)], active=False),
         label("Message", "Your connection has been lost!\nCheck your internet connection and try again",
               (400, 140), (0, -20), font=26),
         button("Reconnect", "Reconnect", (300, 90), (0, -190))], title="No connection")))
    names.append(write(view("ScaffaItemUnlockPopupView", "ScaffaItemUnlockPopupView", {
        "currencyView": ref("Card/CurrencyView", "ScaffaCurrencyView"), "imgItem": ref("Card/Item", "Image"),
        "btnHome": ref("Card/Home", "Button"), "btnSkip": ref("Card/Skip", "Button"),
        "btnGet": ref("Card/Get", "ScaffaAdsButton")},
        [currency(195, 0), node("Item", [rect((200, 200), (0, 40)), image(WHITE, False, preserveAspect=True)]),
         button("Get", "Get  (ad)", (300, 90), (0, -120), GREEN, kind="ScaffaAdsButton"),
         button("Skip", "No thanks", (190, 70), (-105, -225), SLATE, font=26),
         button("Home", "Home", (190, 70), (105, -225), SLATE, font=26)], card_size=(460, 640),
        title="New item!")))
    stars = [button(f"Star{i}", "", (72, 72), (-176 + 88 * i, 40), STAR_OFF) for i in range(5)]
    for i, star in enumerate(stars):
        star["children"] = [node("Fill", [rect((64, 64)), image(GOLD, False)])]
    names.append(write(view("ScaffaRateGamePopupView", "ScaffaRateGamePopupView", {
        "StarButtons": [ref(f"Card/Star{i}", "Button") for i in range(5)],
        "StarImages": [ref(f"Card/Star{i}/Fill", "Image") for i in range(5)],
        "YesButton": ref("Card/Yes", "Button"), "LaterButton": ref("Card/Later", "Button")},
        [label("Question", "Enjoying the game?\nTap the stars to rate it", (400, 90), (0, 140), font=28), *stars,
         button("Yes", "Rate", (300, 90), (0, -80)), button("Later", "Later", (220, 70), (0, -190), SLATE, font=26)],
        title="Rate us")))
    names.append(write(view("ScaffaSuggestPopupView", "ScaffaSuggestPopupView", {
        "textItemName": ref("Card/Name", "Text"), "imageItemIcon": ref("Card/Icon", "Image"),
        "buttonClaim": ref("Card/Claim", "Button"), "buttonClose": ref("Card/Close", "Button")},
        [node("Icon", [rect((200, 200), (0, 70)), image(WHITE, False, preserveAspect=True)]),
         label("Name", "", (400, 60), (0, -60), font=32),
         button("Claim", "Try it  (ad)", (300, 90), (0, -150)),
         button("Close", "X", (64, 64), (190, 232), SLATE, font=30)], title="Try this!")))
    names.append(write(view("ScaffaHomeSimpleScreenView", "ScaffaHomeSimpleScreenView", {
        "PlayButton": ref("Card/Play", "Button"), "LevelButton": ref("Card/Level", "Button"),
        "ShopButton": ref("Card/Shop", "Button"),
        "SettingButtonView": ref("Card/Setting", "ScaffaSettingButtonView")},
        [label("Title", "Tintora", (500, 120), (0, 240), font=80, colour=HEADER),
         button("Play", "Play", (340, 110), (0, 0), GREEN, font=44),
         button("Level", "Levels", (340, 90), (0, -130), SKY),
         button("Shop", "Shop", (340, 90), (0, -240), SLATE),
         node("Setting", [rect((84, 84), (-60, -60), (1, 1)),
                          {"type": "ScaffaSettingButtonView", "fields": {
                              "SettingButton": ref("Card/Setting/Gear", "Button"), "IsDropdown": False}}],
              [button("Gear", "=", (84, 84), (0, 0), SLATE, font=40)])], popup=False)))

    # ---- in-level screens
    names.append(write(view("ScaffaGameplayScreen", "ScaffaGameplayScreen", {
        "btnHome": ref("Card/TopBar/Home", "Button"), "btnReplay": ref("Card/TopBar/Replay", "Button"),
        "btnSkip": ref("Card/Skip", "ScaffaAdsButton"), "currencyView": ref("Card/CurrencyView", "ScaffaCurrencyView"),
        "levelText": ref("Card/TopBar/Title", "Text")},
        [screen_bar("Level 1", [button("Home", "Home", (120, 70), (-195, 0), SLATE, font=26),
                                button("Replay", "Replay", (120, 70), (195, 0), SLATE, font=26)]),
         currency(-170, 0, (0.5, 1)),
         node("Board", [rect((460, 460), (0, 40)), image(WHITE, False)],
              [node("Frame", [rect((440, 440)), image([0.96, 0.94, 0.90, 1], False)],
                    [label("Hint", "The level plays here", (400, 60), font=28, colour=SLATE)])]),
         ads_button("Skip", "Skip level", (320, 96), (0, -340))], popup=False)))
    win = "Card"
    names.append(write(view("ScaffaWinScreenView", "ScaffaWinScreenView", {
        "btnHome": ref("Card/Home", "Button"), "btnReplay": ref("Card/Replay", "Button"),
        "btnNext": ref("Card/Next", "Button"), "btnAds": ref("Card/Ads", "ScaffaAdsButton"),
        "currencyView": ref("Card/CurrencyView", "ScaffaCurrencyView"),
        "useItemUnlockProgressText": True, "txtItemUnlockProgress": ref("Card/Progress/Value", "Text"),
        "useItemUnlockProgressImage": True, "imgItemUnlockProgress": ref("Card/Progress/Fill", "Image"),
        "imgItemUnlockProgressBackground": ref("Card/Progress/Back", "Image"),
        "useItemUnlockProgressSlider": True, "sliderItemUnlockProgress": ref("Card/Progress/Bar", "Slider"),
        "useLightGlow": True, "imgLightGlow": ref("Card/Glow", "Image"),
        "useStarRate": True, "starRateView": ref("Card/Stars", "ScaffaStarRateView")},
        [currency(410, 0),
         node("Glow", [rect((250, 250), (0, 160)), image([1.0, 0.80, 0.30, 0.9], False, sprite="Win_Glow")]),
         star_row(win, 190),
         node("Progress", [rect((400, 220), (0, 0))], [
             label("Caption", "New item", (300, 40), (0, 96), font=24, colour=SLATE),
             node("Back", [rect((120, 120), (0, 20)), image([0.80, 0.78, 0.74, 1], False, preserveAspect=True)]),
             node("Fill", [rect((120, 120), (0, 20)), image(SKY, False, type=3, fillMethod=1, preserveAspect=True)]),
             label("Value", "0%", (160, 40), (-110, -70), font=26),
             slider("Bar", "Card/Progress/Bar", (200, 22), (50, -70))]),
         ads_button("Ads", "x2 reward", (300, 90), (0, -170)),
         button("Home", "Home", (130, 72), (-150, -275), SLATE, font=26),
         button("Replay", "Replay", (130, 72), (0, -275), SLATE, font=26),
         button("Next", "Next", (130, 72), (150, -275), SKY, font=28)],
        card_size=(460, 720), title="Level complete!")))
    names.append(write(view("ScaffaLoseScreenView", "ScaffaLoseScreenView", {
        "HomeButton": ref("Card/Home", "Button"), "ReplayButton": ref("Card/Replay", "Button"),
        "SkipButton": ref("Card/Skip", "ScaffaAdsButton"), "CurrencyView": ref("Card/CurrencyView", "ScaffaCurrencyView")},
        [currency(340, 0),
         node("Icon", [rect((120, 120), (0, 120)), image(RED, False)],
              [label("Mark", "X", (120, 120), font=72, colour=WHITE)]),
         label("Message", "Out of moves!\nTry again or skip this level", (400, 80), (0, 20), font=26),
         button("Replay", "Replay", (300, 90), (0, -75)),
         ads_button("Skip", "Skip level", (300, 84), (0, -175), SKY, font=28),
         button("Home", "Home", (200, 64), (0, -255), SLATE, font=26)], card_size=(460, 600), title="Level failed")))

    names.append(write(view("ScaffaLoseOP2Screen", "ScaffaLoseOP2Screen", {
        "btnNext": ref("Card/Next", "Button"), "btnContinue": ref("Card/Continue", "Button")},
        [node("Icon", [rect((100, 100), (0, 105)), image(SKY, False)],
              [label("Mark", "+", (100, 100), font=80, colour=WHITE)]),
         label("Message", "So close!\nKeep playing from here", (400, 80), (0, 5), font=26),
         ads_button("Continue", "Continue", (300, 90), (0, -95), kind="Button"),
         button("Next", "No thanks", (220, 66), (0, -195), SLATE, font=26)], card_size=(460, 540), title="Continue?")))
    names.append(write(view("ScaffaWinOP2Screen", "ScaffaWinOP2Screen", {
        "btnNext": ref("Card/Next", "Button"), "btnX2Reward": ref("Card/X2", "Button"),
        "currencyView": ref("Card/CurrencyView", "ScaffaCurrencyView")},
        [currency(330, 0),
         node("Glow", [rect((220, 220), (0, 100)), image([1.0, 0.80, 0.30, 0.9], False, sprite="Win_Glow")]),
         node("Coin", [rect((110, 110), (0, 100)), image(WHITE, False, sprite="Icon_Coin")]),
         label("Message", "Level complete!\nDouble your coins?", (400, 80), (0, -20), font=28),
         ads_button("X2", "x2 coins", (300, 90), (0, -120), kind="Button"),
         button("Next", "Next", (220, 66), (0, -215), SLATE, font=28)], card_size=(460, 580), title="Well done!")))

    # ---- main-menu screens
    names.append(write(view("ScaffaHomeTapToPlayScreenView", "ScaffaHomeTapToPlayScreenView", {
        "TaptoplayButton": ref("Card/TapToPlay", "Button"), "ShopButton": ref("Card/Shop", "Button"),
        "CoinText": ref("Card/CurrencyView", "ScaffaCurrencyView"),
        "SettingButtonView": ref("Card/Setting", "ScaffaSettingButtonView")},
        [currency(-60, 130, (0, 1)),
         label("Title", "Tintora", (500, 120), (0, 260), font=80, colour=HEADER),
         node("Picture", [rect((300, 300), (0, 40)), image(WHITE, False)],
              [node("Inner", [rect((280, 280)), image(SKY, False)],
                    [label("Mark", "?", (280, 280), font=140, colour=WHITE)])]),
         button("TapToPlay", "Tap to play", (380, 120), (0, -200), GREEN, font=46),
         button("Shop", "Collection", (300, 84), (0, -330), SLATE),
         node("Setting", [rect((84, 84), (-60, -60), (1, 1)),
                          {"type": "ScaffaSettingButtonView", "fields": {
                              "SettingButton": ref("Card/Setting/Gear", "Button"), "IsDropdown": False}}],
              [button("Gear", "=", (84, 84), (0, 0), SLATE, font=40)])], popup=False)))
    cell_path = "Card/Grid/Cell"
    cell = node("Cell", [rect((150, 150), anchor=(0.5, 0.5))], [
        node("Background", [rect((136, 136), (0, 0)), image(WHITE, False)]),
        node("Button", [rect((136, 136), (0, 0)), image([1, 1, 1, 0]), {"type": "Button"}, {"type": "AnimationButton"}]),
        node("Label", [rect((130, 80), (0, 14)), text("1", 46, WHITE)]),
        node("Stars", [rect((120, 30), (0, -40))], [
            node(f"Star{i}", [rect((32, 32), (-36 + 36 * i, 0)), image(GOLD, False, sprite="Star")], active=False)
            for i in range(3)]),
        node("View", [rect((10, 10)), {"type": "ScaffaLevelItemWithStarView", "fields": {
            "LevelText": ref(f"{cell_path}/Label", "Text"), "BackgroundImage": ref(f"{cell_path}/Background", "Image"),
            "LevelButton": ref(f"{cell_path}/Button", "Button"),
            "LockedSprite": "Level_Locked", "NowSprite": "Level_Now", "PassedSprite": "Level_Passed",
            "SkippedSprite": "Level_Skipped",
            "StarList": [ref(f"{cell_path}/Stars/Star{i}") for i in range(3)]}}])], active=False)
    names.append(write(view("ScaffaLevelSelectScreenView", "ScaffaLevelSelectScreenView", {
        "HomeButton": ref("Card/TopBar/Home", "Button"), "CoinText": ref("Card/TopBar/CurrencyView", "ScaffaCurrencyView"),
        "LevelGridAdapter": ref("Card/Grid", "ScaffaLevelGridAdapter")},
        [node("Grid", [stretch_rect((0, 0), (1, 1), (-40, -160), (0, -60)),
                       {"type": "ScaffaLevelGridAdapter", "fields": {
                           "itemPrefab": ref(cell_path, "RectTransform"), "cellsPerLine": 3, "defaultItemSize": 156,
                           "spacing": 6, "paddingStart": 16, "paddingEnd": 16}}], [cell]),
         screen_bar("Levels", [button("Home", "Home", (120, 70), (-195, 0), SLATE, font=26)])], popup=False)))
    # The coin view sits in the bar of the level select: its value text is found there.
    tpl = json.loads((OUT / "ScaffaLevelSelectScreenView.json").read_text())
    bar = next(c for c in tpl["children"][1]["children"] if c["name"] == "TopBar")
    coins = currency(0, 150)
    coins["components"][-1]["fields"]["currencyValueText"] = ref("Card/TopBar/CurrencyView/Value", "Text")
    coins["components"][-1]["fields"]["CurrencyIcon"] = ref("Card/TopBar/CurrencyView/Icon")
    coins["components"][0] = rect((170, 60), (170, 0))
    bar["children"].append(coins)
    templates.write_json(OUT / "ScaffaLevelSelectScreenView.json", tpl)

    # ---- daily reward popup
    pack_path = "Card/Packs/Pack"
    item_path = f"{pack_path}/Items/Item"
    item = node("Item", [rect((110, 76)), {"type": "ScaffaDailyRewardItemView", "fields": {
        "objReward": ref(f"{item_path}/Reward"), "imgReward": ref(f"{item_path}/Reward/Icon", "Image"),
        "txtValue": ref(f"{item_path}/Reward/Value", "Text"), "objLock": ref(f"{item_path}/Lock")}}], [
        node("Reward", [rect((110, 76))], [
            node("Icon", [rect((46, 46), (0, 12)), image(WHITE, False)]),
            node("Value", [rect((110, 30), (0, -24)), text("0", 24, WHITE)])]),
        node("Lock", [rect((46, 46), (0, 6)), image([1, 1, 1, 0.35], False)],
             [label("Mark", "?", (46, 46), font=34, colour=WHITE)])], active=False)
    pack = node("Pack", [rect((134, 150)), {"type": "ScaffaDailyRewardPackView", "fields": {
        "dailyRewardItemAdapter": ref(f"{pack_path}/Items", "ScaffaDailyRewardItemAdapter"),
        "btnClaim": ref(f"{pack_path}/Background", "Button"), "txtDayLabel": ref(f"{pack_path}/Day", "Text"),
        "objClaimed": ref(f"{pack_path}/Claimed"), "objClaimedCheckIcon": ref(f"{pack_path}/Claimed/Check"),
        "objClaimByAds": ref(f"{pack_path}/ByAd"), "imgBackground": ref(f"{pack_path}/Background", "Image"),
        "sprBgNormal": "Daily_Normal", "sprBgCurrentDay": "Daily_Today",
        "packImg": ref(f"{pack_path}/PackImage", "Image"), "coverPackWhenAllItemsHidden": False,
        "coverImg": ref(f"{pack_path}/Cover", "Image")}}], [
        node("Background", [rect((128, 144)), image(WHITE), {"type": "Button"}, {"type": "AnimationButton"}]),
        node("Day", [rect((124, 34), (0, 50)), text("DAY 1", 24, WHITE)]),
        node("Items", [rect((110, 76), (0, -10)), {"type": "ScaffaDailyRewardItemAdapter", "fields": {
            "itemPrefab": ref(item_path, "RectTransform"), "defaultItemSize": 76}}], [item]),
        node("PackImage", [rect((84, 84), (0, -12)), image(WHITE, False)]),
        node("Cover", [rect((100, 80), (0, -10)), image([0.2, 0.2, 0.3, 0.6], False)], active=False),
        node("ByAd", [rect((64, 30), (0, -58)), image(GOLD, False)],
             [label("Text", "AD", (64, 30), font=20, colour=INK)], active=False),
        # A claimed day: the tile darkened and a check over its reward, which it covers whole.
        node("Claimed", [rect((128, 144)), image([0.1, 0.12, 0.16, 0.72], False, sprite="Daily_Normal")], [
            node("Check", [rect((84, 84), (0, -12)), image(GREEN, False, sprite="Daily_Check")],
                 [label("Mark", "\u2714", (84, 84), font=44, colour=WHITE)])], active=False)], active=False)
    names.append(write(view("ScaffaDailyRewardPopupView", "ScaffaDailyRewardPopupView", {
        "dailyRewardPackAdapter": ref("Card/Packs", "ScaffaDailyRewardPackAdapter"),
        "btnClaim": ref("Card/Claim", "Button"), "btnClose": ref("Card/Close", "Button"), "claimSoundKey": "claim"},
        [node("Packs", [rect((420, 480), (0, 10)), {"type": "ScaffaDailyRewardPackAdapter", "fields": {
            "itemPrefab": ref(pack_path, "RectTransform"), "cellsPerLine": 3, "defaultItemSize": 156,
            "spacing": 2, "paddingStart": 4, "paddingEnd": 4}}], [pack]),
         button("Claim", "Claim", (300, 90), (0, -305)),
         button("Close", "Close", (260, 84), (0, -305), SLATE)], card_size=(460, 760), title="Daily reward")))

    # ---- leaderboard popup
    row_path = "Card/List/Row"
    row = node("Row", [rect((400, 76)), {"type": "CanvasGroup"}], [
        node("Back", [rect((396, 70)), image(WHITE, False)]),
        node("Rank", [rect((110, 60), (-140, 0)), text("#1", 24, INK, 3)]),
        node("Flag", [rect((48, 36), (-60, 0)), image(WHITE, False)]),
        node("Name", [rect((210, 60), (70, 0)), text("Name", 30, INK, 3)]),
        node("RankUp", [rect((96, 44), (140, 0)), image(GREEN, False)], [
            node("Arrow", [rect((24, 40), (-30, 0)), text("^", 28, WHITE)]),
            node("Value", [rect((64, 40), (12, 0)), text("0", 26, WHITE)])]),
        node("View", [rect((10, 10)), {"type": "ScaffaLeaderboardItemView", "fields": {
            "RankText": ref(f"{row_path}/Rank", "Text"), "NameText": ref(f"{row_path}/Name", "Text"),
            "FlagImage": ref(f"{row_path}/Flag", "Image"), "BackGround": ref(f"{row_path}/Back", "Image"),
            "RankUpText": ref(f"{row_path}/RankUp/Value", "Text"), "RankUpObject": ref(f"{row_path}/RankUp"),
            "OtherSpriteBg": "Row_Other", "YourSpriteBg": "Row_You"}}])], active=False)
    names.append(write(view("ScaffaLeaderboardPopupView", "ScaffaLeaderboardPopupView", {
        "Adapter": ref("Card/List", "ScaffaLeaderboardAdapter"), "CloseButton": ref("Card/Close", "Button"),
        "YourRankerParentTransform": ref("Card/You"), "CountryFlags": ref("Card/Flags", "CountryFlags"),
        "BetterThanText": ref("Card/BetterThan", "Text"), "MaxLevel": 200, "LowestRank": 68365, "HighestRank": 156},
        # The list clips its rows to its own rectangle; the player's floating row (under "You") is not clipped.
        [node("List", [rect((420, 400), (0, -36)), image([0.93, 0.89, 0.82, 1], False), {"type": "RectMask2D"},
                       {"type": "ScaffaLeaderboardAdapter", "fields": {
                           "itemPrefab": ref(row_path, "RectTransform"), "defaultItemSize": 80, "spacing": 0,
                           "clipToViewport": True}}], [row]),
         label("BetterThan", "", (440, 70), (0, 204), font=23),
         node("You", [rect((420, 400), (0, -36))]),
         node("Flags", [rect((1, 1)), {"type": "CountryFlags", "fields": {
             "listFlagSpite": ["us", "vn", "jp", "kr", "in", "es", "pt", "tr"]}}]),
         button("Close", "Close", (240, 76), (0, -292), SLATE)], card_size=(460, 700), title="Leaderboard")))

    collection, collection_sprite_entries = collection_views()
    names += collection
    sprites = level_sprites() + collection_sprite_entries
    catalog = OUT / "catalog.json"
    entries = json.loads(catalog.read_text())["entries"]
    known = {e["address"] for e in entries}
    for n in names:
        if n not in known:
            entries.append({"address": n, "type": "GameObject", "file": f"{n}.json"})
    for address, file in sprites:
        if address not in known:
            entries.append({"address": address, "type": "Sprite", "file": file})
    catalog.write_text(json.dumps({"entries": entries}, indent=2) + "\n")


if __name__ == "__main__":
    main()

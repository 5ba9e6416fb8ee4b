#!/usr/bin/env python3
"""Writes the game screens' view and cell templates, their catalogue and the UI sprites (the circle, the
native ad cells' app icon) into assets/Screens/. One palette and one set of builders keep every screen in the same look; run it again
after changing a layout here (the JSON files are generated, not edited by hand)."""
import math
import os
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from common import png as pngfile  # noqa: E402
from common.templates import image, ref, rect_transform as rect, write_json  # noqa: E402
from common import templates  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "Screens")

# Palette (0..1 RGBA).
INK = [0.13, 0.14, 0.26, 1]          # panels and bars
PANEL = [0.18, 0.20, 0.36, 1]         # opaque: the finished picture in the world must not show through
DIM = [0.03, 0.03, 0.08, 0.62]       # behind popups and end screens
WHITE = [1, 1, 1, 1]
SOFT = [0.86, 0.88, 0.97, 1]
CORAL = [0.98, 0.45, 0.38, 1]
GREEN = [0.27, 0.76, 0.45, 1]
BLUE = [0.27, 0.52, 0.95, 1]
GOLD = [1.0, 0.80, 0.20, 1]
GREY = [0.42, 0.45, 0.58, 1]
CLEAR = [0, 0, 0, 0]
MIDDLE, UPPER, LOWER = 4, 1, 7  # text anchors


def node(name, rt, comps=(), children=(), active=True):
    return templates.node(name, [rt] + list(comps), children, active)


def text(value, size=56, color=WHITE, anchor=MIDDLE):
    return templates.text(value, size, color, anchor)


def stretch():
    return rect((0, 0), (1, 1), (0, 0))


def label(name, value, size=56, color=WHITE, anchor=MIDDLE, rt=None):
    return node(name, rt or stretch(), [text(value, size, color, anchor)])


def button(name, path, rt, caption, color=BLUE, size=60, children=(), active=True, sprite=None):
    """A flat coloured button; `path` is its path from the template root (for the target graphic)."""
    kids = [label("Label", caption, size)] if caption else []
    return node(name, rt, [image(color, sprite), {"type": "Button", "fields": {
        "targetGraphic": {"$ref": path, "component": "Image"}}}], kids + list(children), active)


def view(name, view_type, fields, frame_children, extra_root=()):
    """A view: the root with its canvas group and view component, and the design frame under it."""
    root = node(name, rect((0.5, 0.5), None, (1080, 1920)),
                [{"type": "CanvasGroup", "fields": {"alpha": 0, "blocksRaycasts": False}}]
                + list(extra_root) + [{"type": "UIScreenTransition"}]
                + [{"type": view_type, "fields": dict(fields, viewRoot={"$ref": "", "component": "CanvasGroup"})}],
                [node("Frame", rect((0.5, 0.5), None, (1080, 1920)), [{"type": "DesignScaler"}], frame_children)])
    return root


def top_bar(title, back_path=None, extra=()):
    kids = [label("Title", title, 64)]
    if back_path:
        kids.append(button("BtnBack", back_path, rect((0, 0.5), None, (220, 120), (140, 0)), "Back", GREY, 48))
    kids += list(extra)
    return node("TopBar", rect((0, 1), (1, 1), (0, 200), (0, -100)), [image(INK)], kids)


def dim():
    return node("Dim", stretch(), [image(DIM)])


def panel(size, kids, pos=(0, 0)):
    return node("Panel", rect((0.5, 0.5), None, size, pos), [image(PANEL)], kids)


def toggle_row(name, caption, y, base):
    tpath = base + "/" + name + "/Toggle"
    return node(name, rect((0.5, 0.5), None, (760, 150), (0, y)), [], [
        label("Caption", caption, 58, WHITE, 3, rect((0, 0), (0.6, 1), (0, 0))),
        node("Toggle", rect((1, 0.5), None, (220, 110), (-120, 0)),
             [image(GREY), {"type": "Toggle", "fields": {"targetGraphic": ref(tpath, "Image")}},
              {"type": "ToggleSwitchLook", "fields": {"toggle": ref(tpath, "Toggle"),
                                                      "onObject": ref(tpath + "/On"),
                                                      "offObject": ref(tpath + "/Off")}}],
             [node("On", stretch(), [image(GREEN)], [
                  node("Knob", rect((1, 0.5), None, (90, 90), (-55, 0)), [image(WHITE, "UI_Circle", False)]),
                  label("Text", "ON", 40, WHITE, MIDDLE, rect((0, 0), (0.6, 1), (0, 0)))]),
              node("Off", stretch(), [image(GREY)], [
                  node("Knob", rect((0, 0.5), None, (90, 90), (55, 0)), [image(SOFT, "UI_Circle", False)]),
                  label("Text", "OFF", 40, SOFT, MIDDLE, rect((0.4, 0), (1, 1), (0, 0)))], active=False)])])


# The pointing hand bobs down towards its button and back, once a second, on real time (the picker may
# wait while the game's time is stopped).
HAND_BOB = {"name": "HandHint", "tracks": [{"type": "UIOffsetTrack", "name": "Hand", "clips": [{
    "type": "UIOffsetClip", "start": 0, "duration": 1.0,
    "curves": {"y": [[0, 0], [0.5, -34], [1, 0]], "scale": [[0, 1], [0.5, 0.92], [1, 1]]}}]}]}


def hand_hint(path):
    """The hint over a colour button: the tutorial hand above it, its fingertip on the button's top, and the
    director that plays the bob (`HandTutorial`)."""
    return node("HandHint", rect((0.5, 1), None, (180, 228), (0, -56), (0.5, 0)),
                [{"type": "PlayableDirector", "fields": {"playableAsset": HAND_BOB, "timeUpdateMode": 1,
                                                          "extrapolationMode": 1,
                                                          "bindings": [{"track": "Hand", "object": ref(
                                                              path + "/Hand", "RectTransform")}]}}],
                [node("Hand", stretch(), [image(WHITE, "tutorial_hand", False, preserveAspect=True)])], active=False)


def home():
    f = "Frame/"
    colors = []
    for i in range(3):
        n = "BtnColor%d" % (i + 1)
        p = f + "ColorPicker/" + n
        colors.append(node(n, rect((0.5, 0.5), None, (210, 210), ((i - 1) * 260, 0)),
                           [image(WHITE, "UI_Circle"), {"type": "Button", "fields": {"targetGraphic": ref(p, "Image")}},
                            {"type": "ButtonColor", "fields": {"Button": ref(p, "Button"), "Image": ref(p, "Image"),
                                                               "handHint": ref(p + "/HandHint")}}],
                           [hand_hint(p + "/HandHint")],
                           active=False))
    fields = {
        "txtLevel": ref(f + "TopBar/TxtLevel", "Text"),
        "imgEmojiLevel": ref(f + "Requirement/ImgEmoji", "Image"),
        "txtDescriptionLevel": ref(f + "Requirement/TxtDescription", "Text"),
        "imgDescriptionLevel": ref(f + "Requirement/ImgIcon", "Image"),
        "requirementLayoutGroup": ref(f + "Requirement", "HorizontalLayoutGroup"),
        "btnTapToStart": ref(f + "BtnTapToStart", "Button"),
        "btnSetting": ref(f + "TopBar/BtnSetting", "Button"),
        "btnShop": ref(f + "BottomBar/BtnShop", "Button"),
        "btnGallery": ref(f + "BottomBar/BtnGallery", "Button"),
        "btnReplay": ref(f + "TopBar/BtnReplay", "Button"),
        "btnComplete": ref(f + "BtnComplete", "Button"),
        "btnCreative": ref(f + "BottomBar/BtnCreative", "Button"),
        "btnColor1": ref(f + "ColorPicker/BtnColor1", "ButtonColor"),
        "btnColor2": ref(f + "ColorPicker/BtnColor2", "ButtonColor"),
        "btnColor3": ref(f + "ColorPicker/BtnColor3", "ButtonColor"),
        "creativeUIs": [ref(f + "TopBar"), ref(f + "BottomBar"), ref(f + "Requirement")],
    }
    frame = [
        node("TopBar", rect((0, 1), (1, 1), (0, 190), (0, -95)), [image([0.13, 0.14, 0.26, 0.88])], [
            button("BtnSetting", f + "TopBar/BtnSetting", rect((0, 0.5), None, (150, 130), (105, 0)), "\u2699", GREY, 80),
            node("TxtLevel", rect((0.5, 0.5), None, (600, 130)), [text("Level 1", 76)]),
            button("BtnReplay", f + "TopBar/BtnReplay", rect((1, 0.5), None, (150, 130), (-105, 0)), "\u21b6", GREY, 80),
        ]),
        node("Requirement", rect((0.5, 1), None, (1000, 150), (0, -290)),
             [image([0.13, 0.14, 0.26, 0.72], None, False), {"type": "HorizontalLayoutGroup", "fields": {"spacing": 20, "childAlignment": 4}}], [
                 node("TxtDescription", rect((0.5, 0.5), None, (620, 130)), [text("", 54, WHITE)]),
                 node("ImgIcon", rect((0.5, 0.5), None, (130, 130)), [image(WHITE, None, False, preserveAspect=True)]),
                 node("ImgEmoji", rect((0.5, 0.5), None, (130, 130)), [image(WHITE, None, False, preserveAspect=True)]),
             ]),
        # Start and the colours sit low, clear of the picture above them.
        button("BtnTapToStart", f + "BtnTapToStart", rect((0.5, 0), None, (760, 170), (0, 480)), "TAP TO START",
               CORAL, 70),
        node("ColorPicker", rect((0.5, 0), None, (900, 240), (0, 470)), [], colors),
        button("BtnComplete", f + "BtnComplete", rect((0.5, 0), None, (560, 160), (0, 760)), "\u2714 Done", GREEN, 68,
               active=False),
        node("BottomBar", rect((0, 0), (1, 0), (0, 200), (0, 260)), [], [
            button("BtnShop", f + "BottomBar/BtnShop", rect((0.25, 0.5), None, (400, 150)), "Brushes", BLUE, 58),
            button("BtnGallery", f + "BottomBar/BtnGallery", rect((0.75, 0.5), None, (400, 150)), "Galleries", BLUE, 58),
            button("BtnCreative", f + "BottomBar/BtnCreative", rect((0.5, 0.5), None, (150, 150)), "\u2605", GREY, 60),
        ]),
    ]
    return view("HomeScreenView", "HomeScreenView", fields, frame)


def coin_counter(path, rt):
    """The coin balance: a coin icon and the amount, a `ScaffaCurrencyView` the flying coins aim at."""
    return node("Coins", rt,
                [image(INK, None, False),
                 {"type": "ScaffaCurrencyView", "fields": {"currencyValueText": ref(path + "/Value", "Text"),
                                                           "currencyId": "Coin", "CurrencyIcon": ref(path + "/Icon")}}],
                [node("Icon", rect((0, 0.5), None, (80, 80), (50, 0)), [image(WHITE, "Icon_Coin", False)]),
                 node("Value", rect((0, 0), (1, 1), (-100, 0), (50, 0)), [text("0", 56, GOLD, 3)])])


def level_complete():
    f = "Frame/Panel/"
    fields = {"btnNextLevel": ref(f + "BtnNextLevel", "Button"), "btnReplayLevel": ref(f + "BtnReplayLevel", "Button"),
              "sldProgress": ref(f + "Progress", "Slider"), "vfxFireworks": ref("Frame/Fireworks", "ParticleSystem"),
              "coinReward": ref(f + "Reward"), "txtCoinReward": ref(f + "Reward/Amount", "Text"),
              "imgCoinReward": ref(f + "Reward/Coin", "RectTransform"),
              "currencyView": ref("Frame/Coins", "ScaffaCurrencyView"), "imgLevel": ref(f + "Picture/Image", "Image")}
    # The finished picture sits on a light card between the title and the stars.
    frame = [dim(), coin_counter("Frame/Coins", rect((1, 1), None, (280, 110), (-170, -95))), panel((900, 1400), [
        label("Title", "Level complete!", 92, GOLD, MIDDLE, rect((0.5, 1), None, (860, 160), (0, -120))),
        node("Picture", rect((0.5, 0.5), None, (340, 340), (0, 340)), [image([0.98, 0.96, 0.91, 1], None, False)], [
            node("Image", rect((0.5, 0.5), None, (290, 290)), [image(WHITE, None, False, preserveAspect=True)],
                 active=False)]),
        label("Stars", "\u2605 \u2605 \u2605", 110, GOLD, MIDDLE, rect((0.5, 0.5), None, (700, 150), (0, 100))),
        node("Reward", rect((0.5, 0.5), None, (420, 130), (0, -25)), [], [
            node("Coin", rect((0, 0.5), None, (120, 120), (70, 0)), [image(WHITE, "Icon_Coin", False)]),
            node("Amount", rect((0, 0), (1, 1), (-150, 0), (75, 0)), [text("+25", 84, GOLD, 3)])]),
        label("Caption", "Next brush", 54, SOFT, MIDDLE, rect((0.5, 0.5), None, (700, 90), (0, -140))),
        node("Progress", rect((0.5, 0.5), None, (700, 64), (0, -220)),
             [image(INK), {"type": "Slider", "fields": {"minValue": 0, "maxValue": 1, "value": 0,
                                                          "fillRect": ref(f + "Progress/Fill", "RectTransform")}}],
             [node("Fill", rect((0, 0), (0, 1), (0, 0), (0, 0), (0, 0.5)), [image(GOLD, None, False)])]),
        button("BtnNextLevel", f + "BtnNextLevel", rect((0.5, 0), None, (620, 170), (0, 330)), "Next", GREEN, 76),
        button("BtnReplayLevel", f + "BtnReplayLevel", rect((0.5, 0), None, (420, 120), (0, 140)), "Replay", GREY, 54),
    ]), node("Fireworks", rect((0.5, 0.5), None, (10, 10), (0, 600)), [{"type": "ParticleSystem"}])]
    return view("LevelCompleteScreenView", "LevelCompleteScreenView", fields, frame)


def progress():
    f = "Frame/Panel/"
    fields = {"progressImage": ref(f + "Brush/Colored", "Image"), "baseImage": ref(f + "Brush/Base", "Image"),
              "btnEarn": ref(f + "BtnEarn", "Button"), "btnClose": ref(f + "BtnClose", "Button")}
    frame = [dim(), panel((900, 1300), [
        label("Title", "New brush!", 92, GOLD, MIDDLE, rect((0.5, 1), None, (860, 160), (0, -130))),
        node("Brush", rect((0.5, 0.5), None, (560, 560), (0, 90)), [], [
            node("Base", stretch(), [image(WHITE, None, False, preserveAspect=True)]),
            node("Colored", stretch(), [image(WHITE, None, False, preserveAspect=True, type=3, fillMethod=1,
                                              fillAmount=0)])]),
        button("BtnEarn", f + "BtnEarn", rect((0.5, 0), None, (640, 170), (0, 300)), "\u25b6 Get it", GREEN, 72),
        button("BtnClose", f + "BtnClose", rect((0.5, 0), None, (420, 110), (0, 130)), "No thanks", CLEAR, 50),
    ])]
    return view("ProgressScreenView", "ProgressScreenView", fields, frame)


def grid(name, kind, cell, line):
    """A recycling grid of three cells a line under the top bar; `cell` is its hidden cell, copied for each
    cell on screen, and `line` a line's height. Its mask clips cells that scroll past its edges."""
    return node(name, rect((0, 0), (1, 1), (-120, -360), (0, -10)),
                [{"type": "RectMask2D"}, {"type": kind, "fields": {"itemPrefab": ref("Frame/" + name + "/" + cell["name"], "RectTransform"),
                                           "cellsPerLine": 3, "defaultItemSize": line,
                                           "spacing": 36, "paddingStart": 40, "paddingEnd": 40}}], [cell])


def under(base, path):
    """`path` inside the object at `base` (both template-root paths; "" is the root)."""
    return base + "/" + path if base and path else base or path


def gallery_select():
    fields = {"galleryAdapter": ref("Frame/Grid", "GalleryAdapter"), "btnBack": ref("Frame/TopBar/BtnBack", "Button")}
    frame = [node("Background", stretch(), [image(INK)]), grid("Grid", "GalleryAdapter", gallery_cell("Frame/Grid/GalleryItemView"), 300),
             top_bar("Galleries", "Frame/TopBar/BtnBack")]
    return view("GallerySelectScreenView", "GallerySelectScreenView", fields, frame)


AD_CARD = [0.25, 0.27, 0.45, 1]


def native_ad(name, base, active=True):
    """A native ad slot as a network's native ad reads: an "Ad" mark, the ad-choices mark, the app's icon, its
    headline, its advertiser and a call-to-action button, all filled by the network's native ad. `base` is the
    slot's path from the template root. Before an ad arrives the slot reads "Sponsored"; the icon, the marks
    and the button show once the ad has them."""
    c = lambda path, component=None: ref(under(base, path), component)
    fields = {"adsHolder": c("Ad"), "nonAdsHolder": c("Standby"), "iconImage": c("Ad/Icon", "Image"),
              "adChoicesImage": c("Ad/AdChoices", "Image"), "headlineText": c("Ad/Headline", "Text"),
              "advertiserText": c("Ad/Advertiser", "Text"), "callToActionText": c("Ad/CallToAction/Text", "Text"),
              "callToActionButton": c("Ad/CallToAction")}
    return node(name, stretch(), [image(AD_CARD), {"type": "NativeAdsView", "fields": fields}], [
        node("Ad", stretch(), [], [
            node("Badge", rect((0, 1), None, (64, 36), (42, -28)), [image(GOLD, None, False)],
                 [label("Text", "Ad", 26, INK)]),
            node("AdChoices", rect((1, 1), None, (36, 36), (-28, -28)), [image(SOFT, "UI_Circle", False)],
                 [label("Text", "i", 26, INK)]),
            node("Icon", rect((0.5, 1), None, (84, 84), (0, -62)), [image(WHITE, "NativeAd_Icon", False)]),
            node("Headline", rect((0, 1), (1, 1), (-28, 76), (0, -146)), [text("Sponsored", 30, WHITE)]),
            node("Advertiser", rect((0, 1), (1, 1), (-28, 36), (0, -200)), [text("", 24, SOFT)]),
            node("CallToAction", rect((0.5, 0), None, (200, 52), (0, 36)), [image(GREEN, None, False)],
                 [label("Text", "", 30, WHITE)])]),
        node("Standby", stretch(), [], [label("Text", "Sponsored", 40, SOFT)], active=False)], active)


def ad_layout(base):
    """The cell's ad layouts: `circleNative` in the grid, `rectNative` for the last cell."""
    return node("Ads", stretch(), [], [native_ad("CircleNative", under(base, "Ads/CircleNative")),
                                       native_ad("RectNative", under(base, "Ads/RectNative"), active=False)],
                active=False)


def badge(name, caption, color, rt, active=False, size=40):
    return node(name, rt, [image(color, "UI_Circle", False)], [label("Text", caption, size, WHITE)], active)


def lock_mark():
    """A gallery locked by level: the thumbnail dimmed and, in its corner, the level that opens it (the
    binder writes "Lv N")."""
    return node("IcoLock", stretch(), [image([0.05, 0.06, 0.14, 0.55], None, False)], [
        node("Badge", rect((1, 1), None, (150, 76), (-88, -46)), [image(INK, "UI_Circle", False)],
             [label("Text", "Lv", 38, WHITE)])], active=False)


def gallery_cell(base):
    """The gallery cell, hidden, at `base` in its screen's template."""
    c = lambda path, component=None: ref(under(base, path), component)
    fields = {"frame": c("", "Image"), "imageHolder": c("Normal/Holder", "RectTransform"),
              "icoDone": c("Normal/IcoDone", "Image"), "icoLock": c("Normal/IcoLock", "Image"),
              "icoAds": c("Normal/IcoAds", "Image"), "txtLock": c("Normal/IcoLock/Badge/Text", "Text"),
              "btn": c("", "Button"), "normalView": c("Normal"),
              "IsAdsView": c("Ads"), "nativeAdsView": c("Ads/CircleNative", "NativeAdsView"),
              "circleNative": c("Ads/CircleNative"), "rectNative": c("Ads/RectNative"),
              "nativeAdsViewRect": c("Ads/RectNative", "NativeAdsView")}
    corner = lambda: rect((1, 1), None, (90, 90), (-40, -40))
    return node("GalleryItemView", rect((0.5, 0.5), None, (300, 300)),
                [image(WHITE), {"type": "Button", "fields": {"targetGraphic": c("", "Image")}},
                 {"type": "GalleryItemView", "fields": fields}],
                [node("Normal", stretch(), [], [
                    node("Inner", rect((0, 0), (1, 1), (-24, -24)), [image(WHITE, None, False)]),
                    node("Holder", rect((0.5, 0.5), None, (260, 260)), []),
                    badge("IcoDone", "\u2714", GREEN, corner()),
                    lock_mark(),
                    badge("IcoAds", "AD", CORAL, corner())]),
                 ad_layout(base)], active=False)


def gallery_screen():
    fields = {"btnBack": ref("Frame/TopBar/BtnBack", "Button"), "btnComplete": ref("Frame/BtnComplete", "Button")}
    frame = [node("TopBar", rect((0, 1), (1, 1), (0, 190), (0, -95)), [image([0.13, 0.14, 0.26, 0.88])], [
                 label("Title", "Gallery", 64),
                 button("BtnBack", "Frame/TopBar/BtnBack", rect((0, 0.5), None, (220, 120), (140, 0)), "Back", GREY, 48)]),
             button("BtnComplete", "Frame/BtnComplete", rect((0.5, 0), None, (560, 160), (0, 520)), "\u2714 Done",
                    GREEN, 68, active=False)]
    return view("GalleryScreenView", "GalleryScreenView", fields, frame)


def gallery_complete():
    fields = {"btnNextLevel": ref("Frame/Panel/BtnNextLevel", "Button"),
              "imageHolder": ref("Frame/Panel/Picture/Holder", "RectTransform")}
    # The finished gallery, every part coloured, on a light card under the title.
    frame = [dim(), panel((900, 1200), [
        label("Title", "Gallery complete!", 84, GOLD, MIDDLE, rect((0.5, 1), None, (860, 160), (0, -120))),
        node("Picture", rect((0.5, 0.5), None, (440, 440), (0, 170)), [image([0.98, 0.96, 0.91, 1], None, False)],
             [node("Holder", rect((0.5, 0.5), None, (400, 400)), [])]),
        label("Stars", "\u2605 \u2605 \u2605", 110, GOLD, MIDDLE, rect((0.5, 0.5), None, (700, 170), (0, -150))),
        button("BtnNextLevel", "Frame/Panel/BtnNextLevel", rect((0.5, 0), None, (620, 170), (0, 130)), "Next",
               GREEN, 76)])]
    return view("GalleryCompleteScreenView", "GalleryCompleteScreenView", fields, frame)


def shop():
    fields = {"shopAdapter": ref("Frame/Grid", "ShopAdapter"), "btnBack": ref("Frame/TopBar/BtnBack", "Button"),
              "currencyView": ref("Frame/TopBar/Coins", "ScaffaCurrencyView")}
    coins = coin_counter("Frame/TopBar/Coins", rect((1, 0.5), None, (260, 110), (-160, 0)))
    frame = [node("Background", stretch(), [image(INK)]), grid("Grid", "ShopAdapter", shop_cell("Frame/Grid/ShopItemView"), 360),
             top_bar("Brushes", "Frame/TopBar/BtnBack", [coins])]
    return view("ShopScreenView", "ShopScreenView", fields, frame)


def shop_cell(base):
    """The shop cell, hidden, at `base` in its screen's template."""
    c = lambda path, component=None: ref(under(base, path), component)
    n = "Normal/"
    fields = {"frame": c("", "Image"), "frameProgress": c(n + "FrameProgress", "Image"),
              "maskDisabled": c(n + "MaskDisabled", "Image"), "textDisabled": c(n + "MaskDisabled/Text", "Text"),
              "imageItem": c(n + "Item", "Image"), "textInfo": c(n + "Info/Price", "Text"),
              "imageCoin": c(n + "Info/Coin", "Image"), "imageAds": c(n + "Info/Ad", "Image"),
              "infoGroup": c(n + "Info"), "button": c("", "Button"), "normalView": c("Normal"),
              "IsAdsView": c("Ads"), "circleNative": c("Ads/CircleNative"), "rectNative": c("Ads/RectNative"),
              "nativeAdsView": c("Ads/CircleNative", "NativeAdsView"),
              "nativeAdsViewRect": c("Ads/RectNative", "NativeAdsView")}
    return node("ShopItemView", rect((0.5, 0.5), None, (300, 360)),
                [image(WHITE), {"type": "Button", "fields": {"targetGraphic": c("", "Image")}},
                 {"type": "ShopItemView", "fields": fields}],
                [node("Normal", stretch(), [], [
                    node("Inner", rect((0, 0), (1, 1), (-20, -20)), [image(PANEL, None, False)]),
                    node("FrameProgress", rect((0, 0), (1, 1), (-20, -20)),
                         [image([1, 1, 1, 0.25], None, False, type=3, fillMethod=1, fillAmount=0)]),
                    node("Item", rect((0.5, 1), None, (220, 220), (0, -140)),
                         [image(WHITE, None, False, preserveAspect=True)]),
                    # Coin, price and ad mark sit side by side, centred as one group whatever shows.
                    node("Info", rect((0, 0), (1, 0), (-40, 90), (0, 65)),
                         [image(INK, None, False), {"type": "HorizontalLayoutGroup", "fields": {
                             "spacing": 12, "childAlignment": 4, "childControlWidth": True}}], [
                        node("Coin", rect((0.5, 0.5), None, (56, 56)), [image(WHITE, "Icon_Coin", False)]),
                        node("Price", rect((0.5, 0.5), None, (120, 90)), [text("GET", 48, WHITE)]),
                        badge("Ad", "AD", CORAL, rect((0.5, 0.5), None, (72, 72)), True, 32)]),
                    node("MaskDisabled", stretch(), [image([0, 0, 0, 0.5], None, False)],
                         [label("Text", "", 40)], active=False)]),
                 ad_layout(base)], active=False)


def settings():
    base = "Frame/Panel"
    fields = {"btnClose": ref(base + "/BtnClose", "Button"), "tglMusic": ref(base + "/Music/Toggle", "Toggle"),
              "tglSound": ref(base + "/Sound/Toggle", "Toggle"), "tglHaptic": ref(base + "/Haptic/Toggle", "Toggle")}
    frame = [dim(), panel((900, 1000), [
        label("Title", "Settings", 88, WHITE, MIDDLE, rect((0.5, 1), None, (800, 150), (0, -110))),
        toggle_row("Music", "Music", 200, base), toggle_row("Sound", "Sound", 20, base),
        toggle_row("Haptic", "Vibration", -160, base),
        button("BtnClose", base + "/BtnClose", rect((0.5, 0), None, (420, 140), (0, 120)), "Close", CORAL, 60)])]
    return view("SettingsPopupView", "SettingsPopupView", fields, frame)


def special():
    base = "Frame/Panel"
    fields = {"BtnPlayNow": ref(base + "/BtnPlayNow", "Button"), "BtnNoThanks": ref(base + "/BtnNoThanks", "Button")}
    frame = [dim(), panel((900, 860), [
        label("Title", "Special level!", 84, GOLD, MIDDLE, rect((0.5, 1), None, (820, 150), (0, -120))),
        label("Body", "A bonus picture to colour, just for you.", 52, SOFT, MIDDLE,
              rect((0.5, 0.5), None, (760, 200), (0, 60))),
        button("BtnPlayNow", base + "/BtnPlayNow", rect((0.5, 0), None, (600, 160), (0, 270)), "Play now", GREEN, 70),
        button("BtnNoThanks", base + "/BtnNoThanks", rect((0.5, 0), None, (420, 110), (0, 110)), "Later", CLEAR, 50)])]
    return view("SpecialLevelPopupView", "SpecialLevelPopupView", fields, frame)


def creative():
    base = "Frame/Panel"
    fields = {"btnPrev": ref(base + "/BtnPrev", "Button"), "btnNext": ref(base + "/BtnNext", "Button"),
              "tglUI": ref(base + "/UI/Toggle", "Toggle"), "btnClose": ref(base + "/BtnClose", "Button")}
    frame = [dim(), panel((900, 800), [
        label("Title", "Creative", 84, WHITE, MIDDLE, rect((0.5, 1), None, (800, 150), (0, -110))),
        button("BtnPrev", base + "/BtnPrev", rect((0.5, 0.5), None, (220, 160), (-200, 90)), "\u2039", BLUE, 90),
        button("BtnNext", base + "/BtnNext", rect((0.5, 0.5), None, (220, 160), (200, 90)), "\u203a", BLUE, 90),
        toggle_row("UI", "Show UI", -90, base),
        button("BtnClose", base + "/BtnClose", rect((0.5, 0), None, (420, 130), (0, 100)), "Close", CORAL, 58)])]
    return view("CreativePopupView", "CreativePopupView", fields, frame)


def no_internet():
    base = "Frame/Panel"
    fields = {"contentCanvasGroup": ref(base, "CanvasGroup"), "reconnect": ref(base + "/Reconnect", "Button"),
              "buttonText": ref(base + "/Reconnect/Label", "Text"),
              "connectErrorImage": ref(base + "/ErrorImage", "Image"),
              "connectingImage": ref(base + "/ConnectingImage", "Image")}
    frame = [dim(), node("Panel", rect((0.5, 0.5), None, (900, 1000)), [image(PANEL), {"type": "CanvasGroup"}], [
        label("Title", "No internet", 88, WHITE, MIDDLE, rect((0.5, 1), None, (820, 150), (0, -120))),
        label("Body", "Check your connection and try again.", 52, SOFT, MIDDLE,
              rect((0.5, 1), None, (780, 160), (0, -260))),
        badge("ErrorImage", "!", CORAL, rect((0.5, 0.5), None, (220, 220), (0, 20)), True, 140),
        badge("ConnectingImage", "\u2026", BLUE, rect((0.5, 0.5), None, (220, 220), (0, 20)), False, 120),
        button("Reconnect", base + "/Reconnect", rect((0.5, 0), None, (600, 160), (0, 140)), "Reconnect", GREEN, 64)])]
    return view("NoInternetPopupView", "NoInternetPopupView", fields, frame)


def break_ads():
    """The short break the ad wrapper shows before an interstitial (an overlay popup; it closes itself)."""
    frame = [dim(), panel((860, 560), [
        label("Title", "Ad break", 88, GOLD, MIDDLE, rect((0.5, 1), None, (800, 150), (0, -110))),
        badge("Play", "\u25b6", CORAL, rect((0.5, 0.5), None, (150, 150), (0, 10)), True, 72),
        label("Body", "A short ad, then back to colouring!", 50, SOFT, MIDDLE,
              rect((0.5, 0), None, (800, 120), (0, 90)))])]
    return view("BreakAdsPopupView", "BreakAdsPopupView", {}, frame)


def toast():
    """The toast: its own canvas over everything, three anchors and the panel that floats up from one of
    them; the `ToastController` on the root names them."""
    panel_path = "Center/Toast"
    return node("ToastController", stretch(),
                [{"type": "Canvas", "fields": {"sortingOrder": 900}},
                 {"type": "CanvasScaler", "fields": {"referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}},
                 {"type": "ToastController", "fields": {
                     "bottomObj": ref("Bottom"), "topObj": ref("Top"), "centerObj": ref("Center"),
                     "toastObj": ref(panel_path), "txtToast": ref(panel_path + "/Text", "Text")}}],
                [node("Bottom", rect((0.5, 0), None, (10, 10), (0, 420))),
                 node("Top", rect((0.5, 1), None, (10, 10), (0, -420))),
                 node("Center", rect((0.5, 0.5), None, (10, 10)), [], [
                     node("Toast", rect((0.5, 0.5), None, (820, 150)), [image([0.13, 0.14, 0.26, 0.92], None, False)],
                          [label("Text", "", 54, WHITE)], active=False)])])


def png(path, size, pixel):
    rows = ([pixel(x, y) for x in range(size)] for y in range(size))
    pngfile.write(path, size, size, pngfile.rgba_scanlines(rows))


def circle(x, y, n=128):
    r = n / 2
    d = math.hypot(x + 0.5 - r, y + 0.5 - r)
    a = max(0.0, min(1.0, r - d))
    return (255, 255, 255, int(round(a * 255)))


def native_icon(x, y, n=128):
    """The simulated network's app icon: a rounded coral tile with a white palette and three paint dots."""
    r, inset = 26, 4
    cx = min(max(x + 0.5, inset + r), n - inset - r)
    cy = min(max(y + 0.5, inset + r), n - inset - r)
    a = max(0.0, min(1.0, r - math.hypot(x + 0.5 - cx, y + 0.5 - cy)))
    if a <= 0:
        return (0, 0, 0, 0)
    px = (250, 115, 97)
    if math.hypot(x + 0.5 - 64, y + 0.5 - 66) < 38 and math.hypot(x + 0.5 - 80, y + 0.5 - 86) > 11:
        px = (255, 255, 255)
        for (dx, dy), dot in (((48, 50), (69, 194, 115)), ((72, 44), (69, 133, 242)), ((46, 76), (255, 204, 51))):
            if math.hypot(x + 0.5 - dx, y + 0.5 - dy) < 9:
                px = dot
    return (*px, int(round(a * 255)))


def over(top, bottom):
    """`top` over `bottom`, straight alpha."""
    ta, ba = top[3] / 255, bottom[3] / 255
    a = ta + ba * (1 - ta)
    if a <= 0:
        return (0, 0, 0, 0)
    mix = lambda i: int(round((top[i] * ta + bottom[i] * ba * (1 - ta)) / a))
    return (mix(0), mix(1), mix(2), int(round(a * 255)))


def brush_picture(base, colored, out):
    w, h, under_rows = pngfile.read(base)
    cw, ch, top_rows = pngfile.read(colored)
    if (cw, ch) != (w, h):
        raise ValueError(colored + ": not the size of " + base)
    rows = ([over(t, b) for t, b in zip(tr, br)] for tr, br in zip(top_rows, under_rows))
    pngfile.write(out, w, h, pngfile.rgba_scanlines(rows))


def main():
    os.makedirs(OUT, exist_ok=True)
    templates = [home(), level_complete(), progress(), gallery_select(), gallery_screen(), gallery_complete(), shop(),
                 settings(), special(), creative(), no_internet(), break_ads(), toast()]
    entries = []
    for t in templates:
        name = t["name"]
        write_json(os.path.join(OUT, name + ".json"), t, ensure_ascii=False)
        entries.append({"address": name, "type": "GameObject", "file": name + ".json"})
    # The shop shows each brush by its item picture under the item table's address: the whole brush, its
    # coloured handle over the base art (the base alone is the white outline the reward screen fills).
    sprites = os.path.join(OUT, "..", "Content", "Sprites")
    os.makedirs(os.path.join(OUT, "Shop"), exist_ok=True)
    for n in range(1, 100):
        src = os.path.join(sprites, "Icon_Brush_%d.base.png" % n)
        if not os.path.exists(src):
            break
        brush_picture(src, os.path.join(sprites, "Icon_Brush_%d.colored.png" % n),
                      os.path.join(OUT, "Shop", "Icon_Brush_%d.png" % n))
        entries.append({"address": "Icon_Brush_%d" % n, "type": "Sprite", "file": "Shop/Icon_Brush_%d.png" % n})
    png(os.path.join(OUT, "UI_Circle.png"), 128, circle)
    entries.append({"address": "UI_Circle", "type": "Sprite", "file": "UI_Circle.png"})
    png(os.path.join(OUT, "NativeAd_Icon.png"), 128, native_icon)
    entries.append({"address": "NativeAd_Icon", "type": "Sprite", "file": "NativeAd_Icon.png"})
    write_json(os.path.join(OUT, "catalog.json"), {"entries": entries})


if __name__ == "__main__":
    main()

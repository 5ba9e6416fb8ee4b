#!/usr/bin/env python3
"""Writes the view templates of the feature framework's stock screens and popups to assets/Feature/.

One palette and a handful of builders give every stock view the same look: a dimmed backdrop, a cream
card with a coral header band, rounded-feel flat buttons (green for the main action, slate for the
others) and white labels. Run it again after changing the look; the JSON it writes is what ships.
"""
import json
import pathlib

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
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "color": colour, "alignment": align,
                                       "raycastTarget": False}}


def node(name, components, children=(), active=True):
    n = {"name": name, "components": list(components)}
    if children:
        n["children"] = list(children)
    if not active:
        n["active"] = False
    return n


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


def ref(path, component=None):
    r = {"$ref": path}
    if component:
        r["component"] = component
    return r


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
                [node("Icon", [rect((48, 48), (-64, 0)), image(GOLD, False)]),
                 node("Value", [rect((120, 56), (30, 0)), text("0", 32, WHITE, 3)])])


def write(tpl):
    (OUT / f"{tpl['name']}.json").write_text(json.dumps(tpl, indent=1) + "\n")
    return tpl["name"]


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
        [currency(195, 0), node("Item", [rect((200, 200), (0, 40)), image(SKY, False)]),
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
        [node("Icon", [rect((200, 200), (0, 70)), image(SKY, False)]), label("Name", "", (400, 60), (0, -60), font=32),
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

    catalog = OUT / "catalog.json"
    entries = json.loads(catalog.read_text())["entries"]
    known = {e["address"] for e in entries}
    for n in names:
        if n not in known:
            entries.append({"address": n, "type": "GameObject", "file": f"{n}.json"})
    catalog.write_text(json.dumps({"entries": entries}, indent=2) + "\n")


if __name__ == "__main__":
    main()

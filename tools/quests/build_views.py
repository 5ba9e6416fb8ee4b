#!/usr/bin/env python3
"""Writes the quest and racing view templates under assets/Feature/Quests/ (run from the repository root)."""
import os
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from common import templates  # noqa: E402
from common.templates import ref  # noqa: E402

OUT = "assets/Feature/Quests"

def rect(size, pos=(0, 0), anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return templates.rect_transform(anchor, anchor, size, pos, pivot)

def node(name, size, pos=(0, 0), comps=(), children=(), active=True, anchor=(0.5, 0.5)):
    return templates.node(name, [rect(size, pos, anchor)] + list(comps), children, active, empty_children=True)

def image(color, sprite=None, raycast=False):
    return templates.image(color, sprite, raycast)

def text(value, size=28, color=(0.2, 0.2, 0.25, 1), align=4):
    return templates.text(value, size, color, align)

def label(name, value, size, pos, font=28, color=(0.2, 0.2, 0.25, 1), align=4):
    return node(name, size, pos, [text(value, font, color, align)])

def button(name, size, pos, caption, color):
    return node(name, size, pos, [image(color, raycast=True), {"type": "Button"}], [label("Label", caption, size, (0, 0), 26, (1, 1, 1, 1))])

def slider(name, size, pos, fill=(0.36, 0.78, 0.42, 1), path=None):
    """`path` is the slider's path from the template root (its name when it sits at the root)."""
    fill_node = {"name": "Fill", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
                                                                                   "sizeDelta": [0, 0], "anchoredPosition": [0, 0]}}, image(fill)], "children": []}
    return node(name, size, pos, [image((0.85, 0.86, 0.9, 1)), {"type": "Slider", "fields": {
        "minValue": 0, "maxValue": 1, "value": 0, "interactable": False, "fillRect": ref((path or name) + "/Fill", "RectTransform")}}], [fill_node])

def view_root(name, comps, children):
    return {"name": name, "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                                         {"type": "CanvasGroup", "fields": {"alpha": 0}}, {"type": "UIScreenTransition"}] + comps,
            "children": [node("Dim", (1080, 1920), (0, 0), [image((0, 0, 0, 0.55), raycast=True)])] + children}

def write(name, tpl):
    templates.write_json(os.path.join(OUT, name + ".json"), tpl)

# One quest row.
row = node("ScaffaQuestListItem", (440, 120), (0, 0), [image((1, 1, 1, 1))], [
    # The reward column (-214..-142) ends well left of the text column (-117..93).
    node("Reward", (72, 72), (-178, 10), [image((1, 1, 1, 1), "QuestReward_Coin")]),
    label("RewardValue", "0", (90, 30), (-178, -42), 22),
    label("Name", "", (210, 34), (-12, 34), 26, align=3),
    label("Desc", "", (210, 24), (-12, 4), 17, (0.45, 0.45, 0.5, 1), 3),
    slider("Progress", (210, 20), (-12, -36)),
    label("ProgressText", "", (210, 24), (-12, -36), 18),
    node("Normal", (110, 56), (160, 0), [], [button("Go", (110, 56), (0, 0), "Go", (0.25, 0.55, 0.95, 1))]),
    node("Completed", (110, 56), (160, 0), [], [button("Claim", (110, 56), (0, 0), "Claim", (0.98, 0.62, 0.15, 1))], active=False),
    node("Collected", (110, 56), (160, 0), [], [label("Done", "Done", (110, 56), (0, 0), 24, (0.36, 0.7, 0.4, 1))], active=False),
])
row["components"].append({"type": "ScaffaQuestListItemView", "fields": {
    "ImgReward": ref("Reward", "Image"), "TxtReward": ref("RewardValue", "Text"), "TxtName": ref("Name", "Text"),
    "TxtDesc": ref("Desc", "Text"), "TxtProgress": ref("ProgressText", "Text"), "SldProgress": ref("Progress", "Slider"),
    "BtnGo": ref("Normal/Go", "Button"), "BtnClaim": ref("Completed/Claim", "Button"),
    "NormalObjects": [ref("Normal")], "CompletedObjects": [ref("Completed")], "CollectedObjects": [ref("Collected")]}})
write("ScaffaQuestListItem", row)

# One chest of the strip.
chest = node("ScaffaQuestChestItem", (90, 90), (0, 0), [image((1, 1, 1, 0), raycast=True), {"type": "Button"}], [
    node("Icon", (66, 66), (0, 10), [image((1, 1, 1, 1), "QuestReward_Chest")]),
    label("Value", "0", (90, 24), (0, -34), 20),
    node("Tick", (36, 36), (30, 30), [image((0.36, 0.78, 0.42, 1))], active=False),
])
chest["components"].append({"type": "ScaffaQuestChestItemView", "fields": {
    "btn": ref("", "Button"), "img": ref("Icon", "Image"), "txt": ref("Value", "Text"), "tick": ref("Tick")}})
write("ScaffaQuestChestItem", chest)

def tab(name, caption, x):
    return node(name, (150, 60), (x, 290), [image((0, 0, 0, 0), raycast=True), {"type": "Button"},
                                            {"type": "ScaffaQuestPopupTabButton", "fields": {"Tab": caption, "activeObjects": [ref("Panel/" + name + "/On")], "inactiveObjects": [ref("Panel/" + name + "/Off")]}}],
                [node("On", (150, 60), (0, 0), [image((0.98, 0.62, 0.15, 1))], [label("Label", caption, (150, 60), (0, 0), 26, (1, 1, 1, 1))]),
                 node("Off", (150, 60), (0, 0), [image((0.85, 0.86, 0.9, 1))], [label("Label", caption, (150, 60), (0, 0), 26)], active=False)])

panel = node("Panel", (480, 780), (0, 0), [image((0.97, 0.96, 0.93, 1), raycast=True)], [
    label("Title", "Quests", (400, 56), (0, 356), 40),
    tab("TabDaily", "Daily", -80), tab("TabProgress", "Progress", 80),
    node("Chest", (440, 130), (0, 195), [image((1, 0.93, 0.8, 1)),
                                          {"type": "ScaffaQuestChestView", "fields": {"itemViewContainer": ref("Panel/Chest/Items", "Transform"),
                                                                                      "itemViewTemplate": "ScaffaQuestChestItem", "sld": ref("Panel/Chest/Slider", "Slider")}}],
         [node("Items", (400, 90), (0, 14)), slider("Slider", (400, 16), (0, -49), (0.98, 0.62, 0.15, 1), "Panel/Chest/Slider")]),
    # The rows scroll in a window of four; the adapter makes only the cells in view.
    node("List", (440, 435), (0, -97), [image((1, 1, 1, 0), raycast=True),
                                         {"type": "ScaffaQuestListItemAdapter", "fields": {"itemTemplate": "ScaffaQuestListItem", "spacing": 6, "paddingStart": 4}},
                                         {"type": "ScaffaQuestListView", "fields": {"listItemAdapter": ref("Panel/List", "ScaffaQuestListItemAdapter")}}]),
    button("ClaimAll", (200, 60), (-110, -355), "Claim all", (0.98, 0.62, 0.15, 1)),
    button("Close", (200, 60), (110, -355), "Close", (0.55, 0.55, 0.6, 1)),
])
popup = view_root("ScaffaQuestPopupView", [{"type": "ScaffaQuestPopupView", "fields": {
    "BtnClose": ref("Panel/Close", "Button"), "BtnClaimAll": ref("Panel/ClaimAll", "Button"), "ListView": ref("Panel/List", "ScaffaQuestListView"),
    "ChestView": ref("Panel/Chest", "ScaffaQuestChestView"), "TabButtons": [ref("Panel/TabDaily", "ScaffaQuestPopupTabButton"), ref("Panel/TabProgress", "ScaffaQuestPopupTabButton")]}}], [panel])
write("ScaffaQuestPopupView", popup)

# The racing popup: five rows, index 0 at the top.
def racing_row(i):
    y = 150 - i * 92
    r = node("Row%d" % i, (440, 84), (0, y), [image((1, 1, 1, 1))], [
        node("Flag", (48, 36), (-185, 14), [image((1, 1, 1, 1))]),
        node("Icon", (0, 0), (0, 0), [image((1, 1, 1, 0))]),
        label("Name", "", (200, 30), (-50, 18), 24, align=3),
        label("Score", "0", (90, 30), (105, 18), 24),
        slider("Bar", (330, 18), (-20, -22), path="Panel/Row%d/Bar" % i),
        node("Chest", (60, 60), (185, -6), [image((1, 1, 1, 1), "QuestReward_Chest", raycast=True), {"type": "Button"}]),
    ])
    r["components"].append({"type": "ScaffaRacingRowView", "fields": {
        "nameText": ref("Panel/Row%d/Name" % i, "Text"), "scoreText": ref("Panel/Row%d/Score" % i, "Text"),
        "progressSlider": ref("Panel/Row%d/Bar" % i, "Slider"), "yourIcon": ref("Panel/Row%d/Icon" % i, "Image"),
        "flagImage": ref("Panel/Row%d/Flag" % i, "Image"), "buttonChest": ref("Panel/Row%d/Chest" % i, "Button")}})
    return r

race_panel = node("Panel", (480, 780), (0, 0), [image((0.93, 0.96, 1, 1), raycast=True)], [
    label("Title", "Colour Race", (400, 56), (0, 350), 40),
    label("Countdown", "", (400, 36), (0, 300), 26, (0.45, 0.45, 0.5, 1)),
    slider("Progress", (400, 26), (0, 250), (0.98, 0.62, 0.15, 1), "Panel/Progress"),
    label("Amount", "0/0", (400, 30), (0, 220), 24),
] + [racing_row(i) for i in range(5)] + [button("Close", (200, 60), (0, -355), "Close", (0.55, 0.55, 0.6, 1))])
racing = view_root("ScaffaRacingEventScreenView", [{"type": "ScaffaRacingEventScreenView", "fields": {
    "progressSlider": ref("Panel/Progress", "Slider"), "closeButton": ref("Panel/Close", "Button"),
    "playerSliders": [ref("Panel/Row%d" % i, "ScaffaRacingRowView") for i in range(5)],
    "userCurrentAmountText": ref("Panel/Amount", "Text"), "countDownText": ref("Panel/Countdown", "Text")}}], [race_panel])
write("ScaffaRacingEventScreenView", racing)

# The quest toast, parked above the top edge and sliding to its destination.
toast = node("ScaffaQuestNotification", (540, 160), (0, 0), [], [
    node("Destination", (10, 10), (0, 390)),
    node("Popup", (460, 120), (0, 560), [image((1, 1, 1, 1), raycast=True), {"type": "Button"}], [
        node("Reward", (80, 80), (-180, 0), [image((1, 1, 1, 1), "QuestReward_Coin")]),
        label("RewardValue", "0", (80, 26), (-180, -46), 20),
        label("Name", "", (260, 34), (10, 22), 26, align=3),
        slider("Progress", (260, 18), (10, -20), path="Popup/Progress"),
        node("Normal", (80, 40), (185, 0), [], [label("Label", "New!", (80, 40), (0, 0), 22, (0.25, 0.55, 0.95, 1))]),
        node("Completed", (80, 40), (185, 0), [], [label("Label", "Done!", (80, 40), (0, 0), 22, (0.36, 0.7, 0.4, 1))], active=False),
    ]),
])
toast["components"].append({"type": "ScaffaQuestNotificationView", "fields": {
    "btn": ref("Popup", "Button"), "popup": ref("Popup", "Transform"), "destination": ref("Destination", "Transform"),
    "txtName": ref("Popup/Name", "Text"), "slider": ref("Popup/Progress", "Slider"), "imgReward": ref("Popup/Reward", "Image"),
    "txtReward": ref("Popup/RewardValue", "Text"), "normalObjects": [ref("Popup/Normal")], "completedObjects": [ref("Popup/Completed")]}})
write("ScaffaQuestNotification", toast)

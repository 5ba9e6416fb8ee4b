#!/usr/bin/env python3
"""Writes the two scene templates, assets/App/LoadingScene.json ("0.LoadingScene") and assets/App/MainScene.json
("1.MainScene"). The main scene holds the home view set up by hand under the root canvas: the shipped view
template assets/Screens/HomeScreenView.json is copied in, its references re-rooted at the scene. Run it again
after the home view's template changes; --check only says whether the files are current."""
import json
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
from common import templates  # noqa: E402
from common.templates import ref  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
APP = ROOT / "assets" / "App"
HOME_VIEW = ROOT / "assets" / "Screens" / "HomeScreenView.json"


def rt(amin, amax, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"anchorMin": list(amin), "anchorMax": list(amax),
                                                 "anchoredPosition": list(pos), "sizeDelta": list(size),
                                                 "pivot": list(pivot)}}


def stretch():
    return rt((0, 0), (1, 1))


def image(color):
    return templates.image(color, raycast=False)


def text(t, size, color, align=4):
    return templates.text(t, size, color, align)


def root_canvas(show_children):
    return {"name": "Canvas",
            "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"},
                           {"type": "RootUICanvas", "fields": {
                               "rootUIShowTransform": ref("Canvas/Show", "Transform"),
                               "rootUIClosedTransform": ref("Canvas/Closed", "Transform"),
                               "rootUIOverlayTransform": ref("Canvas/Overlay", "Transform")}}],
            "children": [{"name": "Show", "components": [stretch()], "children": show_children},
                         {"name": "Closed", "active": False, "components": [stretch()]},
                         {"name": "Overlay", "components": [stretch()]}]}


def rerooted(node, prefix):
    """A copy of a view template whose references name paths from the scene's root objects."""
    if isinstance(node, dict):
        out = {}
        for k, v in node.items():
            if k == "$ref" and isinstance(v, str):
                out[k] = prefix + ("/" + v if v else "")
            else:
                out[k] = rerooted(v, prefix)
        return out
    if isinstance(node, list):
        return [rerooted(v, prefix) for v in node]
    return node


def loading_scene():
    view_path = "Canvas/Show/LoadingScreenView"
    ink = (0.42, 0.3, 0.25, 1)
    view = {
        "name": "LoadingScreenView",
        "components": [stretch(), {"type": "CanvasGroup"}, {"type": "UIScreenTransition"},
                       {"type": "ScaffaLoadingScreenView", "fields": {
                           "LoadingSlider": ref(view_path + "/Bar", "Slider"),
                           "loadingProgressTxt": ref(view_path + "/Percent", "Text"),
                           "LoadingText": "Loading {0}%"}}],
        "children": [
            {"name": "Background", "components": [stretch(), image([0.98, 0.93, 0.84, 1])]},
            {"name": "Band", "components": [rt((0, 0.58), (1, 0.78)), image([1.0, 0.72, 0.45, 1])]},
            {"name": "Title", "components": [rt((0.05, 0.6), (0.95, 0.76)), text("Tintora", 72, (1, 1, 1, 1))]},
            {"name": "Tagline", "components": [rt((0.05, 0.5), (0.95, 0.56)),
                                               text("Trace, pick a colour, paint", 26, ink)]},
            {"name": "Bar", "components": [rt((0.12, 0.2), (0.88, 0.235)),
                                           {"type": "Slider", "fields": {
                                               "minValue": 0, "maxValue": 1, "value": 0, "interactable": False,
                                               "fillRect": ref(view_path + "/Bar/Fill Area/Fill", "RectTransform")}}],
             "children": [
                 {"name": "Track", "components": [stretch(), image([0.86, 0.8, 0.72, 1])]},
                 {"name": "Fill Area", "components": [stretch()], "children": [
                     {"name": "Fill", "components": [rt((0, 0), (0, 1)), image([0.95, 0.45, 0.35, 1])]}]}]},
            {"name": "Percent", "components": [rt((0.1, 0.12), (0.9, 0.18)), text("Loading 0%", 28, ink)]},
        ]}
    return {"name": "0.LoadingScene", "children": [
        {"name": "LoadingSceneScope", "components": [{"type": "LoadingSceneScope"}]},
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        root_canvas([view])]}


def audio(name):
    return {"name": name, "components": [{"type": "AudioSource", "fields": {"loop": True, "playOnAwake": False,
                                                                           "volume": 1.0}}]}


def main_scene():
    show = []
    if HOME_VIEW.exists():
        show.append(rerooted(json.loads(HOME_VIEW.read_text()), "Canvas/Show/HomeScreenView"))
    else:
        print("build.py: no assets/Screens/HomeScreenView.json yet; the main scene has no home view",
              file=sys.stderr)
    camera = "CameraManager/GameplayCamera"
    return {"name": "1.MainScene", "children": [
        # The scope first: it builds when it wakes and finds the scene's objects below.
        {"name": "MainSceneScope", "components": [{"type": "MainSceneScope"}]},
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        {"name": "CameraManager", "components": [{"type": "CameraManager", "fields": {
            "GameplayCamera": ref(camera, "Camera")}}],
         "children": [{"name": "GameplayCamera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
                       "components": [{"type": "Camera", "fields": {
                           "orthographic": True, "orthographicSize": 6.0,
                           "backgroundColor": [0.98, 0.95, 0.9, 1], "depth": 0}}]}]},
        {"name": "GameManager", "components": [{"type": "GameManager", "fields": {
            "DrawingAudioSource": ref("GameManager/DrawingAudioSource", "AudioSource"),
            "BgmAudioSource": ref("GameManager/BgmAudioSource", "AudioSource"),
            "PaintingAudioSource": ref("GameManager/PaintingAudioSource", "AudioSource"),
            "BGMGalleryAudioSource": ref("GameManager/BGMGalleryAudioSource", "AudioSource"),
            "CameraManager": ref("CameraManager", "CameraManager")}}],
         "children": [audio("DrawingAudioSource"), audio("BgmAudioSource"), audio("PaintingAudioSource"),
                      audio("BGMGalleryAudioSource")]},
        {"name": "Brush", "transform": {"position": [0, 0, -1]},
         "components": [{"type": "Brush", "fields": {
             "type": 0, "targetCamera": ref(camera, "Camera"), "idlePositionOnViewport": [0.85, 0.12],
             "onUseRotation": {"euler": [0, 0, 0]}, "onIdleRotation": {"euler": [0, 0, -20]},
             "baseRenderer": ref("Brush/Base", "SpriteRenderer"),
             "coloredRenderer": ref("Brush/Colored", "SpriteRenderer")}},
             {"type": "CircleCollider2D", "fields": {"radius": 0.6, "offset": [0, 0.6]}}],
         "children": [{"name": "Base", "components": [{"type": "SpriteRenderer"}]},
                      {"name": "Colored", "components": [{"type": "SpriteRenderer"}]}]},
        root_canvas(show)]}


def main():
    outputs = {APP / "LoadingScene.json": loading_scene(), APP / "MainScene.json": main_scene(),
               APP / "catalog.json": {"entries": [
                   {"address": "0.LoadingScene", "type": "Scene", "file": "LoadingScene.json"},
                   {"address": "1.MainScene", "type": "Scene", "file": "MainScene.json"}]}}
    stale = []
    for path, doc in outputs.items():
        text_out = templates.dumps(doc)
        if "--check" in sys.argv:
            if not path.exists() or path.read_text() != text_out:
                stale.append(path.name)
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text_out)
    if stale:
        print("build.py: out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

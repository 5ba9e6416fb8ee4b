"""Pieces of object templates (docs/template-format.md) and their JSON files. The field order of each piece
is part of the files the tools write: keep it."""
import json


def rect_transform(anchor_min=(0.5, 0.5), anchor_max=None, size=(100, 100), pos=(0, 0), pivot=(0.5, 0.5)):
    """A RectTransform; `anchor_max` defaults to `anchor_min` (a point anchor)."""
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
                                                 "pivot": list(pivot), "sizeDelta": list(size),
                                                 "anchoredPosition": list(pos)}}


def ref(path, component=None):
    """A reference to the object at `path` from the template root ("" is the root), or to its component."""
    r = {"$ref": path}
    if component:
        r["component"] = component
    return r


def image(color, sprite=None, raycast=True, **extra):
    """An Image of a flat colour, with a sprite address when given; `extra` adds further fields after them."""
    f = {"color": color, "raycastTarget": raycast}
    if sprite:
        f["sprite"] = sprite
    f.update(extra)
    return {"type": "Image", "fields": f}


def text(value, size, color, alignment=4):
    """A Text label that takes no hits; `alignment` 4 is centred."""
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "color": list(color), "alignment": alignment,
                                        "raycastTarget": False}}


def node(name, components, children=(), active=True, empty_children=False):
    """An object: its components, its children ("children" left out when there are none, unless
    `empty_children`), and "active": false when it starts hidden."""
    n = {"name": name, "components": list(components)}
    if children or empty_children:
        n["children"] = list(children)
    if not active:
        n["active"] = False
    return n


def dumps(doc, ensure_ascii=True):
    """`doc` as the tools write it: JSON indented by one space, with a final newline."""
    return json.dumps(doc, indent=1, ensure_ascii=ensure_ascii) + "\n"


def write_json(path, doc, ensure_ascii=True):
    with open(path, "w", encoding="utf-8") as fh:
        fh.write(dumps(doc, ensure_ascii))

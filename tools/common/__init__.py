"""Helpers the content tools share: object-template pieces (`templates`) and PNG writing (`png`).

A tool under tools/<name>/ imports them with

    sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1]))
    from common import png, templates
"""

#!/usr/bin/python3
"""What the Python tests share with the build and the other tests: the program's title and version
(resources/app-info.env), the worked examples (tests/worked-examples.csv) and the window's layout,
with the pages a rating goes through (PAGES) taken from it.

    from shared_facts import PAGES, TITLE, worked_example, window_layout
    shared_facts.py heading INDEX | place NAME     the same for the shell scripts (see main)

The layout is wizard/WindowLayout.h as window-layout-export writes it at every build, into the file
that KRC_WINDOW_LAYOUT names (set for the tests in tests/app), else build/tests/window-layout.json.
It is one JSON object:
    client_size  [width, height]
    buttons      the bar's buttons in order: name, place {x, y, width, height}, caption (with its
                 "&"), role ("default", "cancel" or ""), enabled (at start), tab_order
    pages        in PageControl1's order: index, name ("TabSheet1"), heading (the label's name),
                 accessible_name (the heading's text), description, back_enabled, next_caption,
                 accepts: [{input, holds}], Next being enabled when any holds, tried in order;
                 holds is "chosen", "checked", "zero or more" or "above zero"; none: always
    controls     in the order each page makes them: name, page (its index), kind ("heading",
                 "fixed heading", "paragraph", "line", "auto line", "notice", "picture", "list",
                 "numeric field", "check box"), place, text, tab_order (within its page; -1: none),
                 buddy (a label's), description; a numeric field's minimum and maximum; a list's
                 items; an input's accessible_name (its label's text, a check box's caption)
"""
import collections
import csv
import functools
import json
import os
import pathlib
import re
import sys
import types

ROOT = pathlib.Path(__file__).resolve().parents[2]
# The result page's texts: "Numeric Representation: 49", "Keldmark's Rating: C".
NUMBER_LABEL = "Numeric Representation"
LETTER_LABEL = "Keldmark's Rating"
# The worked examples' column for each input of the window.
COLUMNS = {"QualityCombo": "quality", "CommandSpinEdit": "command", "SuccessSpinEdit": "successes",
           "FailedSpinEdit": "failures", "BreachSpinEdit": "breaches",
           "JumpShipCheckBox": "jumpships", "DropShipSpinEdit": "dropship",
           "TechSpinEdit": "technology", "SupportSpinEdit": "support"}


def _app_info():
    values = {}
    for line in (ROOT / "resources/app-info.env").read_text(encoding="utf-8").splitlines():
        match = re.fullmatch(r'(KRC_[A-Z]+)="?([^"]*)"?', line)
        if match:
            values[match[1]] = match[2]
    return values


_APP_INFO = _app_info()
TITLE = _APP_INFO["KRC_TITLE"]
VERSION = _APP_INFO["KRC_VERSION"]


def worked_example(name):
    """The row of that name, its numbers as numbers, with the texts the result page shows."""
    with open(ROOT / "tests/worked-examples.csv", encoding="utf-8", newline="") as table:
        for row in csv.DictReader(table):
            if row["name"] == name:
                example = types.SimpleNamespace(**{
                    key: value if key in ("name", "grade") else
                    value == "yes" if key == "jumpships" else int(value)
                    for key, value in row.items()})
                example.quality_item = quality_items()[example.quality]
                example.number_text = f"{NUMBER_LABEL}: {example.total}"
                example.letter_text = f"{LETTER_LABEL}: {example.grade}"
                return example
    raise KeyError(f"no worked example named {name!r} in tests/worked-examples.csv")


def spaced(number):
    """A number's characters as a road names them when typed: 12 is "1 2"."""
    return " ".join(str(number))


@functools.cache
def window_layout():
    """The window's layout, as described above."""
    path = os.environ.get("KRC_WINDOW_LAYOUT") or ROOT / "build/tests/window-layout.json"
    try:
        with open(path, encoding="utf-8") as file:
            return json.load(file)
    except OSError as error:
        raise OSError(f"no window layout at {path} (the build writes it): {error}") from None


def control(name):
    """The layout's row of the control of that name."""
    for row in window_layout()["controls"]:
        if row["name"] == name:
            return row
    raise KeyError(f"no control named {name!r} in the window's layout")


def quality_items():
    """The items of the quality list, as the window shows them; a worked example gives the index."""
    return tuple(control("QualityCombo")["items"])


# A field of a page, as a road fills it in: the worked example's column it takes, its accessible
# name, its kind (list, number or check) and, for a number, its range.
Field = collections.namedtuple("Field", "column label kind low high", defaults=(None, None))
# A page: its heading (its accessible name), its short name ("Command" of "Command Value"), its
# description and its fields in tab order.
Page = collections.namedtuple("Page", "heading name description fields")
KINDS = {"list": "list", "numeric field": "number", "check box": "check"}


@functools.cache
def pages():
    """The pages that have fields, in order: the welcome page comes before, the result after."""
    layout = window_layout()
    found = []
    for page in layout["pages"]:
        fields = sorted((c for c in layout["controls"]
                         if c["page"] == page["index"] and c["kind"] in KINDS),
                        key=lambda c: c["tab_order"])
        if fields:
            heading = page["accessible_name"]
            found.append(Page(heading, heading.removesuffix(" Value"), page["description"], tuple(
                Field(COLUMNS[c["name"]], c["accessible_name"], KINDS[c["kind"]],
                      c.get("minimum"), c.get("maximum")) for c in fields)))
    return tuple(found)


def __getattr__(name):
    # Read when first asked for, so that the scripts that need no layout run without a build.
    if name == "QUALITY_ITEMS":
        return quality_items()
    if name == "PAGES":
        return pages()
    if name == "QUALITY_HINT":
        return pages()[0].description
    if name == "RESULT_HEADING":
        return window_layout()["pages"][-1]["accessible_name"]
    raise AttributeError(f"module {__name__!r} has no attribute {name!r}")


def _place(name):
    place = control(name)["place"]
    return f'{place["x"]} {place["y"]} {place["width"]} {place["height"]}'


# For the shell scripts: shared_facts.py heading INDEX (the page's accessible name), or
# shared_facts.py place NAME ("x y width height" of the control in the window).
QUERIES = {"heading": lambda index: window_layout()["pages"][int(index)]["accessible_name"],
           "place": _place}


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in QUERIES:
        sys.exit(f"usage: shared_facts.py {'|'.join(QUERIES)} ARGUMENT")
    print(QUERIES[sys.argv[1]](sys.argv[2]))

"""What the Python tests share with the build and the other tests: the program's title and version
(resources/app-info.env) and the worked examples (tests/worked-examples.csv).

    from shared_facts import TITLE, worked_example
"""
import csv
import pathlib
import re
import types

ROOT = pathlib.Path(__file__).resolve().parents[2]
# The items of the quality list, as the window shows them; a worked example gives the index.
QUALITY_ITEMS = ("Green", "Regular", "Veteran", "Elite")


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
                example.quality_item = QUALITY_ITEMS[example.quality]
                example.number_text = f"Numeric Representation: {example.total}"
                example.letter_text = f"Keldmark's Rating: {example.grade}"
                return example
    raise KeyError(f"no worked example named {name!r} in tests/worked-examples.csv")


def spaced(number):
    """A number's characters as a road names them when typed: 12 is "1 2"."""
    return " ".join(str(number))

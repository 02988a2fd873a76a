"""What the Python tests share with the build and the other tests: the program's title and version
(resources/app-info.env), the worked examples (tests/worked-examples.csv) and the pages a rating
goes through, with their fields in tab order.

    from shared_facts import PAGES, TITLE, worked_example
"""
import collections
import csv
import pathlib
import re
import types

ROOT = pathlib.Path(__file__).resolve().parents[2]
# The items of the quality list, as the window shows them; a worked example gives the index.
QUALITY_ITEMS = ("Green", "Regular", "Veteran", "Elite")
# A field of a page: the worked example's column it takes, its accessible name, its kind (list,
# number or check) and, for a number, its range.
Field = collections.namedtuple("Field", "column label kind low high", defaults=(None, None))
Page = collections.namedtuple("Page", "heading name fields")
# The pages from the first field on, in order; the welcome page comes before, the result after.
PAGES = (
    Page("Quality Value", "Quality",
         (Field("quality", "Enter the unit's Average Quality Rating here.", "list"),)),
    Page("Command Value", "Command",
         (Field("command", "Enter the Command Value here.", "number", 0, 32000),)),
    Page("Combat Record Value", "Combat Record",
         (Field("successes", "Successfully Completed", "number", 0, 32000),
          Field("failures", "Failed Missions", "number", 0, 32000),
          Field("breaches", "Breaches of Contract", "number", 0, 32000))),
    Page("Transportation Value", "Transportation",
         (Field("jumpships", "Unit owns any JumpShips or WarShips", "check"),
          Field("dropship", "Percentage DropShip Capacity", "number", 0, 100))),
    Page("Technology Value", "Technology",
         (Field("technology", "Unit's Technology Rating", "number", 0, 100),)),
    Page("Support Value", "Support",
         (Field("support", "Command's Support Percentage", "number", 0, 100),)),
)
QUALITY_HINT = "Next is available once a quality is chosen."
# The result page's texts: "Numeric Representation: 49", "Keldmark's Rating: C".
NUMBER_LABEL = "Numeric Representation"
LETTER_LABEL = "Keldmark's Rating"
RESULT_HEADING = "Final Keldmark's Rating"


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
                example.number_text = f"{NUMBER_LABEL}: {example.total}"
                example.letter_text = f"{LETTER_LABEL}: {example.grade}"
                return example
    raise KeyError(f"no worked example named {name!r} in tests/worked-examples.csv")


def spaced(number):
    """A number's characters as a road names them when typed: 12 is "1 2"."""
    return " ".join(str(number))

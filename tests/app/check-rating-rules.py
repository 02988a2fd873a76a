#!/usr/bin/env python3
"""Checks that the worked examples a player reads (docs/rating-rules.md, and the first one in the
manual page) are the rows of tests/worked-examples.csv, which the tests compute."""
import csv
import re
import sys

from shared_facts import QUALITY_ITEMS, ROOT

with open(ROOT / "tests/worked-examples.csv", encoding="utf-8", newline="") as table:
    rows = list(csv.DictReader(table))

text = (ROOT / "docs/rating-rules.md").read_text(encoding="utf-8").replace("\u2212", "-")
section = text.split("## Worked examples", 1)[1].split("\n## ", 1)[0]
lines = [[cell.strip() for cell in line.strip().strip("|").split("|")]
         for line in section.splitlines() if re.match(r"\|\s*\d+\s*\|", line)]
inputs, results = lines[:len(lines) // 2], lines[len(lines) // 2:]
faults = []
if len(inputs) != len(rows) or len(results) != len(rows):
    faults.append(f"{len(inputs)} input rows and {len(results)} result rows for {len(rows)} examples")


def last_number(cell):
    return cell.split("=")[-1].strip()


for row, given, got in zip(rows, inputs, results):
    want_inputs = [QUALITY_ITEMS[int(row["quality"])], row["command"],
                   f'{row["successes"]} / {row["failures"]} / {row["breaches"]}',
                   f'{row["dropship"]} %', row["jumpships"], f'{row["technology"]} %',
                   f'{row["support"]} %']
    want_results = [row[key] for key in ("quality_value", "command_value", "combat_record_value",
                                         "transportation_value", "technology_value",
                                         "support_value", "total", "grade")]
    if given[1:] != want_inputs:
        faults.append(f"example {given[0]}: inputs {given[1:]}, the table has {want_inputs}")
    if [last_number(cell) for cell in got[1:]] != want_results:
        faults.append(f"example {got[0]}: results {got[1:]}, the table has {want_results}")

manual = (ROOT / "resources/keldmark-rating.1.in").read_text(encoding="utf-8")
first = rows[0]
sum_line = " + ".join(first[key] for key in ("quality_value", "command_value",
                                               "combat_record_value", "transportation_value",
                                               "technology_value", "support_value"))
if f'{sum_line} = {first["total"]}, grade {first["grade"]}' not in manual:
    faults.append(f"the manual page's example is not {sum_line} = {first['total']}, "
                  f"grade {first['grade']}")

for fault in faults:
    print(f"FAIL: {fault}", file=sys.stderr)
if faults:
    sys.exit(1)
print("ok: the worked examples of the rules page and the manual page are the table's")

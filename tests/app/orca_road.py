#!/usr/bin/env python3
"""Drives one rating with X key events while Orca runs, reads what Orca says from its debug log and
checks the order: after each page change the heading comes first, then the focused control; on the
result page the two result texts come first, and only once. Writes the transcript, key by key.

Called by orca-road.sh, with Orca and the program running and the window focused:
    orca_road.py ORCA_DEBUG_LOG TRANSCRIPT ORCA_RELEASE
"""
import re
import sys
import time

from road import Failure, Road
from shared_facts import (NUMBER_LABEL, PAGES, QUALITY_HINT, QUALITY_ITEMS, RESULT_HEADING, TITLE,
                          spaced, worked_example)

# "SPEECH OUTPUT: 'text'" ends with the voice in braces, or in brackets for flat review; a text
# may run over several lines.
SPEECH = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*?)'(?: ?\{'| ?\[)",
                    re.M | re.S)
# Orca's default rate is speech-dispatcher's 0, which espeak-ng speaks at 175 words a minute; the
# seconds of speech below are estimated from that.
WORDS_PER_MINUTE = 175
# The road is the same worked example as screen_reader_road.py's.
EXAMPLE = worked_example("regular unit with a breach graded C")
NUMBER_TEXT = EXAMPLE.number_text
LETTER_TEXT = EXAMPLE.letter_text
ORCA_RELEASE = 43
# What Orca says where its releases differ, by the first release that says it so.
WORDING = {
    43: {
        # A focused numeric field: the value before the role.
        "field": "{name} {value} spin button.",
        "combo box": "{name} combo box.",
        "list opened": ["List with {count} items.", "{item}."],
        "list closed": ["combo box.", "{item}."],
        # The result page's letter grade, alone on its line.
        "letter": r"re:{letter}\.?",
        # The heading, then what the page says of itself, then the window the focus goes to.
        "quality page": [r"re:{heading}\.?", "{hint}", "{title} dialog"],
        "heading twice": False,
    },
    48: {
        "field": "{name} spin button {value}.",
        # No full stop when the choice follows; no size of the list.
        "combo box": "{name} combo box",
        "list opened": ["{item}."],
        "list closed": ["combo box {item}."],
        # The page that takes the focus, by its name (the two texts, one a line) and its
        # description, the heading, in one utterance.
        "letter": r"re:{letter}\.? {heading}\.?",
        # The page that the focused window selects, not the window: the heading, then the page's
        # description, in one utterance.
        "quality page": [r"re:{heading}\.? {hint}"],
        # The heading as the context of a numeric field that takes the focus from outside its
        # page, that context said twice (speech_generator.py, _generate_spin_button).
        "heading twice": True,
    },
}


def wording(what, **values):
    """Orca's words for WHAT in the running release, the values filled in. Words that start with
    "re:" are a pattern for the whole line, else a text that the line holds."""
    words = WORDING[max(r for r in WORDING if r <= ORCA_RELEASE)][what]
    if isinstance(words, bool):
        return words

    def fill(w):
        if w.startswith("re:"):
            return re.compile(w[3:].format(**{k: re.escape(str(v)) for k, v in values.items()}))
        return w.format(**values)

    return [fill(w) for w in words] if isinstance(words, list) else fill(words)


def speech_seconds(text):
    return len(text.split()) * 60 / WORDS_PER_MINUTE


def key_names(keys):
    """The names Orca echoes for the keys sent, in order."""
    names = []
    for key in keys:
        if key.startswith("type:"):
            names += list(key[5:])
            continue
        for part in key.split(":")[-1].split("+"):
            names.append({"alt": "left alt", "Return": "return", "Tab": "tab", "Insert": "insert"}.get(part, part))
    return names


def echoes(said, keys):
    """Marks which utterances echo the keys sent: Orca 43 gives an echo a trailing blank, Orca 48
    says the key's name alone. Each key is echoed once, in the order sent."""
    pending = key_names(keys)
    marks = []
    for _, text in said:
        name = text.strip()
        echo = text.endswith(" ") or name in pending
        if name in pending:
            del pending[:pending.index(name) + 1]
        marks.append(echo)
    return marks


def button(name):
    """What Orca says of a focused button: "push button" (Orca 43) or "button" (Orca 48)."""
    return re.compile(re.escape(name) + r" (?:push )?button\.")


def focused(field, value):
    """What Orca says first of a field that takes the focus, holding that value."""
    if field.kind == "number":
        return [wording("field", name=field.label, value=value), f"{field.low} to {field.high}."]
    if field.kind == "check":
        return [f"{field.label} check box {'checked' if value else 'not checked'}."]
    return [wording("combo box", name=field.label), QUALITY_HINT]


def alone(text):
    """A line that says the text and nothing else; Orca 43 ends it with a full stop."""
    return re.compile(re.escape(text) + r"\.?")


def found(want, text):
    """A pattern is the whole line; a text lies within it."""
    if isinstance(want, re.Pattern):
        return want.fullmatch(text) is not None
    return want in text


def parts(spoken):
    """The lines of what was said, in order: a page's announcement may come as one utterance of
    several lines (Orca 48) or as one utterance a line (Orca 43)."""
    return [line for text in spoken for line in text.split("\n")]


class OrcaRoad(Road):
    def __init__(self, log, transcript):
        super().__init__(transcript)
        self.log = log
        self.timings = []

    def heard(self):
        with open(self.log, encoding="utf-8", errors="replace") as f:
            content = f.read()
        # The log indents a text's further lines by the width of its time stamp.
        return [(int(h) * 3600 + int(m) * 60 + float(s), text.replace("\n" + " " * 18, "\n"))
                for h, m, s, text in SPEECH.findall(content)]

    def wait(self, start, done, what, keys=(), quiet=1.0, bound=20.0):
        """Waits until the speech after index start is done, by the given test of what Orca
        said besides echoes, and Orca has then been quiet for a while; returns that speech."""
        seen = {"count": -1, "changed": time.monotonic(), "spoken": []}

        def settled():
            said = self.heard()[start:]
            if len(said) != seen["count"]:
                seen.update(count=len(said), changed=time.monotonic())
            seen["spoken"] = [text for (_, text), echo in zip(said, echoes(said, keys)) if not echo]
            if done(seen["spoken"]) and time.monotonic() - seen["changed"] >= quiet:
                return (said,)
            return None

        try:
            return self.wait_for(settled, what, bound=bound, interval=0.1)[0]
        except Failure:
            raise Failure(f"Orca said {seen['spoken']}, not {what}") from None

    def act(self, label, keys, expected=(), page_change=False, said_twice=None):
        """Sends the keys; checks that Orca's first words after their echo are the expected ones,
        in order (each expected text lies within the utterance at its place). A first line that
        matches said_twice counts once when Orca says it twice in a row."""
        self.step_number += 1
        start = len(self.heard())
        for key in keys:
            self.send(key)
        def in_order(spoken):
            lines = parts(spoken)
            if (said_twice and len(lines) > 1 and found(said_twice, lines[0])
                    and found(said_twice, lines[1])):
                del lines[1]
            return len(lines) >= len(expected) and all(
                found(want, line) for want, line in zip(expected, lines))

        try:
            wanted = [getattr(want, "pattern", want) for want in expected]
            said = self.wait(start, in_order, f"first {wanted}", keys)
        except Failure as failure:
            raise Failure(f"{self.step_number}. {label}: {failure}") from None
        self.lines.append(f"{self.step_number}. {label}")
        marks = echoes(said, keys)
        for (_, text), echo in zip(said, marks):
            text = text.strip().replace("\n", " | ")
            self.lines.append("   " + ("(key) " if echo else "") + text)
        spoken = [(t, text) for (t, text), echo in zip(said, marks) if not echo]
        if page_change:
            first = spoken[0][0]
            before = [text for t, text in said if t <= first][:-1]
            seconds = sum(speech_seconds(text) for text in before)
            echo_time = said[0][0] if marks[0] else first
            self.timings.append((label, seconds, first - echo_time))
            self.lines.append(f"   -> first words {seconds:.1f} s of speech after the key "
                              f"(logged {first - echo_time:.3f} s after the key echo)")
        return [text for _, text in spoken]

    def save(self):
        super().save("\nSeconds of speech from each page-change key to the first words of the "
                     f"new page ({WORDS_PER_MINUTE} words a minute):\n" + "".join(
                         f"   {seconds:4.1f} s  (+{logged:.3f} s Orca)  {label}\n"
                         for label, seconds, logged in self.timings))


def page(road, label, keys, heading, control):
    road.act(label, keys, [alone(heading), *control], page_change=True,
             said_twice=alone(heading) if wording("heading twice") else None)


def result(road, label, keys):
    letter = wording("letter", letter=LETTER_TEXT, heading=RESULT_HEADING)
    spoken = road.act(label, keys, [alone(NUMBER_TEXT), letter], page_change=True)
    said = sum(text.count(NUMBER_LABEL) for text in spoken)
    if said != 1:
        raise Failure(f"{label}: the rating was said {said} times: {spoken}")


def drive(r):
    r.wait(0, lambda spoken: any(found(button("Next"), text) for text in spoken),
           "the focus on Next")
    quality_page, quality = PAGES[0], PAGES[0].fields[0]
    said = wording("quality page", heading=quality_page.heading, hint=QUALITY_HINT, title=TITLE)
    r.act("Enter: Next, to the Quality page; Next is disabled, the focus goes to the window",
          ["Return"], said, page_change=True)
    r.act("Tab", ["Tab"], [button("Back")])
    r.act("Tab", ["Tab"], [button("Cancel")])
    r.act("Tab", ["Tab"], focused(quality, None))
    r.act("Alt+Down opens the list", ["alt+Down"],
          wording("list opened", count=len(QUALITY_ITEMS), item=QUALITY_ITEMS[0]))
    for item in QUALITY_ITEMS[1:EXAMPLE.quality + 1]:
        r.act("Down", ["Down"], [f"{item}."])
    r.act("Enter closes the list", ["Return"], wording("list closed", item=EXAMPLE.quality_item))
    for shown in PAGES[1:]:
        for number, field in enumerate(shown.fields):
            if number == 0:
                page(r, f"Enter: the {shown.name} page", ["Return"], shown.heading,
                     focused(field, 0 if field.kind == "number" else False))
            else:
                r.act("Tab", ["Tab"], focused(field, 0))
            value = getattr(EXAMPLE, field.column)
            if field.kind == "number":
                r.act(f"{spaced(value)} typed", [f"type:{value}"])
            elif value:
                r.act(f"Space: {field.label}", ["space"], ["checked"])
    result(r, "Enter: the rating", ["Return"])
    last = PAGES[-1]
    page(r, f"Alt+B: back to the {last.name} page", ["alt+b"], last.heading,
         focused(last.fields[-1], getattr(EXAMPLE, last.fields[-1].column)))
    result(r, "Enter: the rating again", ["Return"])

    # The button bar is no window of its own: flat review from a button reaches the page's texts,
    # and the title is the window's.
    r.act("Tab", ["Tab"], [button("Back")])
    reviewed = []
    for _ in range(4):
        reviewed += r.act("Flat review: the line above (keypad 7)", ["KP_Home"], [""])
    for text in (NUMBER_TEXT, LETTER_TEXT):
        if text not in reviewed:
            raise Failure(f'flat review from Back never reached "{text}": {reviewed}')
    r.act("Orca+keypad Enter: the title", ["Insert+KP_Enter"], [TITLE])
    r.act("Tab", ["Tab"], [button("Finished")])
    # Only pressed: Qt's bridge holds each key event until Orca has seen it, and a release held
    # when the program ends is never freed.
    r.act("Enter: Finished", ["down:Return"])


def main():
    global ORCA_RELEASE
    ORCA_RELEASE = int(sys.argv[3])
    road = OrcaRoad(sys.argv[1], sys.argv[2])
    try:
        drive(road)
    except Failure as failure:
        road.lines.append(f"FAIL: {failure}")
        print(f"FAIL: {failure}")
        return 1
    finally:
        road.save()
    print("\n".join(road.lines[-3:]))
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Drives one rating with X key events while Orca runs, reads what Orca says from its debug log and
checks the order: after each page change the heading comes first, then the focused control; on the
result page the two result texts come first, and only once. Writes the transcript, key by key.

Called by orca-road.sh, with Orca and the program running and the window focused:
    orca_road.py ORCA_DEBUG_LOG TRANSCRIPT ORCA_RELEASE
"""
import re
import subprocess
import sys
import time

from shared_facts import QUALITY_ITEMS, TITLE, spaced, worked_example

# "SPEECH OUTPUT: 'text'" ends with the voice in braces, or in brackets for flat review; a text
# may run over several lines.
SPEECH = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*?)'(?: ?\{'| ?\[)",
                    re.M | re.S)
# Orca's default rate is speech-dispatcher's 0, which espeak-ng speaks at 175 words a minute; the
# seconds of speech below are estimated from that.
WORDS_PER_MINUTE = 175
QUALITY_HINT = "Next is available once a quality is chosen."
# The road is the same worked example as screen_reader_road.py's.
EXAMPLE = worked_example("regular unit with a breach graded C")
NUMBER_TEXT = EXAMPLE.number_text
LETTER_TEXT = EXAMPLE.letter_text
ORCA_RELEASE = 43


class Failure(Exception):
    pass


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


def field(name, value):
    """What Orca says of a focused numeric field: the value before the role (Orca 43) or after it
    (Orca 48)."""
    if ORCA_RELEASE >= 48:
        return f"{name} spin button {value}."
    return f"{name} {value} spin button."


def combo_box(name):
    """A focused list: Orca 48 ends the role without a full stop when the choice follows."""
    return f"{name} combo box" if ORCA_RELEASE >= 48 else f"{name} combo box."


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


class Road:
    def __init__(self, log, transcript):
        self.log = log
        self.transcript = transcript
        self.lines = []
        self.step = 0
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
        deadline = time.time() + bound
        count, changed = -1, time.time()
        while True:
            said = self.heard()[start:]
            if len(said) != count:
                count, changed = len(said), time.time()
            spoken = [text for (_, text), echo in zip(said, echoes(said, keys)) if not echo]
            if done(spoken) and time.time() - changed >= quiet:
                return said
            if time.time() > deadline:
                raise Failure(f"Orca said {spoken}, not {what}")
            time.sleep(0.1)

    def act(self, label, keys, expected=(), page_change=False, said_twice=None):
        """Sends the keys; checks that Orca's first words after their echo are the expected ones,
        in order (each expected text lies within the utterance at its place). A first line that
        matches said_twice counts once when Orca says it twice in a row."""
        self.step += 1
        start = len(self.heard())
        for key in keys:
            if key.startswith("type:"):
                subprocess.run(["xdotool", "type", "--delay", "60", key[5:]], check=True)
            elif key.startswith("down:"):
                subprocess.run(["xdotool", "keydown", key[5:]], check=True)
            else:
                subprocess.run(["xdotool", "key", key], check=True)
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
            raise Failure(f"{self.step}. {label}: {failure}") from None
        self.lines.append(f"{self.step}. {label}")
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
        with open(self.transcript, "w", encoding="utf-8") as out:
            out.write("\n".join(self.lines) + "\n")
            out.write("\nSeconds of speech from each page-change key to the first words of the "
                      f"new page ({WORDS_PER_MINUTE} words a minute):\n")
            for label, seconds, logged in self.timings:
                out.write(f"   {seconds:4.1f} s  (+{logged:.3f} s Orca)  {label}\n")


def page(road, label, keys, heading, control):
    # Orca 48 says the heading as the context of a numeric field that takes the focus from outside
    # its page, and says that context twice (speech_generator.py, _generate_spin_button).
    road.act(label, keys, [alone(heading), *control], page_change=True,
             said_twice=alone(heading) if ORCA_RELEASE >= 48 else None)


def result(road, label, keys):
    # Orca 48 says the page that takes the focus, by its name, the two texts one a line, and its
    # description, the heading, in the same utterance.
    letter = alone(LETTER_TEXT) if ORCA_RELEASE < 48 else re.compile(
        re.escape(LETTER_TEXT) + r"\.? " + re.escape("Final Keldmark's Rating") + r"\.?")
    spoken = road.act(label, keys, [alone(NUMBER_TEXT), letter], page_change=True)
    said = sum(text.count("Numeric Representation") for text in spoken)
    if said != 1:
        raise Failure(f"{label}: the rating was said {said} times: {spoken}")


def drive(r):
    r.wait(0, lambda spoken: any(found(button("Next"), text) for text in spoken),
           "the focus on Next")
    quality = "Enter: Next, to the Quality page; Next is disabled, the focus goes to the window"
    if ORCA_RELEASE >= 48:
        # Orca 48 speaks the page that the focused window selects, not the window: the heading,
        # then the page's description, in one utterance.
        r.act(quality, ["Return"],
              [re.compile(re.escape("Quality Value") + r"\.? " + re.escape(QUALITY_HINT))],
              page_change=True)
    else:
        page(r, quality, ["Return"], "Quality Value",
             [QUALITY_HINT, f"{TITLE} dialog"])
    r.act("Tab", ["Tab"], [button("Back")])
    r.act("Tab", ["Tab"], [button("Cancel")])
    r.act("Tab", ["Tab"],
          [combo_box("Enter the unit's Average Quality Rating here."), QUALITY_HINT])
    # Orca 48 does not say the list's size.
    opened = ["Green."] if ORCA_RELEASE >= 48 else ["List with 4 items.", "Green."]
    r.act("Alt+Down opens the list", ["alt+Down"], opened)
    for item in QUALITY_ITEMS[1:EXAMPLE.quality + 1]:
        r.act("Down", ["Down"], [f"{item}."])
    item = EXAMPLE.quality_item
    closed = [f"combo box {item}."] if ORCA_RELEASE >= 48 else ["combo box.", f"{item}."]
    r.act("Enter closes the list", ["Return"], closed)
    page(r, "Enter: the Command page", ["Return"], "Command Value",
         [field("Enter the Command Value here.", 0), "0 to 32000."])
    r.act(f"{spaced(EXAMPLE.command)} typed", [f"type:{EXAMPLE.command}"])
    page(r, "Enter: the Combat Record page", ["Return"], "Combat Record Value",
         [field("Successfully Completed", 0), "0 to 32000."])
    r.act(f"{spaced(EXAMPLE.successes)} typed", [f"type:{EXAMPLE.successes}"])
    r.act("Tab", ["Tab"], [field("Failed Missions", 0), "0 to 32000."])
    r.act(f"{spaced(EXAMPLE.failures)} typed", [f"type:{EXAMPLE.failures}"])
    r.act("Tab", ["Tab"], [field("Breaches of Contract", 0), "0 to 32000."])
    r.act(f"{spaced(EXAMPLE.breaches)} typed: a breach", [f"type:{EXAMPLE.breaches}"])
    page(r, "Enter: the Transportation page", ["Return"], "Transportation Value",
         ["Unit owns any JumpShips or WarShips check box not checked."])
    if EXAMPLE.jumpships:
        r.act("Space: the unit owns JumpShips", ["space"], ["checked"])
    r.act("Tab", ["Tab"], [field("Percentage DropShip Capacity", 0), "0 to 100."])
    r.act(f"{spaced(EXAMPLE.dropship)} typed", [f"type:{EXAMPLE.dropship}"])
    page(r, "Enter: the Technology page", ["Return"], "Technology Value",
         [field("Unit's Technology Rating", 0), "0 to 100."])
    r.act(f"{spaced(EXAMPLE.technology)} typed", [f"type:{EXAMPLE.technology}"])
    page(r, "Enter: the Support page", ["Return"], "Support Value",
         [field("Command's Support Percentage", 0), "0 to 100."])
    r.act(f"{spaced(EXAMPLE.support)} typed", [f"type:{EXAMPLE.support}"])
    result(r, "Enter: the rating", ["Return"])
    page(r, "Alt+B: back to the Support page", ["alt+b"], "Support Value",
         [field("Command's Support Percentage", EXAMPLE.support), "0 to 100."])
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
    road = Road(sys.argv[1], sys.argv[2])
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

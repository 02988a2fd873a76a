#!/usr/bin/python3
# Debian's pyatspi serves the system's own Python, hence the fixed interpreter.
"""Walks one rating through the running program with real X key and mouse events and, at each
step, prints what a screen reader is given through AT-SPI: what was announced, the page on show,
the control with the focus (role, name, value, range) and the buttons. Asserts the key facts,
reads the result texts back, and waits for each step's state instead of sleeping.

    screen_reader_road.py ready WINDOW_ID
        waits until the window is ready for keys: the focus is on Next
    screen_reader_road.py page WINDOW_ID HEADING
        waits until the page on show is the one with that heading
    screen_reader_road.py click WINDOW_ID BUTTON
        clicks the middle of the button of that name, where AT-SPI places it
    screen_reader_road.py road WINDOW_ID PRINTOUT GRAB_WINDOW PICTURE
    screen_reader_road.py road - PRINTOUT    keys only (see KEYBOARD_ONLY)

With KRC_PROTOCOL_LOG naming the program's protocol log (WAYLAND_DEBUG=client), the road reads
what the compositor told the program about the keyboard: a failure says when the compositor lost
or held a modifier, and a compositor that holds Alt after Alt+Down has opened the list is worked
round, saying so (see AtspiRoad.open_list).

The road is the worked example "regular unit with a breach graded C" of tests/worked-examples.csv.
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

import wayland_log
from road import Failure, Road
from shared_facts import PAGES, RESULT_HEADING, TITLE, spaced, worked_example

EXAMPLE = worked_example("regular unit with a breach graded C")
QUALITY_PAGE = PAGES[0]
QUALITY_LABEL = QUALITY_PAGE.fields[0].label
NUMBER_TEXT = EXAMPLE.number_text
LETTER_TEXT = EXAMPLE.letter_text
# What a focused field of each kind is to AT-SPI.
ROLES = {"number": pyatspi.ROLE_SPIN_BUTTON, "check": pyatspi.ROLE_CHECK_BOX,
         "list": pyatspi.ROLE_COMBO_BOX}
# In place of the window: the X window is not the program's (a Wayland compositor's, say), and
# the keys alone drive the road: the list opens with Alt+Down, Escape there only closes it, the
# rating is computed with the keypad's Enter and Escape ends it.
KEYBOARD_ONLY = "-"


# The keys of the road as the compositor names them to the program: evdev key codes.
EVDEV_KEYS = {"Down": 108, "Escape": 1, "F4": 62, "Return": 28, "KP_Enter": 96, "Tab": 15,
              "space": 57}


class ProtocolLog:
    """What the compositor told the program about the keyboard, read anew at each look."""

    def __init__(self, path):
        self.path = path

    def alt(self):
        return wayland_log.alt(wayland_log.read(self.path))

    def last_press(self):
        return wayland_log.last_press(wayland_log.read(self.path))


class AtspiRoad(Road):
    def __init__(self, window_id, printout):
        super().__init__(printout)
        self.window_id = window_id
        self.heard = []
        self.last_heard = []
        self.focus = None
        self.context = GLib.MainContext.default()
        log = os.environ.get("KRC_PROTOCOL_LOG")
        self.log = ProtocolLog(log) if log else None
        self.alt_held = False  # whether the compositor has held Alt after the road let go of it
        pyatspi.Registry.registerEventListener(
            self.hear, "object:state-changed", "object:property-change", "object:value-changed",
            "object:announcement")
        self.app, self.dialog = self.wait_for(self.find_dialog, "the window in the AT-SPI tree")
        # Qt 6.8 and later announce a page change only where the focus stays where it was; where
        # the focus moves with it, the focus says it (see said_by_focus).
        version = self.app.get_toolkit_version()
        self.focus_says_pages = tuple(int(n) for n in version.split(".")[:2]) >= (6, 8)

    # --- what the screen reader hears and reads

    def hear(self, event):
        """Notes the focus, and what the program gives to be said at once: a Qt with the
        announcement event (6.8 on) sends its text; an older one shows a notification, whose name
        and description are said."""
        if event.type == "object:state-changed:focused" and event.detail1:
            self.focus = event.source
        if event.type == "object:announcement" and isinstance(event.any_data, str):
            self.heard.append(event.any_data)
        if (event.type == "object:state-changed:showing" and event.detail1
                and event.source.getRole() == pyatspi.ROLE_NOTIFICATION):
            self.heard.append("\n".join(
                text for text in (event.source.name, event.source.description) if text))

    def pump(self):
        while self.context.iteration(False):
            pass

    def find_dialog(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None:
                continue
            for child in app:
                if child is not None and child.name == TITLE:
                    return app, child
        return None

    def walk(self, node):
        yield node
        for child in node:
            if child is not None:
                yield from self.walk(child)

    def fresh(self):
        # The library keeps what it read; the state is read anew at every look.
        self.app.clear_cache()
        return self.walk(self.app)

    def has(self, node, state):
        return node.getState().contains(state)

    def focused(self):
        # Followed by its events, as a screen reader does: the items of the closed list keep a
        # focused state. Before the first event, the focused push button.
        self.pump()
        if self.focus is not None:
            return self.focus
        return next((n for n in self.fresh() if n.getRole() == pyatspi.ROLE_PUSH_BUTTON
                     and self.has(n, pyatspi.STATE_FOCUSED)), None)

    def page(self):
        # A filler named by its heading (a form with Qt 6.8 and later): the page container is a
        # filler without a name.
        return next((n for n in self.fresh()
                     if n.getRole() in (pyatspi.ROLE_FILLER, pyatspi.ROLE_FORM) and n.name
                     and self.has(n, pyatspi.STATE_SHOWING)), None)

    def said_by_focus(self):
        """What the focus says of the page, with Qt 6.8 and later: the page that holds the focus,
        or that the focused window selects, by its name and description."""
        node = self.focused()
        if node is not None and node.getRole() == pyatspi.ROLE_DIALOG:
            node = node.querySelection().getSelectedChild(0)
        while node is not None and node.getRole() != pyatspi.ROLE_FORM:
            node = node.parent
        if node is None:
            return None
        return "\n".join(text for text in (node.name, node.description) if text)

    def page_change_said(self):
        """What is said of the last page change: its announcements, and with Qt 6.8 and later
        what the focus says of the page. Said both ways, it is said twice."""
        said = list(self.heard)
        if self.focus_says_pages:
            by_focus = self.said_by_focus()
            if by_focus:
                said.append(by_focus)
        return said

    def current_item(self):
        """The item of the open list that the keys are on: focused, else selected."""
        items = [n for n in self.fresh() if n.getRole() == pyatspi.ROLE_LIST_ITEM
                 and self.has(n, pyatspi.STATE_SHOWING)]
        for state in (pyatspi.STATE_FOCUSED, pyatspi.STATE_SELECTED):
            for item in items:
                if self.has(item, state):
                    return item.name
        return None

    def buttons(self):
        return [n for n in self.walk(self.dialog) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON]

    def labels_on(self, page):
        return [n.name for n in page if n is not None and n.getRole() == pyatspi.ROLE_LABEL]

    def value(self, node):
        try:
            v = node.queryValue()
        except NotImplementedError:
            return None
        return v.currentValue, v.minimumValue, v.maximumValue

    def text(self, node):
        try:
            t = node.queryText()
        except NotImplementedError:
            return None
        return t.getText(0, t.characterCount)

    def centre(self, node):
        """The middle of the control on the screen."""
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return box.x + box.width // 2, box.y + box.height // 2

    def describe(self, node):
        if node is None:
            return "nothing"
        words = [node.getRoleName(), '"%s"' % node.name.replace("\n", " | ")]
        value = self.value(node)
        if value is not None:
            words.append("value %g (%g to %g)" % value)
        elif node.getRole() == pyatspi.ROLE_COMBO_BOX:
            words.append(f'shows "{self.text(node)}"')
        if node.getRole() == pyatspi.ROLE_CHECK_BOX:
            words.append("checked" if self.has(node, pyatspi.STATE_CHECKED) else "not checked")
        if node.description:
            words.append("description \"%s\"" % node.description.replace("\n", " | "))
        return " ".join(words)

    # --- what the compositor told the program about the keyboard

    def compositor_holds_alt(self):
        """Once the road has let go of Alt: whether the compositor still tells the program that Alt
        is down. Alt's release reaches the program first, the modifiers without it follow."""
        if self.log is None:
            return False
        deadline = time.monotonic() + 2
        while not self.log.alt()[1] and time.monotonic() < deadline:
            time.sleep(0.05)
        time.sleep(0.3)
        return self.log.alt()[0]

    def keyboard_fault(self):
        """The compositor's part in a failure: a modifier lost or held on the road's last key, or
        the key itself missing; None where the program was told what the road sent."""
        if self.log is None or self.sent is None:
            return None
        key = self.sent.split("+")[-1]
        alt_sent = self.sent.lower().startswith("alt+")
        last = self.log.last_press()
        if key in EVDEV_KEYS and (last is None or last[0] != EVDEV_KEYS[key]):
            # Events are logged as the program reads them: a program that hangs reads none.
            return (f"the protocol log has no press of {self.sent}: the compositor lost it, or the "
                    "program read no events since")
        if last is None:
            return None
        if last[1] and not alt_sent:
            return (f"the compositor held Alt: the program got {self.sent} with Alt, which the "
                    "road had let go")
        if alt_sent and not last[1]:
            return f"the compositor lost Alt: the program got {self.sent} without it"
        return None

    def open_list(self, list_open):
        """Opens the focused list with Alt+Down held, and returns the keys that opened it. A
        compositor may go on telling the program that Alt is down once the road has let go of it
        (mutter 48, nested, after the open list has taken the keyboard), so that every key in the
        list would come with Alt. The road then says so, closes the list with Down (Alt+Down to the
        program, which also chooses the item under the keys) and from then on opens it with F4,
        so that Escape and Down in the open list are still the program's to answer."""
        if not self.alt_held:
            self.key_held_until("alt+Down", list_open, "the open list")
            if not self.compositor_holds_alt():
                return "Alt+Down"
            self.alt_held = True
            self.say("NOTE: the compositor's fault: it still tells the program that Alt is down "
                     "after the road let go of it with the list open; the road opens the list "
                     "with F4 instead")
            self.key("Down")
            self.wait_focus(pyatspi.ROLE_COMBO_BOX, QUALITY_LABEL,
                            "the list closed by Down, with Alt held by the compositor")
        self.key_held_until("F4", list_open, "the list opened by F4")
        return "F4"

    def wait_focus(self, role, name, what):
        return self.wait_for(
            lambda: (lambda f: f if f is not None and f.getRole() == role
                     and (name is None or f.name == name) else None)(self.focused()),
            what)

    # --- driving and the printout

    def wait_value(self, node, number):
        self.wait_for(lambda: self.value(node)[0] == number, f"{node.name} to read {number}")

    def type_number(self, field, digits):
        for digit in digits:
            self.key(digit)
        self.wait_value(field, float(digits))

    def step(self, action, heading, announced=True):
        """Prints what the screen reader is given once the page with this heading shows."""
        self.step_number += 1
        # With Qt 6.8 and later the result page is named by its texts and described by its heading.
        page = self.wait_for(
            lambda: (lambda p: p if p is not None and heading in (p.name, p.description)
                     else None)(self.page()), f'the page "{heading}"')
        self.pump()
        self.say(f"{self.step_number}. {action}")
        for text in self.heard:
            self.say('   announced: "%s"' % text.replace("\n", " | "))
        by_focus = self.said_by_focus() if self.focus_says_pages else None
        if by_focus:
            self.say('   focus says: "%s"' % by_focus.replace("\n", " | "))
        self.say(f"   page:      {self.describe(page)}")
        focus = self.focused()
        self.say(f"   focus:     {self.describe(focus)}")
        buttons = self.buttons()
        self.say("   buttons:   " + ", ".join(
            f'"{b.name}"' + ("" if self.has(b, pyatspi.STATE_SENSITIVE) else " (disabled)")
            for b in buttons))
        for b in buttons:
            self.check(not any(sign in b.name for sign in "<>&"),
                       f'button name "{b.name}" carries a sign')
        said = self.page_change_said()
        if announced:
            self.check(len(said) == 1 and said[0].split("\n")[0] == heading,
                       f'the page change to "{heading}" was not said once, first: {said}')
        self.last_heard = said
        self.heard = []
        return page, focus, [b.name for b in buttons]



def fill(r, field):
    """Gives the focused field of the page its value from the worked example; says how."""
    value = getattr(EXAMPLE, field.column)
    node = r.wait_focus(ROLES[field.kind], field.label, f'the focus on "{field.label}"')
    if field.kind == "check":
        if not value:
            return ""
        r.key("space")
        r.wait_for(lambda: r.has(node, pyatspi.STATE_CHECKED), "the box to be checked")
        return "; Space ticks the box"
    r.type_number(node, str(value))
    return f"; {spaced(value)} typed"


def drive(road, grab_window, picture):
    r = road
    r.wait_focus(pyatspi.ROLE_PUSH_BUTTON, "Next", "the focus on Next")
    _, _, buttons = r.step("The window opens", TITLE, announced=False)
    r.check(buttons == ["Back", "Next", "Cancel"], f"button names {buttons}")

    r.key("Return")
    r.wait_focus(pyatspi.ROLE_DIALOG, TITLE, "the focus on the window (Next is disabled)")
    r.step("Enter presses Next", QUALITY_PAGE.heading)

    def list_open():
        f = r.focused()
        return f is not None and f.getRole() in (pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_ITEM)

    if r.window_id == KEYBOARD_ONLY:
        # Back, Cancel (Next is disabled), the list. Escape on the open list only closes it: the
        # window stays, on the same page.
        for _ in range(3):
            r.key("Tab")
        r.wait_focus(pyatspi.ROLE_COMBO_BOX, QUALITY_LABEL, "the focus on the list")
        opened_by = r.open_list(list_open)
        r.key("Escape")
        r.wait_focus(pyatspi.ROLE_COMBO_BOX, QUALITY_LABEL, "the list closed by Escape")
        r.step(f"{opened_by} opens the quality list; Escape closes it", QUALITY_PAGE.heading,
               announced=False)
        opened_by = r.open_list(list_open)
    else:
        combo = r.wait_for(lambda: next((n for n in r.fresh() if n.getRole() == ROLES["list"]
                                         and n.name == QUALITY_LABEL), None), "the list")
        r.click(*r.centre(combo))
        r.wait_for(list_open, "the open list")
    item = r.current_item()
    while item != EXAMPLE.quality_item:
        r.key("Down")
        item = r.wait_for(lambda: (lambda i: i if i and i != item else None)(r.current_item()),
                          "the next item")
    r.key("Return")
    combo = r.wait_focus(pyatspi.ROLE_COMBO_BOX, QUALITY_LABEL, "the closed list")
    r.wait_for(lambda: r.text(combo) == EXAMPLE.quality_item,
               f"the list to show {EXAMPLE.quality_item}")
    if r.window_id != KEYBOARD_ONLY:
        opened_by = "A click"
    r.step(f"{opened_by} opens the quality list; Down to {EXAMPLE.quality_item}; Enter",
           QUALITY_PAGE.heading, announced=False)
    r.check(combo.name == QUALITY_LABEL, f'list named "{combo.name}"')

    for page in PAGES[1:]:
        r.key("Return")
        done = []
        for number, field in enumerate(page.fields):
            if number:
                r.key("Tab")
            done.append((f"Enter: the {page.name} page" if number == 0 else "Tab")
                        + fill(r, field))
            if number == 0 or number == len(page.fields) - 1:
                # The page change, then the rest of the page's fields in one step.
                _, focus, _ = r.step("; ".join(done), page.heading,
                                     announced=number == 0)
                done = []
                if field.kind == "number":
                    value = (getattr(EXAMPLE, field.column), field.low, field.high)
                    r.check(r.value(focus) == value,
                            f"{field.label} reads {r.value(focus)}, not {value}")

    # A real keypad Enter, where the keyboard alone drives the road.
    r.key("KP_Enter" if r.window_id == KEYBOARD_ONLY else "Return")
    page, _, buttons = r.step(
        ("Keypad " if r.window_id == KEYBOARD_ONLY else "") + "Enter computes the rating",
        RESULT_HEADING, announced=False)
    labels = r.labels_on(page)
    r.say("   texts:     " + ", ".join(f'"{t}"' for t in labels))
    r.check(buttons == ["Back", "Finished", "Cancel"], f"button names {buttons}")
    r.check(NUMBER_TEXT in labels and LETTER_TEXT in labels, f"result texts {labels}")
    # The rating first, and once.
    r.check(r.last_heard == [f"{NUMBER_TEXT}\n{LETTER_TEXT}\n{RESULT_HEADING}"],
            f"announced {r.last_heard}")
    if r.window_id == KEYBOARD_ONLY:
        r.key("Escape")
        r.say(f"{r.step_number + 1}. Escape closes the window")
        return
    subprocess.run([grab_window, r.window_id, picture], check=True)

    r.key("Return")
    r.say(f"{r.step_number + 1}. Enter presses Finished")


def main():
    if sys.argv[1] == "ready":
        road = AtspiRoad(sys.argv[2], None)
        road.wait_focus(pyatspi.ROLE_PUSH_BUTTON, "Next", "the focus on Next")
        return 0
    if sys.argv[1] == "page":
        road, heading = AtspiRoad(sys.argv[2], None), sys.argv[3]
        try:
            road.wait_for(lambda: (lambda p: p is not None and heading in (p.name, p.description))(
                road.page()), f'the page "{heading}"')
        except Failure as failure:
            print(f"FAIL: {failure}; on show: {road.describe(road.page())}", flush=True)
            return 1
        return 0
    if sys.argv[1] == "click":
        road, name = AtspiRoad(sys.argv[2], None), sys.argv[3]
        try:
            button = road.wait_for(lambda: next((b for b in road.buttons() if b.name == name),
                                                None), f'the button "{name}"')
        except Failure as failure:
            print(f"FAIL: {failure}", flush=True)
            return 1
        road.click(*road.centre(button))
        return 0
    window_id, printout, grab_window, picture = (sys.argv[2:6] + [None, None])[:4]
    road = AtspiRoad(window_id, printout)
    try:
        drive(road, grab_window, picture)
    except Failure as failure:
        fault = road.keyboard_fault()
        road.say(f"FAIL: {failure}" + (f"; {fault}" if fault else ""))
        road.say(f"   focus then: {road.describe(road.focused())}")
        return 1
    finally:
        road.save()
    return 0


if __name__ == "__main__":
    sys.exit(main())

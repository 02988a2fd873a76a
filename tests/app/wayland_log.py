#!/usr/bin/python3
# The system's own Python, without the site packages another may load: it starts quickly, and the
# scripts ask many times a second.
"""Reads a Wayland client's protocol log (WAYLAND_DEBUG=client): what the program asked of the
compositor and what it was told, in order. libwayland 1.21 (Debian 12) writes an object as
wl_pointer@17, 1.23 (Debian 13) as wl_pointer#17 and names the event queue in braces; both read
alike here. Lines that are not protocol messages (the program's own output) are passed over.

As a command, for the shell scripts:
    wayland_log.py LOG pointer            "X Y": where the pointer last was in a surface
    wayland_log.py LOG has COUNT NAME...  true once COUNT messages of the NAMEs are in the log
    wayland_log.py LOG count NAME...      how many messages of the NAMEs the log holds
    wayland_log.py LOG args NAME          the arguments of each such message, one a line
    wayland_log.py LOG frames             one line a frame the toplevel showed (see frames)
    wayland_log.py LOG frame-at-close     "in flight" or "answered" (see frame_at_close)
    wayland_log.py LOG acked-other-size   true if the window acknowledged a configure of another
                                          size than its own (see acked_other_size)
A NAME is INTERFACE.MESSAGE, such as xdg_toplevel.set_maximized.
"""
import re
import sys
import types

# [timestamp] {queue} -> interface@id.message(arguments); the arrow marks a request.
LINE = re.compile(r"^\[\s*[0-9.]+\]\s+(?:\{[^}]*\}\s+)?(?P<discarded>discarded\s+)?"
                  r"(?P<request>->\s+)?(?P<interface>[A-Za-z_0-9]+)[@#](?P<id>[0-9]+)"
                  r"\.(?P<name>[A-Za-z_0-9]+)\((?P<args>.*)\)\s*$")
OBJECT = re.compile(r"(?:new id )?(?:\[unknown\]|[A-Za-z_0-9]+)[@#]([0-9]+)")
ARGUMENT = re.compile(r'"[^"]*"|[^,]+')


class Object(int):
    """An argument that names an object: its number."""


def argument(text):
    text = text.strip()
    if text == "nil":
        return None
    if text.startswith('"'):
        return text[1:-1]
    match = OBJECT.fullmatch(text)
    if match:
        return Object(match[1])
    try:
        return int(text)
    except ValueError:
        pass
    try:
        return float(text)
    except ValueError:
        return text  # fd N, array[N]


def parse(line):
    """The message on the line, or None: request (True for one the program sent), interface, id,
    name, args."""
    match = LINE.match(line)
    if match is None or match["discarded"]:
        return None
    return types.SimpleNamespace(
        request=match["request"] is not None, interface=match["interface"],
        id=int(match["id"]), name=match["name"],
        full_name=f"{match['interface']}.{match['name']}",
        args=[argument(a) for a in ARGUMENT.findall(match["args"])])


def read(path):
    with open(path, encoding="utf-8", errors="replace") as log:
        return [m for m in map(parse, log) if m is not None]


def matching(messages, *names):
    return [m for m in messages if m.full_name in names]


def pointer(messages):
    """(x, y), whole pixels, of the pointer's last entry or move in a surface; or None."""
    moves = [m for m in matching(messages, "wl_pointer.enter", "wl_pointer.motion")
             if not m.request]
    if not moves:
        return None
    return int(moves[-1].args[-2]), int(moves[-1].args[-1])


def window_size(messages):
    """(w, h): the size the window asked for as both its least and its greatest; or None."""
    least = [tuple(m.args) for m in matching(messages, "xdg_toplevel.set_min_size")]
    most = [tuple(m.args) for m in matching(messages, "xdg_toplevel.set_max_size")]
    return least[-1] if least and most and least[-1] == most[-1] else None


def frames(messages):
    """The frames the toplevel surfaces showed: for each commit that leaves a buffer on such a
    surface, ((w, h) of the window geometry in force, or None, (w, h) of the buffer)."""
    surface_of, toplevel, geometry, buffer, buffer_size = {}, set(), {}, {}, {}
    shown = []
    for m in messages:
        if not m.request:
            continue
        if m.name == "get_xdg_surface":
            surface_of[m.args[0]] = m.args[1]
        elif m.full_name == "xdg_surface.get_toplevel":
            toplevel.add(surface_of.get(m.id))
        elif m.full_name == "xdg_surface.set_window_geometry":
            geometry[surface_of.get(m.id)] = tuple(m.args[2:4])
        elif m.name == "create_buffer":
            buffer_size[m.args[0]] = tuple(m.args[2:4])
        elif m.full_name == "wl_surface.attach":
            buffer[m.id] = None if m.args[0] is None else buffer_size.get(m.args[0])
        elif m.full_name == "wl_surface.commit":
            if m.id in toplevel and buffer.get(m.id) is not None:
                shown.append((geometry.get(m.id), buffer[m.id]))
        elif m.full_name == "wl_surface.destroy":
            # A number is given again once its object is gone.
            toplevel.discard(m.id)
            geometry.pop(m.id, None)
            buffer.pop(m.id, None)
    return shown


def frame_at_close(messages):
    """Whether the toplevel surface still waited for the answer to a frame (wl_surface.frame's
    callback) when its toplevel was destroyed: "in flight", "answered", or None if it never was."""
    surface_of, toplevel, in_flight = {}, None, None
    for m in messages:
        if not m.request:
            if m.full_name == "wl_callback.done" and m.id == in_flight:
                in_flight = None
        elif m.name == "get_xdg_surface":
            surface_of[m.args[0]] = m.args[1]
        elif m.full_name == "xdg_surface.get_toplevel":
            toplevel = surface_of.get(m.id)
        elif m.full_name == "wl_surface.frame" and m.id == toplevel:
            in_flight = m.args[0]
        elif m.full_name == "xdg_toplevel.destroy":
            return "in flight" if in_flight is not None else "answered"
    return None


def acked_other_size(messages):
    """Whether the window acknowledged a configure whose size is neither the compositor's choice
    (0 x 0) nor the window's own: a maximise taken."""
    own, size = window_size(messages), None
    for m in messages:
        if m.full_name == "xdg_toplevel.configure" and not m.request:
            size = tuple(m.args[0:2])
        elif m.full_name == "xdg_surface.ack_configure" and m.request:
            if size is not None and size != (0, 0) and size != own:
                return True
    return False


ALT_KEYS = {56, 100}  # evdev codes of left and right Alt
MODIFIER_KEYS = ALT_KEYS | {29, 97, 42, 54, 125, 126}  # and Control, Shift, Super
ALT_MASK = 8  # Mod1, Alt's bit in the modifiers of an xkb keymap


def keyboard(messages):
    """The key and modifiers events the program was told, in order: (name, args)."""
    return [(m.name, m.args) for m in matching(messages, "wl_keyboard.key", "wl_keyboard.modifiers")
            if not m.request]


def alt(messages):
    """(told, released): whether the modifiers the program was last told hold Alt, and whether
    the last Alt key event it got is a release."""
    told = released = False
    for name, args in keyboard(messages):
        if name == "modifiers":
            told = bool((args[1] | args[2]) & ALT_MASK)
        elif args[2] in ALT_KEYS:
            released = args[3] == 0
    return told, released


def last_press(messages):
    """(evdev code, Alt told) of the last key other than a modifier the program got pressed, or
    None."""
    told, last = False, None
    for name, args in keyboard(messages):
        if name == "modifiers":
            told = bool((args[1] | args[2]) & ALT_MASK)
        elif args[3] == 1 and args[2] not in MODIFIER_KEYS:
            last = args[2], told
    return last


def size_text(size):
    return f"{size[0]} x {size[1]}" if size else "no geometry"


def main(argv):
    messages, query, rest = read(argv[1]), argv[2], argv[3:]
    if query == "pointer":
        where = pointer(messages)
        if where is None:
            return 1
        print(*where)
    elif query == "has":
        return 0 if len(matching(messages, *rest[1:])) >= int(rest[0]) else 1
    elif query == "count":
        print(len(matching(messages, *rest)))
    elif query == "args":
        for m in matching(messages, *rest):
            print(", ".join(str(a) for a in m.args))
    elif query == "frames":
        for geometry, buffer in frames(messages):
            print(f"{size_text(geometry)} in {size_text(buffer)}")
    elif query == "frame-at-close":
        print(frame_at_close(messages) or "")
    elif query == "acked-other-size":
        return 0 if acked_other_size(messages) else 1
    else:
        print(f"unknown query {query}", file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

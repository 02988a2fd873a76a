"""What the roads through the running program share: real X key and mouse events by xdotool, the
one way to wait for a state, the printout and the checks. A road's own class adds what it reads
back (AT-SPI, or a screen reader's log).

    from road import Failure, Road
"""
import subprocess
import time

STATE_TIMEOUT = 30  # seconds: generous, so that a loaded machine only slows the test down


class Failure(Exception):
    pass


class Road:
    def __init__(self, printout):
        self.printout = printout
        self.lines = []
        self.step_number = 0
        self.sent = None  # the road's last key, as xdotool names it

    # --- waiting

    def pump(self):
        """Takes in what has arrived; a road that listens for events reads them here."""

    def wait_for(self, probe, what, bound=STATE_TIMEOUT, interval=0.05):
        """Returns probe's first true answer, trying again until bound seconds have gone; an object
        that goes away while the probe reads it counts as not yet."""
        deadline = time.monotonic() + bound
        while True:
            self.pump()
            try:
                found = probe()
            except Failure:
                raise
            except Exception:
                found = None
            if found:
                return found
            if time.monotonic() > deadline:
                raise Failure(f"timed out waiting for {what}")
            time.sleep(interval)

    # --- keys and the pointer

    def send(self, key):
        """One key as xdotool names it ("alt+Down"), or "type:TEXT" typed a character at a time,
        or "down:KEY" only pressed."""
        self.sent = key
        if key.startswith("type:"):
            command = ["type", "--delay", "60", key[5:]]
        elif key.startswith("down:"):
            command = ["keydown", key[5:]]
        else:
            command = ["key", key]
        subprocess.run(["xdotool", *command], check=True)

    def key(self, name):
        self.send(name)

    def key_held_until(self, name, probe, what):
        """Holds the key down until probe holds. A Wayland popup takes the keyboard only with the
        serial of the latest input event, which is the press only while the key is still down."""
        self.sent = name
        subprocess.run(["xdotool", "keydown", name], check=True)
        try:
            return self.wait_for(probe, what)
        finally:
            subprocess.run(["xdotool", "keyup", name], check=True)

    def click(self, x, y):
        """A click at that point of the screen."""
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)

    # --- the printout and the checks

    def say(self, line):
        print(line, flush=True)
        self.lines.append(line)

    def check(self, condition, fact):
        if not condition:
            raise Failure(fact)

    def save(self, tail=""):
        with open(self.printout, "w", encoding="utf-8") as out:
            out.write("\n".join(self.lines) + "\n" + tail)

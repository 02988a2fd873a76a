#!/usr/bin/env python3
"""The protocol-log reader on a few lines of a real log, in both of libwayland's spellings."""
import os
import subprocess
import sys
import tempfile
import unittest

import wayland_log

# A window that opens, is resized once by the compositor's drag (a 551 x 483 buffer), draws a
# cursor surface, and closes with its last frame answered; the program's own output is mixed in.
LOG_1_21 = """\
[ 107899.988]  -> xdg_wm_base@18.get_xdg_surface(new id xdg_surface@19, wl_surface@16)
[ 107899.994]  -> xdg_surface@19.get_toplevel(new id xdg_toplevel@20)
[ 107900.017]  -> xdg_toplevel@20.set_title("Keldmark's Rating Calculator, 1.0")
[ 107900.018]  -> xdg_toplevel@20.set_min_size(465, 390)
[ 107900.019]  -> xdg_toplevel@20.set_max_size(465, 390)
[ 107952.236] xdg_toplevel@20.configure(0, 0, array[0])
[ 107952.284]  -> xdg_surface@19.set_window_geometry(0, 0, 471, 423)
[ 107952.292]  -> xdg_surface@19.ack_configure(4)
[ 107952.954]  -> wl_shm_pool@23.create_buffer(new id wl_buffer@24, 0, 471, 423, 1884, 0)
[ 107956.860]  -> wl_surface@16.frame(new id wl_callback@25)
[ 107956.868]  -> wl_surface@16.attach(wl_buffer@24, 0, 0)
[ 107956.869]  -> wl_surface@16.commit()
[ 107957.000]  -> wl_surface@29.attach(wl_buffer@24, 0, 0)
[ 107957.001]  -> wl_surface@29.commit()
qt.qpa.wayland: a line of the program's own
[ 107957.746] wl_keyboard@7.modifiers(5, 0, 8, 0, 0)
[ 107957.747] wl_keyboard@7.key(6, 100, 56, 1)
[ 107957.748] wl_keyboard@7.key(7, 101, 108, 1)
[ 107957.749] wl_keyboard@7.key(8, 102, 56, 0)
[ 107966.998] wl_pointer@3.enter(8, wl_surface@16, 266.00000000, 338.00000000)
[ 107967.002] wl_callback@25.done(8077191)
[ 107968.000] xdg_toplevel@20.configure(551, 483, array[4])
[ 107968.001]  -> xdg_surface@19.ack_configure(5)
[ 107968.002]  -> wl_shm_pool@23.create_buffer(new id wl_buffer@30, 0, 551, 483, 2204, 0)
[ 107968.003]  -> wl_surface@16.attach(wl_buffer@30, 0, 0)
[ 107968.004]  -> wl_surface@16.commit()
[ 107968.005]  -> wl_surface@16.attach(nil, 0, 0)
[ 107968.006]  -> wl_surface@16.commit()
[ 109023.159] wl_pointer@3.motion(3444672794, 430.00000000, 15.50000000)
[ 109023.160]  -> wl_surface@16.frame(new id wl_callback@31)
[ 109023.161] wl_callback@31.done(8077192)
[ 109023.162]  -> xdg_toplevel@20.destroy()
"""


def spelt_1_23(log):
    """The same log as libwayland 1.23 writes it: # for @, and the queue named."""
    return "".join(
        line.replace("@", "#").replace("] ", "] {Default Queue} ", 1) if line.startswith("[")
        else line for line in log.splitlines(keepends=True))


class ReaderTest(unittest.TestCase):
    def read(self, text):
        with tempfile.NamedTemporaryFile("w", suffix=".log", delete=False) as log:
            log.write(text)
        self.addCleanup(os.unlink, log.name)
        return log.name, wayland_log.read(log.name)

    def test_both_spellings_read_alike(self):
        for spelling, text in (("1.21", LOG_1_21), ("1.23", spelt_1_23(LOG_1_21))):
            with self.subTest(spelling=spelling):
                _, messages = self.read(text)
                self.assertEqual(wayland_log.window_size(messages), (465, 390))
                # The cursor surface is no toplevel; a nil attach leaves no buffer to show.
                self.assertEqual(wayland_log.frames(messages),
                                 [((471, 423), (471, 423)), ((471, 423), (551, 483))])
                self.assertEqual(wayland_log.pointer(messages), (430, 15))
                self.assertEqual(wayland_log.frame_at_close(messages), "answered")
                self.assertTrue(wayland_log.acked_other_size(messages))
                self.assertEqual(wayland_log.alt(messages), (True, True))
                self.assertEqual(wayland_log.last_press(messages), (108, True))
                title = wayland_log.matching(messages, "xdg_toplevel.set_title")
                self.assertEqual(title[0].args, ["Keldmark's Rating Calculator, 1.0"])
                self.assertTrue(title[0].request)

    def test_a_frame_still_awaited_at_close(self):
        text = LOG_1_21.replace("[ 109023.161] wl_callback@31.done(8077192)\n", "")
        _, messages = self.read(text)
        self.assertEqual(wayland_log.frame_at_close(messages), "in flight")

    def test_the_take_back_to_the_own_size_is_no_other_size(self):
        text = LOG_1_21.replace("configure(551, 483,", "configure(465, 390,")
        _, messages = self.read(text)
        self.assertFalse(wayland_log.acked_other_size(messages))

    def test_a_destroyed_surface_number_given_again_is_no_toplevel(self):
        text = LOG_1_21.replace(
            "[ 107968.000]", "[ 107967.900]  -> wl_surface@16.destroy()\n[ 107968.000]")
        _, messages = self.read(text)
        self.assertEqual(wayland_log.frames(messages), [((471, 423), (471, 423))])

    def test_command_line(self):
        path, _ = self.read(spelt_1_23(LOG_1_21))
        here = os.path.dirname(os.path.abspath(__file__))

        def run(*query):
            return subprocess.run([sys.executable, os.path.join(here, "wayland_log.py"), path,
                                   *query], capture_output=True, text=True)

        cases = [
            (("pointer",), 0, "430 15\n"),
            (("frames",), 0, "471 x 423 in 471 x 423\n471 x 423 in 551 x 483\n"),
            (("has", "2", "wl_pointer.enter", "wl_pointer.motion"), 0, ""),
            (("has", "3", "wl_pointer.enter", "wl_pointer.motion"), 1, ""),
            (("count", "wl_surface.commit"), 0, "4\n"),
            (("args", "xdg_toplevel.set_title"), 0, "Keldmark's Rating Calculator, 1.0\n"),
            (("frame-at-close",), 0, "answered\n"),
        ]
        for query, status, output in cases:
            with self.subTest(query=query):
                result = run(*query)
                self.assertEqual((result.returncode, result.stdout), (status, output))


if __name__ == "__main__":
    unittest.main()

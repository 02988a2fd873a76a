"""What the Python tests share with the build and the other tests: the program's title and version
(resources/app-info.env).

    from shared_facts import TITLE
"""
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parents[2]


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


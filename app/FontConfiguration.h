#pragma once

// Fontconfig's settings as fontconfig itself loads them, the system's and the user's (hinting,
// antialiasing, substitutions), without the parse of every file of its folder of available settings
// that its first load adds, whose descriptions only its listing tool reads. That parse is about a
// third of fontconfig's start-up; the settings in force are the same.

struct _FcConfig;

// A new configuration, or null where fontconfig should load its own, with its own fallbacks (no
// configuration file it can read, no cache folder named, another system root).
_FcConfig *loadFontConfiguration();

// Makes that configuration fontconfig's current one, before Qt or a platform theme asks for any.
// Does nothing where fontconfig has none to load.
void useFontConfiguration();

#pragma once

// Held while the program runs on its display. When the X server or the Wayland compositor goes
// away, Qt writes its own message and ends the process with exit code 1; under this watch that
// becomes one line in the error-text form on standard error and exit code 0. Every other message
// passes on unchanged.
class LostDisplayWatch final
{
public:
    LostDisplayWatch();
    ~LostDisplayWatch();
    LostDisplayWatch(const LostDisplayWatch &) = delete;
    LostDisplayWatch &operator=(const LostDisplayWatch &) = delete;
};

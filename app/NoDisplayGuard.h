#pragma once

// Held while the application object is being created. Qt ends the process with an abort and
// several lines of advice when its platform plugin cannot open a display; under this guard that
// becomes one line in the error-text form on standard error and exit code 0. Qt's other messages
// meanwhile are held back and passed on when the guard ends.
class NoDisplayGuard final
{
public:
    NoDisplayGuard();
    ~NoDisplayGuard();
    NoDisplayGuard(const NoDisplayGuard &) = delete;
    NoDisplayGuard &operator=(const NoDisplayGuard &) = delete;
};

#pragma once

#include <exception>

// Raised to leave an event handler without telling the user: the event loop drops it without a
// message (Application::notify). Raised during start-up, before the loop runs, it is shown like
// any other error, as "Operation aborted.".
class EAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

#pragma once

#include <exception>

// Raised to leave an event handler without telling the user; the shell drops it without a message.
class EAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

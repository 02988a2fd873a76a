#include "controls/WholeNumber.h"

std::optional<std::int32_t> readWholeNumber(std::u16string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && text[at] == u' ')
        ++at;

    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        negative = text[at] == u'-';
        ++at;
    }
    if (at == text.size())
        return std::nullopt;

    // The magnitude of INT32_MIN is one more than INT32_MAX; any magnitude beyond it is out of
    // range whatever the sign, so accumulation can stop growing there without overflowing.
    constexpr std::int64_t limit = std::int64_t {INT32_MAX} + 1;
    std::int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        const char16_t c = text[at];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (magnitude <= limit)
            magnitude = magnitude * 10 + (c - u'0');
    }

    const std::int64_t number = negative ? -magnitude : magnitude;
    if (number < INT32_MIN || number > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(number);
}

double clampToRange(double number, double minimum, double maximum)
{
    if (minimum == maximum)
        return number;
    if (number < minimum)
        return minimum;
    if (number > maximum)
        return maximum;
    return number;
}

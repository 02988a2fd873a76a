#include "controls/WholeNumber.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// A 0xFF byte takes the next two bytes as one UTF-16 code unit, high byte first, so that every
// code unit can be reached while plain ASCII inputs and dictionary words stay as they are.
std::u16string toUtf16(const std::uint8_t *data, std::size_t size)
{
    std::u16string text;
    for (std::size_t at = 0; at < size; ++at) {
        if (data[at] == 0xff && at + 2 < size) {
            text.push_back(static_cast<char16_t>(data[at + 1] << 8 | data[at + 2]));
            at += 2;
        } else {
            text.push_back(data[at]);
        }
    }
    return text;
}

// Written apart from the reader under test: narrow the text to ASCII, cut it into blanks, sign
// and digits with string searches, and leave the digits and the range to std::from_chars.
std::optional<std::int32_t> referenceRead(std::u16string_view text)
{
    std::string narrow;
    for (const char16_t c : text) {
        if (c > 0x7f)
            return std::nullopt;
        narrow.push_back(static_cast<char>(c));
    }
    const std::size_t start = narrow.find_first_not_of(' ');
    if (start == std::string::npos)
        return std::nullopt;
    std::string_view rest = std::string_view(narrow).substr(start);
    std::string number;
    if (rest.front() == '+' || rest.front() == '-') {
        if (rest.front() == '-')
            number = "-";
        rest.remove_prefix(1);
    }
    if (rest.empty() || rest.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    number += rest;

    std::int32_t value = 0;
    const char *end = number.data() + number.size();
    const auto [parsedTo, error] = std::from_chars(number.data(), end, value);
    if (error != std::errc() || parsedTo != end)
        return std::nullopt;
    return value;
}

void fail(const char *what)
{
    std::fputs(what, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::u16string text = toUtf16(data, size);
    const std::optional<std::int32_t> number = readWholeNumber(text);
    if (number != referenceRead(text))
        fail("the reader and the reference reader disagree");

    if (number) {
        char digits[16];
        const auto written = std::to_chars(digits, digits + sizeof digits, *number);
        const std::u16string rewritten(digits, written.ptr);
        if (readWholeNumber(rewritten) != number)
            fail("a number written back does not read as itself");
    }
    return 0;
}

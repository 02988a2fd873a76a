#include "tests/WorkedExamples.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

const char *const Header = "name,quality,command,successes,failures,breaches,jumpships,dropship,"
                           "technology,support,quality_value,command_value,combat_record_value,"
                           "transportation_value,technology_value,support_value,total,grade";

[[noreturn]] void fail(const std::string &what)
{
    throw std::runtime_error(std::string(WORKED_EXAMPLES_FILE) + ": " + what);
}

int32_t number(const std::string &field, const std::string &line)
{
    int32_t value = 0;
    const char *end = field.data() + field.size();
    const auto [next, error] = std::from_chars(field.data(), end, value);
    if (error != std::errc() || next != end || field.empty())
        fail("not a whole number, \"" + field + "\", in: " + line);
    return value;
}

WorkedExample parse(const std::string &line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');)
        fields.push_back(field);
    if (fields.size() != 18 || (fields[6] != "yes" && fields[6] != "no"))
        fail("a row that does not fit the header: " + line);
    const auto at = [&](size_t i) { return number(fields[i], line); };
    return {.name = fields[0],
            .quality = at(1),
            .command = at(2),
            .successes = at(3),
            .failures = at(4),
            .breaches = at(5),
            .jumpShips = fields[6] == "yes",
            .dropShip = at(7),
            .technology = at(8),
            .support = at(9),
            .qualityValue = at(10),
            .commandValue = at(11),
            .combatRecordValue = at(12),
            .transportationValue = at(13),
            .technologyValue = at(14),
            .supportValue = at(15),
            .total = at(16),
            .grade = fields[17]};
}

std::vector<WorkedExample> readTable()
{
    std::ifstream file(WORKED_EXAMPLES_FILE);
    std::string line;
    if (!std::getline(file, line) || line != Header)
        fail("unreadable, or not the header expected");
    std::vector<WorkedExample> rows;
    while (std::getline(file, line)) {
        if (!line.empty())
            rows.push_back(parse(line));
    }
    return rows;
}

} // namespace

std::string WorkedExample::numberText() const
{
    return "Numeric Representation: " + std::to_string(total);
}

std::string WorkedExample::letterText() const
{
    return "Keldmark's Rating: " + grade;
}

const std::vector<WorkedExample> &workedExamples()
{
    static const std::vector<WorkedExample> rows = readTable();
    return rows;
}

const WorkedExample &workedExample(std::string_view name)
{
    const std::vector<WorkedExample> &rows = workedExamples();
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const WorkedExample &e) { return e.name == name; });
    if (row == rows.end())
        fail("no worked example named \"" + std::string(name) + "\"");
    return *row;
}

// The worked examples, kept in tests/worked-examples.csv for the C++, Python and shell tests alike:
// a unit's inputs as the pages take them, the six component values, the total and the grade.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct WorkedExample
{
    std::string name;
    int32_t quality; // the index in the quality list: 0 Green to 3 Elite
    int32_t command, successes, failures, breaches;
    bool jumpShips;
    int32_t dropShip, technology, support; // percentages
    int32_t qualityValue, commandValue, combatRecordValue, transportationValue, technologyValue,
            supportValue;
    int32_t total;
    std::string grade;

    std::string numberText() const; // as the result page shows it
    std::string letterText() const;
};

// The rows in the table's order. Throws std::runtime_error, naming the file, when it cannot be read
// or a row is not whole.
const std::vector<WorkedExample> &workedExamples();
// Throws std::runtime_error when no row has that name.
const WorkedExample &workedExample(std::string_view name);

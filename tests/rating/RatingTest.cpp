/*
 * Checks the points of each rating component, then the total, the number text and the letter that
 * EvaluateRating makes of them, against tables of inputs and expected results. The tests name just
 * the inputs they are about and leave the others at their defaults, which add nothing beyond the 5
 * points for quality. Rows are checked with EXPECT and named with SCOPED_TRACE, so one wrong row
 * is reported by name and the rest still run. No state is shared between the tests.
 */
#include "rating/Rating.h"
#include "tests/WorkedExamples.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Every row of the table that the window's and the scripts' tests take their examples from.
TEST(Rating, WorkedExamples)
{
    // With an empty table the loop below would check nothing and the test would pass, so this has
    // to stop it first.
    ASSERT_FALSE(workedExamples().empty());
    for (const WorkedExample &row : workedExamples()) {
        SCOPED_TRACE(row.name);
        // The columns have similar names: row.command is an input, while row.commandValue further
        // down is the points expected from it. The fields must be named in the order in which
        // RatingInputs declares them, or the code does not compile.
        const RatingInputs inputs {.QualityIndex = row.quality,
                                   .CommandValue = row.command,
                                   .SuccessCount = row.successes,
                                   .FailedCount = row.failures,
                                   .BreachCount = row.breaches,
                                   .OwnsJumpShips = row.jumpShips,
                                   .DropShipPercent = row.dropShip,
                                   .TechPercent = row.technology,
                                   .SupportPercent = row.support};
        // The components are checked one by one before the total, so that a wrong total can be
        // traced to the part that caused it.
        EXPECT_EQ(GetQualityValue(inputs), row.qualityValue);
        EXPECT_EQ(GetCommandValue(inputs), row.commandValue);
        EXPECT_EQ(GetCombatRecordValue(inputs), row.combatRecordValue);
        EXPECT_EQ(GetTransportationValue(inputs), row.transportationValue);
        EXPECT_EQ(GetTechnologyValue(inputs), row.technologyValue);
        EXPECT_EQ(GetSupportValue(inputs), row.supportValue);
        const RatingResult result = EvaluateRating(inputs);
        EXPECT_EQ(result.Total, row.total);
        EXPECT_EQ(result.NumberText, row.numberText());
        EXPECT_EQ(result.LetterText, row.letterText());
    }
}

// The same percentage goes to all three components, so each row shows three thresholds at once.
TEST(Rating, PercentagePointsByBand)
{
    struct Row
    {
        int32_t percent;
        int32_t transportation, technology, support;
    };
    // The thresholds are 50, 30 and 60 percent. Each ten percent above one gives 5 points, with a
    // half rounded up: for support, 64 is 0.4 tens over and gives 0, 65 is 0.5 over and gives 5,
    // and 75 is 1.5 over and gives 10. Below the threshold the result is 0, never negative, down
    // to INT32_MIN. There is no cap at 100 percent: 150 is ten tens above 50 and gives 50 points
    // for transportation.
    const Row rows[] = {
            {INT32_MIN, 0, 0, 0}, {-1, 0, 0, 0},     {0, 0, 0, 0},          {30, 0, 0, 0},
            {34, 0, 0, 0},        {35, 0, 5, 0},     {44, 0, 5, 0},         {45, 0, 10, 0},
            {50, 0, 10, 0},       {54, 0, 10, 0},    {55, 5, 15, 0},        {60, 5, 15, 0},
            {64, 5, 15, 0},       {65, 10, 20, 5},   {74, 10, 20, 5},       {75, 15, 25, 10},
            {84, 15, 25, 10},     {85, 20, 30, 15},  {94, 20, 30, 15},      {95, 25, 35, 20},
            {100, 25, 35, 20},    {150, 50, 60, 45}, {1000, 475, 485, 470},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "percentage " << row.percent);
        const RatingInputs inputs {.DropShipPercent = row.percent,
                                   .TechPercent = row.percent,
                                   .SupportPercent = row.percent};
        EXPECT_EQ(GetTransportationValue(inputs), row.transportation);
        EXPECT_EQ(GetTechnologyValue(inputs), row.technology);
        EXPECT_EQ(GetSupportValue(inputs), row.support);
    }
}

// Above 10 × 2^21 tenths no longer fit single precision finely, and the rounding steps decide.
// Expected values were worked out with exact rational arithmetic, independently of the code.
TEST(Rating, SupportPointsBeyondSinglePrecision)
{
    struct Row
    {
        const char *name;
        int32_t percent;
        int32_t support;
    };
    // The closed form is (excess + 5) / 10 in whole numbers, times 5; the 60 added to each excess
    // is the support threshold. For an excess of 20971524 it gives 10485760. A float of that size
    // moves in steps of 0.25, so 2097152.4 becomes 2097152.5, which rounds up to 2097153 and gives
    // 10485765. For INT32_MAX the steps are 16 wide: 214748358.7 becomes 214748352, and 5 times
    // that is 1073741760.
    const Row rows[] = {
            {"last excess the closed form is sure to hold for", 20971520 + 60, 10485760},
            {"tenths 2097152.4 stored as 2097152.5, 5 above the closed form", 20971524 + 60,
             10485765},
            {"tenths 8388608.5 rounded to 64 bits is a single-precision tie, down to even",
             83886085 + 60, 41943040},
            {"tenths 16777217 and a hair rounds first to 16777217, then down to even",
             167772170 + 60, 83886080},
            {"tenths 8388609 plus one half is a tie, up to even", 83886090 + 60, 41943050},
            {"largest support percentage", INT32_MAX, 1073741760},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GetSupportValue({.SupportPercent = row.percent}), row.support);
    }
}

TEST(Rating, QualityByIndex)
{
    // Indexes 0 to 3 give 5, 10, 20 and 40. An index outside that range, such as -1 for no choice
    // or 4 just past the end, gives the same 5 as index 0 and must not read beyond the known
    // qualities.
    const struct
    {
        int32_t index;
        int32_t quality;
    } rows[] = {
            {-1, 5}, {0, 5},  {1, 10},        {2, 20},        {3, 40},
            {4, 5},  {-2, 5}, {INT32_MAX, 5}, {INT32_MIN, 5},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << "index " << row.index);
        EXPECT_EQ(GetQualityValue({.QualityIndex = row.index}), row.quality);
    }
}

TEST(Rating, TransportationWithJumpShips)
{
    // Owning JumpShips adds a flat 10 to the points for the percentage: 0 percent gives 0 + 10,
    // and 100 percent gives 25 + 10 = 35. The 10 does not depend on having any DropShip points.
    const struct
    {
        int32_t dropShipPercent;
        bool ownsJumpShips;
        int32_t transportation;
    } rows[] = {
            {0, true, 10},
            {55, true, 15},
            {100, true, 35},
            {100, false, 25},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.dropShipPercent << "% with JumpShips " << row.ownsJumpShips);
        EXPECT_EQ(GetTransportationValue({.OwnsJumpShips = row.ownsJumpShips,
                                          .DropShipPercent = row.dropShipPercent}),
                  row.transportation);
    }
}

TEST(Rating, CombatRecord)
{
    // A success adds 5, a failure takes 10 and a breach takes 25: 2 successes, 4 failures and 1
    // breach make 10 - 40 - 25 = -55. The value may go below zero and is not cut off, as the last
    // row shows with -320000 - 800000.
    const struct
    {
        int32_t successes, failures, breaches;
        int32_t combatRecord;
    } rows[] = {
            {0, 0, 0, 0},
            {10, 1, 0, 40},
            {2, 4, 1, -55},
            {32000, 0, 0, 160000},
            {0, 32000, 32000, -1120000},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.successes << " successes, " << row.failures
                                        << " failed, " << row.breaches << " breaches");
        EXPECT_EQ(GetCombatRecordValue({.SuccessCount = row.successes,
                                        .FailedCount = row.failures,
                                        .BreachCount = row.breaches}),
                  row.combatRecord);
    }
}

// With no quality chosen (5) and no percentage points, the command value and the counts set the
// total exactly.
TEST(Rating, GradesAndTexts)
{
    struct Row
    {
        int32_t command, successes, failures, breaches;
        std::string numberText, letterText;
    };
    // The rows sit in pairs on both sides of each grade limit: A from 120, B from 86, C from 46, D
    // from 0, and F below zero. A command value of 115 plus 5 for quality makes 120 and an A,
    // while 114 makes 119 and a B. One success and one failure make 5 + 5 - 10 = 0, still a D; a
    // command value of 4 with one failure makes 5 + 4 - 10 = -1, an F. The first and last rows
    // show that large totals are printed plainly, without separators.
    const Row rows[] = {
            {32000, 32000, 0, 0, "Numeric Representation: 192005", "Keldmark's Rating: A"},
            {115, 0, 0, 0, "Numeric Representation: 120", "Keldmark's Rating: A"},
            {114, 0, 0, 0, "Numeric Representation: 119", "Keldmark's Rating: B"},
            {81, 0, 0, 0, "Numeric Representation: 86", "Keldmark's Rating: B"},
            {80, 0, 0, 0, "Numeric Representation: 85", "Keldmark's Rating: C"},
            {41, 0, 0, 0, "Numeric Representation: 46", "Keldmark's Rating: C"},
            {40, 0, 0, 0, "Numeric Representation: 45", "Keldmark's Rating: D"},
            {0, 1, 1, 0, "Numeric Representation: 0", "Keldmark's Rating: D"},
            {4, 0, 1, 0, "Numeric Representation: -1", "Keldmark's Rating: F"},
            {0, 0, 32000, 32000, "Numeric Representation: -1119995", "Keldmark's Rating: F"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.numberText);
        // Quality is passed as -1 on purpose, so the constant 5 in the totals does not hang on the
        // default of QualityIndex.
        const RatingResult result = EvaluateRating({.QualityIndex = -1,
                                                    .CommandValue = row.command,
                                                    .SuccessCount = row.successes,
                                                    .FailedCount = row.failures,
                                                    .BreachCount = row.breaches});
        EXPECT_EQ(result.NumberText, row.numberText);
        EXPECT_EQ(result.LetterText, row.letterText);
    }
}

TEST(Rating, LargestSupportPercentageInTotal)
{
    const RatingResult result = EvaluateRating({.QualityIndex = 3,
                                                .CommandValue = 32000,
                                                .SuccessCount = 32000,
                                                .OwnsJumpShips = true,
                                                .DropShipPercent = 100,
                                                .TechPercent = 100,
                                                .SupportPercent = INT32_MAX});
    // Written as a sum in the order quality, command, combat record, transportation, technology
    // and support, so that each part can be checked by eye. Support alone is 1073741760, and the
    // whole comes to 1073933870, which still fits a signed 32-bit integer.
    EXPECT_EQ(result.Total, 40 + 32000 + 160000 + 35 + 35 + 1073741760);
    EXPECT_EQ(result.NumberText, "Numeric Representation: 1073933870");
    EXPECT_EQ(result.LetterText, "Keldmark's Rating: A");
}

} // namespace

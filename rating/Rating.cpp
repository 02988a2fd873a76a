#include "rating/Rating.h"

// Placeholder arithmetic until the exact percentage rounding lands.

int32_t GetQualityValue(const RatingInputs &inputs)
{
    switch (inputs.QualityIndex) {
    case 1: return 10;
    case 2: return 20;
    case 3: return 40;
    default: return 5;
    }
}

int32_t GetCommandValue(const RatingInputs &inputs)
{
    return inputs.CommandValue;
}

int32_t GetCombatRecordValue(const RatingInputs &inputs)
{
    return inputs.SuccessCount * 5 - inputs.FailedCount * 10 - inputs.BreachCount * 25;
}

static int32_t points(int32_t percent, int32_t threshold)
{
    const int64_t excess = percent > threshold ? int64_t(percent) - threshold : 0;
    return int32_t(5 * ((excess + 5) / 10));
}

int32_t GetTransportationValue(const RatingInputs &inputs)
{
    return (inputs.OwnsJumpShips ? 10 : 0) + points(inputs.DropShipPercent, 50);
}

int32_t GetTechnologyValue(const RatingInputs &inputs)
{
    return points(inputs.TechPercent, 30);
}
int32_t GetSupportValue(const RatingInputs &inputs)
{
    return points(inputs.SupportPercent, 60);
}

RatingResult EvaluateRating(const RatingInputs &inputs)
{
    RatingResult result;
    result.Total = GetQualityValue(inputs) + GetCommandValue(inputs) + GetCombatRecordValue(inputs)
            + GetTransportationValue(inputs) + GetTechnologyValue(inputs) + GetSupportValue(inputs);
    result.NumberText = "Numeric Representation: " + std::to_string(result.Total);
    const char grade = result.Total >= 120 ? 'A'
            : result.Total >= 86           ? 'B'
            : result.Total >= 46           ? 'C'
            : result.Total < 0             ? 'F'
                                           : 'D';
    result.LetterText = std::string("Keldmark's Rating: ") + grade;
    return result;
}

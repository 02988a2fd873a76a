#include "rating/Rating.h"

#include "rating/PercentagePoints.h"

#include <initializer_list>

int32_t GetQualityValue(const RatingInputs &inputs)
{
    switch (inputs.QualityIndex) {
    case 0: return 5;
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
    const int32_t afterSuccesses = inputs.SuccessCount * 5;
    const int32_t afterFailures = inputs.FailedCount * -10 + afterSuccesses;
    return inputs.BreachCount * -25 + afterFailures;
}

int32_t GetTransportationValue(const RatingInputs &inputs)
{
    return (inputs.OwnsJumpShips ? 10 : 0) + pointsFromPercent(inputs.DropShipPercent, 50);
}

int32_t GetTechnologyValue(const RatingInputs &inputs)
{
    return pointsFromPercent(inputs.TechPercent, 30);
}

int32_t GetSupportValue(const RatingInputs &inputs)
{
    return pointsFromPercent(inputs.SupportPercent, 60);
}

RatingResult EvaluateRating(const RatingInputs &inputs)
{
    RatingResult result;
    for (const auto component : {GetQualityValue, GetCommandValue, GetCombatRecordValue,
                                 GetTransportationValue, GetTechnologyValue, GetSupportValue})
        result.Total += component(inputs);
    result.NumberText = "Numeric Representation: " + std::to_string(result.Total);
    const char grade = result.Total >= 120 ? 'A'
            : result.Total >= 86           ? 'B'
            : result.Total >= 46           ? 'C'
            : result.Total < 0             ? 'F'
                                           : 'D';
    result.LetterText = std::string("Keldmark's Rating: ") + grade;
    return result;
}

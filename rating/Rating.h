#pragma once

#include <cstdint>
#include <string>

// The nine values a rating is computed from, as the wizard's controls hold them.
struct RatingInputs
{
    int32_t QualityIndex = -1;
    int32_t CommandValue = 0;
    int32_t SuccessCount = 0;
    int32_t FailedCount = 0;
    int32_t BreachCount = 0;
    bool OwnsJumpShips = false;
    int32_t DropShipPercent = 0;
    int32_t TechPercent = 0;
    int32_t SupportPercent = 0;
};

struct RatingResult
{
    int32_t Total = 0;
    std::string NumberText;
    std::string LetterText;
};

int32_t GetQualityValue(const RatingInputs &inputs);
int32_t GetCommandValue(const RatingInputs &inputs);
int32_t GetCombatRecordValue(const RatingInputs &inputs);
int32_t GetTransportationValue(const RatingInputs &inputs);
int32_t GetTechnologyValue(const RatingInputs &inputs);
int32_t GetSupportValue(const RatingInputs &inputs);

RatingResult EvaluateRating(const RatingInputs &inputs);

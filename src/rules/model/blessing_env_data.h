#pragma once

#include "rules/config/cost.h"

#include <optional>
#include <string>
#include <vector>

namespace vm {

class BlessingEnv;
class UserEnv;

enum class ActivationStatus { None, Inactive, Active };

/// One main bonus as the blessing screen shows it. Level is the saved one; the text is that of the level the next
/// activation brings.
struct MainBonusData {
    std::string Kind;
    std::string Desc;
    int Level = 0;
    int MaxLevel = 0;
    bool IsSelected = false;
    ActivationStatus Status = ActivationStatus::None;

    float LevelProgress() const;
};

/// An extra bonus, opened by the activations count and acting while a main bonus does.
struct ExtraBonusData {
    std::string Kind;
    std::string Desc;
    bool IsOpened = false;
    bool IsActive = false;
    int RequiredActivations = 0;
};

struct BlessingDialogData {
    int CurActivations = 0;
    int MaxActivations = 0;
    VOCost ActivationPrice;
    std::vector<MainBonusData> MainBonuses;
    std::vector<ExtraBonusData> ExtraBonuses;

    /// The activations bar's fill: empty when there is nothing to count towards.
    float ActivationsProgress() const;
};

/// What the blessing screen shows: the main bonuses by first appearance in the table, the extra ones by the count
/// that opens them (ties in table order).
BlessingDialogData GetBlessingDialogData(const BlessingEnv& blessings);

/// How an activation is paid for.
enum class BlessingPayment { Free, Price, Advert };

/// Activates the main bonus. A price is taken once, and refused (false, nothing changed) when the player lacks it;
/// a free activation is only the very first. Counts for the daily quest and requests a save.
bool ActivateBlessing(UserEnv& user, BlessingEnv& blessings, const std::string& kind, BlessingPayment payment);

} // namespace vm

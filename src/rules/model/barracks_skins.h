#pragma once

#include "rules/config/enums.h"
#include "rules/model/hero.h"

#include <array>
#include <string>
#include <vector>

namespace vm {

class BarracksEnv;
struct VOSeasonPassItem;

/// One cell of the skins panel: a skin of the hero for one part.
struct SkinButtonData {
    HeroSkinType Type = HeroSkinType::Body;
    std::string Kind;
    bool IsEquipped = false;
    bool IsSelected = false;
    bool IsLocked = false;
    bool IsDisabled = false;
};

/// The parts in the panel's order.
inline constexpr std::array SkinParts{HeroSkinType::Body, HeroSkinType::Head, HeroSkinType::Weapon};

/// The hero's skins of each part in table order: which is worn (a default while none is chosen) and which the player
/// lacks. Default skins belong to every hero.
std::array<std::vector<SkinButtonData>, 3> BuildSkinsData(const BarracksEnv& barracks, const Hero& hero);

/// Whether the skin is the hero's own default of its part.
bool IsDefaultSkin(std::string_view skin);

/// Puts the skin on the hero's part. Throws for a skin that the hero's rows lack or that the player does not own.
void PutOnSkin(const BarracksEnv& barracks, Hero& hero, HeroSkinType part, const std::string& skin);

/// Takes the part's skin off: the default comes back.
void TakeOffSkin(Hero& hero, HeroSkinType part);

/// Where a skin that the player lacks can be won now.
enum class SkinSource { None, DiceShop, DicePass, HeroPass };

struct SkinWay {
    SkinSource source = SkinSource::None;
    /// The shop's entry to scroll to: the pack that holds the skin, or the skin itself.
    std::string reward;
};

/// While a dice event runs, its shop's exchange and its pass give skins; otherwise the hero pass does, once it is
/// open. `dicePass` holds the running event's pass rows.
SkinWay SkinGoToTarget(std::string_view skin, bool diceEventRuns, const std::vector<VOSeasonPassItem>& dicePass,
                       bool heroPassOpen);

/// The hero's own skin with one part changed, to preview it without changing the hero.
HeroSkin PreviewSkin(const Hero& hero, HeroSkinType part, const std::string& skin);

} // namespace vm

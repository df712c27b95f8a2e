/*
 * Lists a hero's skins for the panel, changes or previews the chosen one, and finds where a
 * missing skin can be won. Default skins are recognised by name and count as owned, so
 * BuildSkinsData and PutOnSkin ask IsDefaultSkin before BarracksEnv. PutOnSkin and TakeOffSkin
 * write to the hero's Skin; the rest change nothing.
 */
#include "rules/model/barracks_skins.h"

#include "base/error.h"
#include "rules/config/activity_records.h"
#include "rules/config/conf.h"
#include "rules/config/player_records.h"
#include "rules/game_rules.h"
#include "rules/model/barracks_env.h"

namespace vm {

// Both ends of the name must fit: "sk_x_default_head" is a default, "sk_x_default" is not.
bool IsDefaultSkin(std::string_view skin) {
    return skin.starts_with("sk_") &&
           (skin.ends_with("_default_body") || skin.ends_with("_default_head") || skin.ends_with("_default_weapon"));
}

std::array<std::vector<SkinButtonData>, 3> BuildSkinsData(const BarracksEnv& barracks, const Hero& hero) {
    std::array<std::vector<SkinButtonData>, 3> data;
    // data[i] holds the skins of SkinParts[i], so the array's size of 3 has to match the number of
    // parts.
    for (std::size_t i = 0; i < SkinParts.size(); ++i) {
        const HeroSkinType part = SkinParts[i];
        for (const VOHeroSkin* row : Conf::GetSkins(hero.Kind, part)) {
            SkinButtonData entry;
            entry.Type = row->Type;
            entry.Kind = row->Skin;
            entry.IsEquipped = hero.Skin.GetSkin(part) == row->Skin;
            entry.IsLocked = !IsDefaultSkin(row->Skin) && !barracks.HasSkin(row->Skin);
            data[i].push_back(std::move(entry));
        }
    }
    return data;
}

void PutOnSkin(const BarracksEnv& barracks, Hero& hero, HeroSkinType part, const std::string& skin) {
    const std::vector<const VOHeroSkin*> rows = Conf::GetSkins(hero.Kind, part);
    // Both checks come before the change, so a refused skin leaves the hero as it was.
    if (std::none_of(rows.begin(), rows.end(), [&](const VOHeroSkin* row) { return row->Skin == skin; }))
        Fail("Cant select skin: {}/{}: not in conf", EnumName(part), skin);
    if (!IsDefaultSkin(skin) && !barracks.HasSkin(skin))
        Fail("Cant select skin: {}/{}: not owned", EnumName(part), skin);
    // The default is kept as no choice, as saves have always held it.
    hero.Skin.SetSkin(part, IsDefaultSkin(skin) ? std::string() : skin);
}

void TakeOffSkin(Hero& hero, HeroSkinType part) {
    hero.Skin.SetSkin(part, {});
}

HeroSkin PreviewSkin(const Hero& hero, HeroSkinType part, const std::string& skin) {
    // Works on a copy, so no ownership check is needed and the hero keeps its look.
    HeroSkin preview = hero.Skin;
    preview.HeroKind = hero.Kind;
    preview.SetSkin(part, skin);
    return preview;
}

SkinWay SkinGoToTarget(std::string_view skin, bool diceEventRuns, const std::vector<VOSeasonPassItem>& dicePass,
                       bool heroPassOpen) {
    // Each path in this branch returns, so the hero pass is not considered while a dice event
    // runs, even if it holds the skin. The shop's exchange goes before the dice pass.
    if (diceEventRuns) {
        // The pack's name is preferred as the target; a skin offered without a pack is its own
        // target.
        if (const std::optional<SkinOffer> offer = GameRules::HasSkinInEvShopExchange(skin))
            return {SkinSource::DiceShop, offer->pack.empty() ? offer->skin : offer->pack};
        if (GameRules::HasSkinInSeasonPass(dicePass, skin))
            return {SkinSource::DicePass, std::string(skin)};
        return {};
    }
    // Copied into a vector because HasSkinInSeasonPass is given the dice pass in that form too.
    const std::vector<VOSeasonPassItem> heroPass(Conf::HeroSeasonPassItems.begin(), Conf::HeroSeasonPassItems.end());
    if (heroPassOpen && GameRules::HasSkinInSeasonPass(heroPass, skin))
        return {SkinSource::HeroPass, std::string(skin)};
    return {};
}

} // namespace vm

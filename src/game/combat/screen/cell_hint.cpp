/*
 * Turns a board cell into the localized text that tells the player what it holds. Hidden content
 * is settled first, then the final cell, and only after that does the cell's type choose the
 * wording. Most texts use a key made of "it_" and the converted type name, with numbers filled in
 * from the run, the config or the hero. Nothing is changed here except that an unexpected buff is
 * logged.
 */
#include "game/combat/screen/cell_hint.h"

#include "base/log.h"
#include "base/text.h"
#include "kit/lang.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/combat/units/stat_gain.h"
#include "rules/config/board_contents.h"
#include "rules/config/conf.h"
#include "rules/config/presentation.h"
#include "rules/model/barracks_env.h"
#include "rules/model/hero.h"
#include "rules/model/player_links.h"
#include "rules/util/lang_helper.h"
#include "rules/util/utils.h"

namespace vm::game {
namespace {

std::string SpellboxHint(const VOBoardSpellbox& box) {
    // The choice flag outranks the count: a selectable box with two spells still gets the option
    // text. Without the flag, only a count of exactly 2 gets the double text.
    const char* key = box.CanSelect          ? "it_spellbox_option"
                      : box.SpellsCount == 2 ? "it_spellbox_double"
                                             : "it_spellbox";
    std::vector<std::string> rarities;
    for (const TRarity rarity : box.RandomRarities)
        rarities.push_back(Conf::UISettings.GetCardColoredName(
            Lang::GetString("sh_lb_card_" + ToLower(EnumName(rarity)) + "_short"), rarity));
    return Lang::getReplaceString(key, "__VALUE1__", Join(rarities, ", "));
}

} // namespace

// The order of the checks matters: a hidden final cell shows the cloud text, so its enemy count
// isn't given away.
std::string GetCellHintStr(const CombatEnv& env, const VOBoardCell& cell, bool isFinal, bool contentHidden) {
    if (contentHidden)
        return Lang::GetString("it_cloud");
    const std::string type = VOBoardCell::ConvertCellType(cell.Type);
    // Empty slots are left out, so two foes and one Empty entry give "2". The count runs only when
    // a branch calls it.
    const auto enemyCount = [&] {
        return std::to_string(std::ranges::count_if(
            cell.Enemies(), [](VOBoardEnemyType enemy) { return enemy != VOBoardEnemyType::Empty; }));
    };
    if (isFinal)
        return Lang::getReplaceString("it_enemy_final", "__VALUE__", enemyCount());
    switch (cell.Type) {
    case BoardCellType::ClassBonus: {
        const std::string& kind = env.PlayerHero()->Kind();
        // The bonus level comes from the barracks' record of this hero kind, not from the fighting
        // hero.
        const Hero& hero = Require(PlayerLinks::Get().Barracks, "The barracks").GetHero(kind);
        if (const VOClassBonus* bonus = Conf::GetClassBonus(kind, hero.GetClassBonusLevel()))
            return LangHelper::GetClassBonus(*bonus);
        return Lang::GetString("it_" + type);
    }
    case BoardCellType::SpellBox:
        if (const VOBoardSpellbox* box = Conf::GetBoardSpellbox(cell.Data()))
            return SpellboxHint(*box);
        return Lang::GetString("it_" + type);
    case BoardCellType::Buff: {
        const VOBoardBuff* buff = Conf::GetBoardBuff(cell.Data());
        // The heal is shown as an amount worked out from the hero's current maximum health, so the
        // text changes with that maximum.
        if (buff && buff->Type == BuffType::HealPercent)
            return Lang::getReplaceString(
                "it_heal_percent", "__VALUE1__",
                std::to_string(Utils::ValueOfPercent(env.PlayerHero()->CurrentMaxHealth(), buff->IntegerValue)));
        if (buff && buff->Type == BuffType::Effect) {
            std::string text = LangHelper::GetEffect(buff->EffectValue, nullptr, "it_" + buff->EffectValue.Kind);
            // A percent rounds up on the stat, so the hint also says what the hero's stats will show.
            if (const CombatHero* hero = env.PlayerHero().get())
                if (const std::string gain = PercentStatGainText(*hero, buff->EffectValue); !gain.empty())
                    text += " " + gain;
            return text;
        }
        // Reached when the config has no buff for the data or its type is neither of the above.
        // Without a buff the second part stays empty, giving "?type/?".
        Log::Warning("GetCellHintStr: unexpected buff.Type: '{}', cellType: '{}', data: '{}'",
                     buff ? EnumName(buff->Type) : std::string(), type, cell.Data());
        return fmt::format("?{}/{}?", type, buff ? EnumName(buff->Type) : std::string());
    }
    case BoardCellType::Chest: {
        std::string text = Lang::GetString("it_" + type);
        const VOCost reward = env.CalcChestReward(cell);
        if (reward.Count() > 0)
            text = ReplaceAll(text, "__COUNT__", std::to_string(reward.Count()));
        return text;
    }
    case BoardCellType::Enemy:
        return Lang::getReplaceString("it_" + type, "__VALUE__", enemyCount());
    case BoardCellType::CardLevelUp:
        // The cell's data is part of the key, so each data value needs its own string: data "2"
        // looks up "it_" + type + "_2".
        return Lang::GetString("it_" + type + "_" + cell.Data());
    default:
        return Lang::GetString("it_" + type);
    }
}

} // namespace vm::game

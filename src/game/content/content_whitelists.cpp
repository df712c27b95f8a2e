/*
 * Works out, from the rule tables and the data of a run, which asset paths a screen may need and
 * adds them to the caller's whitelist, relative to the content root. Units and effects are found
 * by two separate recursive walks: AddEnemy with AddSummons collects unit prefabs, while VfxWalk
 * collects effect names that WhitelistVFX turns into paths at its end. Both follow summoned
 * enemies and note each one before going deeper, which ends loops. The tables must be loaded
 * first, because a missing row ends the call through Need.
 */
#include "game/content/content_whitelists.h"

#include "game/combat/board/board_geometry.h"
#include "rules/combat/effects/combat_helper.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/units/player_spell.h"
#include "rules/config/board_contents.h"
#include "rules/config/board_map.h"
#include "rules/config/conf.h"
#include "rules/config/effect_desc.h"
#include "rules/config/enemies.h"
#include "rules/config/references.h"
#include "rules/model/hero.h"

namespace vm::game {
namespace {

// Fail must not return, because the row is dereferenced right after it. The result refers to the
// row itself and copies nothing. With "The card" and "slash" the message reads: The card 'slash'
// is not in the tables.
template <class T>
const T& Need(const T* row, std::string_view what, std::string_view kind) {
    if (!row)
        Fail("{} '{}' is not in the tables", what, kind);
    return *row;
}

bool Holds(const std::vector<std::string>& list, std::string_view item) {
    return std::ranges::find(list, item) != list.end();
}

void AppendUnlessPresent(std::vector<std::string>& list, const std::string& item) {
    if (!Holds(list, item))
        list.push_back(item);
}

std::string EnemyPath(std::string_view kind) {
    return fmt::format("Units/Enemy/{0}/{0}.prefab", kind);
}

std::string HeroPath(std::string_view kind) {
    return fmt::format("Units/Player/{0}/{0}.prefab", kind);
}

std::string SkinPath(std::string_view kind, std::string_view skin) {
    return fmt::format("Units/Player/{}/Skins/{}.prefab", kind, skin);
}

/// The kind an action's value names, for the actions that name an effect or a unit.
std::string KindOf(const VOCombatSpellAction& action) {
    if (const auto* effect = action.TryAs<SpellActionEffectValue>())
        return effect->Kind;
    if (const auto* kind = action.TryAs<SpellActionKindValue>())
        return kind->Kind;
    return {};
}

void AddEnemy(GameContentDynamicWhitelist& whitelist, const std::string& kind);

/// What an enemy can bring into a fight besides itself. An enemy already listed summons nothing again, so loops end.
void AddSummons(GameContentDynamicWhitelist& whitelist, const std::string& kind) {
    const VOCombatEnemy& enemy = Need(Conf::GetCombatEnemy(kind), "The enemy", kind);
    if (!enemy.Special.empty()) {
        const VOCombatEnemySpell& special =
            Need(Conf::GetCombatEnemySpell(enemy.Special, enemy.SpecialRarity), "The enemy spell", enemy.Special);
        for (const VOCombatSpellAction& action : special.Actions)
            if (action.Action == SpellAction::SummonEnemy)
                AddEnemy(whitelist, KindOf(action));
    }
    if (enemy.OnDeath)
        AddEnemy(whitelist, enemy.OnDeath->SpawnKind);
    if (enemy.OnSpawn) {
        const std::string& spawn = CombatHelper::GetEffectFactory(enemy.OnSpawn->EffectDesc.Kind).SpawnKind;
        if (!spawn.empty())
            AddEnemy(whitelist, spawn);
    }
}

// The path is recorded before the summons are followed. If A summons B and B leaves A behind on
// death, A and B are added, then the second A finds its path listed, Add returns false and the
// recursion stops.
void AddEnemy(GameContentDynamicWhitelist& whitelist, const std::string& kind) {
    if (whitelist.Add(EnemyPath(kind)))
        AddSummons(whitelist, kind);
}

/// The walk of a fight's spells, effects and enemies, each at most once, collecting effect names.
class VfxWalk {
public:
    VfxWalk(const std::string& heroKind, const std::string& heroClass) : _heroKind(heroKind), _heroClass(heroClass) {}

    // May hold a name twice, as AddSpell appends without a check; the whitelist drops repeats when
    // the paths are added.
    std::vector<std::string> vfxList;
    std::vector<std::string> effectKinds;
    std::vector<std::string> spellKinds;
    std::vector<std::string> enemyKinds;
    // Holds effect names, not kinds: those already taken from enemy attacks and from actions on a
    // hit.
    std::vector<std::string> attackKinds;

    void AddEffect(const std::string& kind) {
        if (Holds(effectKinds, kind))
            return;
        const VOCombatEffect& effect = Need(Conf::GetCombatEffect(kind), "The effect", kind);
        // An effect with no picture is looked up again when another spell uses it.
        if (!effect.VFX.empty()) {
            vfxList.push_back(effect.VFX);
            effectKinds.push_back(effect.Kind);
        }
        // Outside the test above, so the status picture is added even when the effect's row names
        // none. TryAdd also lists the kind, so the next call for it returns early.
        if (effect.Kind == "bleeding_stack")
            TryAdd("bleeding_stack", "status_bleeding_stack");
    }
    void TryAdd(const std::string& effectKind, const std::string& effectName) {
        AppendUnlessPresent(vfxList, effectName);
        AppendUnlessPresent(effectKinds, effectKind);
    }
    // Does not test whether the key is already listed; the callers that walk cards do so first. An
    // effect action leads to AddEffect and a summon to AddEnemyVFX, which can come back here with
    // that enemy's special spell.
    void AddSpell(const VOCombatSpell& spell, const std::string& key) {
        if (!spell.CastVFX.empty())
            vfxList.push_back(spell.CastVFX);
        if (!spell.TargetVFX.empty())
            vfxList.push_back(spell.TargetVFX);
        spellKinds.push_back(key);
        for (const VOCombatSpellAction& action : spell.Actions) {
            switch (action.Action) {
            case SpellAction::EffectTarget:
            case SpellAction::EffectSelf:
                AddEffect(KindOf(action));
                break;
            case SpellAction::HolyDamageTarget:
                TryAdd("holy_stack", "status_holy");
                break;
            case SpellAction::SummonEnemy:
                if (const std::string kind = KindOf(action); !Holds(enemyKinds, kind))
                    AddEnemyVFX(kind);
                break;
            default:
                break;
            }
        }
    }
    void AddPlayerSpell(const std::string& kind) {
        if (!Holds(spellKinds, kind))
            AddSpell(Need(Conf::GetCombatPlayerSpell(kind, 1), "The card", kind), kind);
    }
    // Asked only for cards the hero does not hold yet: those of a spell box that is not fixed and
    // those of the full card list.
    bool Fits(const VOCombatPlayerSpell& spell) const {
        return CombatEnv::IsOkConditions(spell, _heroKind, _heroClass);
    }
    // Callers check enemyKinds first; this adds the kind before anything else, so an enemy that
    // spawns its own kind on death is not walked again. Each enemy walked needs an attack row:
    // "goblin" is looked up as "sm_attack_goblin", and without that row the whole whitelist fails.
    void AddEnemyVFX(const std::string& kind) {
        enemyKinds.push_back(kind);
        const VOCombatEnemy& enemy = Need(Conf::GetCombatEnemy(kind), "The enemy", kind);
        const std::string attackKind = "sm_attack_" + enemy.Kind;
        const SpellConfig& attack = Need(Conf::GetEnemySpellConfig(attackKind), "The attack", attackKind);
        for (const std::string* vfx : {&attack.CastVFX, &attack.TargetVFX})
            if (!vfx->empty() && !Holds(attackKinds, *vfx)) {
                vfxList.push_back(*vfx);
                attackKinds.push_back(*vfx);
            }
        if (!enemy.Special.empty()) {
            if (Holds(spellKinds, enemy.Special))
                return;
            const VOCombatEnemySpell& special =
                Need(Conf::GetCombatEnemySpell(enemy.Special, enemy.SpecialRarity), "The enemy spell", enemy.Special);
            AddSpell(special, enemy.Special + "/" + EnumName(enemy.SpecialRarity));
        }
        if (enemy.OnHit) {
            // Type() tells which class OnHit points to, and the static casts rely on it; a new
            // type needs its own case.
            switch (enemy.OnHit->Type()) {
            case OnHitEffectType::Effect:
                AddEffect(static_cast<const OnHitEffect&>(*enemy.OnHit).EffectDesc.Kind);
                break;
            case OnHitEffectType::Action:
                if (const std::string vfx = static_cast<const OnHitAction&>(*enemy.OnHit).VFX();
                    !vfx.empty() && !Holds(attackKinds, vfx)) {
                    vfxList.push_back(vfx);
                    attackKinds.push_back(vfx);
                }
                break;
            }
        }
        if (enemy.OnDeath && !Holds(enemyKinds, enemy.OnDeath->SpawnKind))
            AddEnemyVFX(enemy.OnDeath->SpawnKind);
    }
    void AddEnemyIfNew(const std::string& kind) {
        if (!kind.empty() && !Holds(enemyKinds, kind))
            AddEnemyVFX(kind);
    }

private:
    // References, not copies: the strings passed in must outlive the walk. WhitelistVFX passes its
    // own parameters, which do.
    const std::string& _heroKind;
    const std::string& _heroClass;
};

bool HasSecret(const VOBoardMap& map) {
    return std::ranges::any_of(map.Cells, [](const VOBoardCell& cell) { return cell.Type == BoardCellType::Secret; });
}

} // namespace

void ContentWhitelists::WhitelistBiomeBackgrounds(Whitelist& whitelist, const std::string& biomeWord) {
    if (!biomeWord.empty()) {
        whitelist.Add("Objects/Biomes/Background/" + biomeWord + "Background.prefab");
        return;
    }
    for (const BoardMapBiome biome : VOBoardMap::BiomesList)
        whitelist.Add("Objects/Biomes/Background/" + VOBoardMap::GetBiomePath(biome) + "Background.prefab");
}

void ContentWhitelists::WhitelistEditor(Whitelist& whitelist) {
    whitelist.Add("Objects/CombatBase/CellEditor.prefab");
}

void ContentWhitelists::WhitelistMapContents(Whitelist& whitelist, const VOBoardMap& map) {
    bool hasSecret = false;
    for (const VOBoardCell& cell : map.Cells) {
        // The cell is not asked for its content; the fixed list below stands in for it, added once
        // however many secret cells the map has.
        if (cell.Type == BoardCellType::Secret) {
            hasSecret = true;
            continue;
        }
        // Both looks of the cell are listed, since it may be completed while the content stays
        // loaded. A state without a path adds nothing, and equal paths are added once.
        for (const bool completed : {false, true})
            if (const auto path = GetContentPath(map, cell, completed, false))
                whitelist.Add(*path);
    }
    if (hasSecret)
        for (const char* content : {"Surprise", "SurpriseAddCard", "SurpriseUpgradeCard", "TrapDamage", "TrapBurnCard",
                                    "TrapActionPointDebuff", "BuffHeal", "GoldChest5", "Monster2"})
            whitelist.Add(fmt::format("Objects/CombatBase/Contents/{}.prefab", content));
    whitelist.Add("Objects/CombatBase/Contents/DeathToken.prefab");
}

void ContentWhitelists::WhitelistHeroes(Whitelist& whitelist, const Hero* hero) {
    constexpr std::array Parts{HeroSkinType::Body, HeroSkinType::Head, HeroSkinType::Weapon};
    if (hero) {
        whitelist.Add(HeroPath(hero->Kind));
        for (const HeroSkinType part : Parts)
            whitelist.Add(SkinPath(hero->Kind, hero->Skin.GetSkin(part)));
        return;
    }
    for (const auto& [kind, deck] : References::STARTING_DECK) {
        whitelist.Add(HeroPath(kind));
        for (const VOHeroSkin& skin : Conf::HeroSkinsList)
            if (skin.Kind == kind)
                whitelist.Add(SkinPath(kind, skin.Skin));
        // Default skins are asked for by part, so they are covered even when HeroSkinsList has no
        // row for them; those it has are not added twice.
        const HeroSkin defaults{.HeroKind = kind};
        for (const HeroSkinType part : Parts)
            whitelist.Add(SkinPath(kind, defaults.GetDefaultSkin(part)));
    }
}

// Mimics and totems are added for any map, so the balance lists need not name them. An empty boss
// is skipped: its path would not be empty, so Add would accept it and the table lookup would
// follow.
void ContentWhitelists::WhitelistEnemies(Whitelist& whitelist, const VOBoardMapBalance& balance) {
    for (const VOCombatEnemy& enemy : Conf::CombatEnemies)
        if (enemy.IsMimic() || enemy.IsTotem())
            AddEnemy(whitelist, enemy.Kind);
    if (!balance.Boss.empty())
        AddEnemy(whitelist, balance.Boss);
    for (const auto* list : {&balance.Elites, &balance.Enemies})
        for (const std::string& kind : *list)
            AddEnemy(whitelist, kind);
}

// Walks the possible sources of effects: the cards in the four piles, the hero's ability, spell
// boxes on the map, the other cards that fit the hero, and the enemies. The lists inside the walk
// are shared by all these steps, so a card already seen in the hand is not followed again from a
// spell box.
void ContentWhitelists::WhitelistVFX(Whitelist& whitelist, const std::string& heroKind, const std::string& heroClass,
                                     const VOBoardMap& map, const VOBoardMapBalance& balance, const Spells& hand,
                                     const Spells& deck, const Spells& discard, const Spells& exile) {
    VfxWalk walk(heroKind, heroClass);
    // These three are listed without any spell naming them, and marked as seen so that AddEffect
    // skips them later.
    for (const char* kind : {"spoilage", "freeze", "ignite_physical"}) {
        const VOCombatEffect& effect = Need(Conf::GetCombatEffect(kind), "The effect", kind);
        walk.effectKinds.push_back(effect.Kind);
        walk.vfxList.push_back(effect.VFX);
    }
    for (const Spells* pile : {&hand, &deck, &discard, &exile})
        for (const PlayerSpell& spell : *pile)
            walk.AddPlayerSpell(spell.Spell);
    const std::string activeKind = heroKind + "_active";
    const VOCombatPlayerActiveSpell& active =
        Need(Conf::GetCombatPlayerActiveSpell(activeKind, 1), "The hero's ability", activeKind);
    walk.AddSpell(active, active.Kind);
    for (const VOBoardCell& cell : map.Cells) {
        if (cell.Type != BoardCellType::SpellBox)
            continue;
        const VOBoardSpellbox& box = Need(Conf::GetBoardSpellbox(cell.Data()), "The spell box", cell.Data());
        for (const std::string& kind : box.CustomSpellsList) {
            if (Holds(walk.spellKinds, kind))
                continue;
            const VOCombatPlayerSpell& spell = Need(Conf::GetCombatPlayerSpell(kind, 1), "The card", kind);
            // A fixed box gives its cards to any hero, so they skip the test of kind and class.
            if (box.isFixed || walk.Fits(spell))
                walk.AddSpell(spell, kind);
        }
    }
    for (const std::string& kind : Conf::CombatSpellsList) {
        if (Holds(walk.spellKinds, kind))
            continue;
        const VOCombatPlayerSpell& spell = Need(Conf::GetCombatPlayerSpell(kind, 1), "The card", kind);
        if (walk.Fits(spell))
            walk.AddSpell(spell, kind);
    }
    for (const VOCombatEnemy& enemy : Conf::CombatEnemies)
        if (enemy.IsMimic() || enemy.IsTotem())
            walk.AddEnemyIfNew(enemy.Kind);
    walk.AddEnemyIfNew(balance.Boss);
    for (const auto* list : {&balance.Elites, &balance.Enemies})
        for (const std::string& kind : *list)
            walk.AddEnemyIfNew(kind);
    // Only here do names become paths, and repeats in vfxList fall away: "fire" listed twice gives
    // one VFX/fire.prefab.
    for (const std::string& name : walk.vfxList)
        whitelist.Add("VFX/" + name + ".prefab");
    // The walk above does not look into secret cells, so this effect is added for them by name.
    if (HasSecret(map))
        whitelist.Add("VFX/VFX_debuff.prefab");
}

} // namespace vm::game

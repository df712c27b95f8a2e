/*
 * Turns a section into the content paths its screen may show, and drives the content manager
 * through a section switch. A switch takes a whitelist, awaits Load with it, shows the section's
 * views and then awaits Finish, which drops unused assets and hides the panel that Load raised.
 * The panel and its root live in one process-wide state shared by Load, Finish and Reset, so the
 * panel is built once and reused from switch to switch.
 */
#include "game/content/section_content.h"

#include "game/content/content_whitelists.h"
#include "game/ui/dialogs.h"
#include "game/ui/load_panel.h"
#include "rules/combat/engine/combat_env.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/config/board_map.h"
#include "rules/config/conf.h"
#include "rules/game_rules.h"

namespace vm::game {
namespace {

struct PanelState {
    Ref<Node> root;
    Ref<LoadPanel> panel;
};

PanelState& State() {
    static PanelState state;
    return state;
}

} // namespace

std::shared_ptr<GameContentDynamicWhitelist> SectionContent::WhitelistFor(GameSectionId section) {
    auto whitelist = std::make_shared<GameContentDynamicWhitelist>();
    switch (section) {
    case GameSectionId::Castle:
    case GameSectionId::Barracks:
        ContentWhitelists::WhitelistHeroes(*whitelist, nullptr);
        break;
    case GameSectionId::Region:
        ContentWhitelists::WhitelistBiomeBackgrounds(*whitelist);
        break;
    case GameSectionId::BoardCombat:
        // The battle list is built from scratch, so the empty one made above is simply let go.
        return WhitelistForBattle(GameRules::CombatEnv());
    case GameSectionId::BoardEditor:
        ContentWhitelists::WhitelistBiomeBackgrounds(*whitelist);
        ContentWhitelists::WhitelistEditor(*whitelist);
        for (const VOBoardMap& map : Conf::BoardMaps)
            ContentWhitelists::WhitelistMapContents(*whitelist, map);
        break;
    case GameSectionId::Custom:
        break;
    }
    return whitelist;
}

std::shared_ptr<GameContentDynamicWhitelist> SectionContent::WhitelistForBattle(const CombatEnv& combat) {
    auto whitelist = std::make_shared<GameContentDynamicWhitelist>();
    const VOBoardMap* map = combat.BoardMap();
    const auto& hero = combat.PlayerHero();
    // Map and hero are both dereferenced below, so this check has to come first.
    if (!map || !hero)
        Fail("WhitelistForBattle: no run to fight");
    ContentWhitelists::WhitelistMapContents(*whitelist, *map);
    ContentWhitelists::WhitelistHeroes(*whitelist, &hero->GetHero());
    ContentWhitelists::WhitelistEnemies(*whitelist, combat.Balance());
    ContentWhitelists::WhitelistVFX(*whitelist, hero->Kind(), hero->Class(), *map, combat.Balance(),
                                    combat.PlayerHand(), combat.PlayerDeck(), combat.PlayerDiscard(),
                                    combat.PlayerExile());
    ContentWhitelists::WhitelistBiomeBackgrounds(*whitelist, VOBoardMap::GetBiomePath(map->Biome));
    return whitelist;
}

void SectionContent::SetPanelRoot(Ref<Node> root) {
    State().root = std::move(root);
}

LoadPanel* SectionContent::Panel() {
    PanelState& state = State();
    if (!state.panel) {
        // A root given through SetPanelRoot wins over the dialogs' own. With neither there is no
        // panel, and since nothing is stored, a later call tries again.
        Ref<Node> root = state.root ? state.root : Dialogs::Root();
        if (!root)
            return nullptr;
        LoadPanel& panel = ui::View<LoadPanel>().Stretch().Instantiate(*root);
        panel.GetNode().SetActive(false);
        state.panel = panel;
    }
    return state.panel.Get();
}

Task<> SectionContent::Load(GameSectionId section, BoardMapBiome biome,
                            std::shared_ptr<GameContentDynamicWhitelist> whitelist, bool showLoadPanel) {
    GameContentManager* manager = GameContentManager::Instance();
    if (!manager)
        co_return;
    GameContentSyncData plan = manager->GetGameContentSyncData(section, biome);
    // Leaving before the panel is touched keeps it from flashing up when there is nothing to load
    // or unload.
    if (!plan.SyncRequired())
        co_return;
    if (showLoadPanel)
        if (LoadPanel* panel = Panel()) {
            panel->GetNode().SetActive(true);
            // The panel is reused, so views added to its root since the last load would otherwise
            // stand after it.
            panel->GetNode().SetAsLastSibling();
            panel->Show();
            panel->OnProgress(0);
        }
    // The panel stays up when the sync is done; Finish hides it once the new views stand behind
    // it.
    co_await manager->SyncGroups(std::move(plan), std::move(whitelist), true);
}

Task<> SectionContent::Finish() {
    if (GameContentManager* manager = GameContentManager::Instance())
        co_await manager->UnloadUnused();
    // Asks the state and not Panel(), which would build a panel only to hide it.
    if (State().panel)
        State().panel->GetNode().SetActive(false);
}

void SectionContent::Reset() {
    if (State().panel)
        State().panel->GetNode().Destroy();
    // The root is forgotten along with the panel, so a custom one has to be set again.
    State() = {};
}

} // namespace vm::game

#pragma once

#include "base/task.h"
#include "game/content/game_content_manager.h"

#include <memory>

namespace vm {
class CombatEnv;
}

namespace vm::game {

class LoadPanel;

/// The content half of a section switch: what the section's screen may show, the loading panel while its groups
/// load, and the drop of what nothing uses any more once it is shown.
class SectionContent {
public:
    /// The whitelist that a section's opener fills: all heroes for the castle and the barracks, every background
    /// for the region, the run's own for a fight, and every map for the editor.
    static std::shared_ptr<GameContentDynamicWhitelist> WhitelistFor(GameSectionId section);
    static std::shared_ptr<GameContentDynamicWhitelist> WhitelistForBattle(const CombatEnv& combat);

    /// Syncs the section's groups, with the loading panel shown over the screen when asked for and a sync is due.
    /// Nothing happens without a content manager.
    static Task<> Load(GameSectionId section, BoardMapBiome biome,
                       std::shared_ptr<GameContentDynamicWhitelist> whitelist, bool showLoadPanel = true);
    /// After the section's views are shown: drops unused assets and hides the panel.
    static Task<> Finish();

    /// The panel, made under the root on first use.
    static LoadPanel* Panel();
    static void SetPanelRoot(Ref<Node> root);
    static void Reset();
};

} // namespace vm::game

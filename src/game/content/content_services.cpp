/*
 * Creates the content services under one node and keeps a reference to it, so that Start can first
 * run Stop and replace an earlier set instead of adding a second beside it; GameContentManager
 * fails if a live one exists.
 */
#include "game/content/content_services.h"

#include "game/content/cached_assets.h"
#include "game/content/game_content_manager.h"
#include "game/content/sprite_item.h"
#include "game/content/text_sprite_manager.h"
#include "game/ui/asset_manager.h"

namespace vm::game {
namespace {

Ref<Node>& ServicesNode() {
    static Ref<Node> node;
    return node;
}

/// The words of texts that show as icons: the currencies that prices and rewards name.
std::vector<TextSpritePattern> DefaultPatterns() {
    return {{"{gold}", "UI/Text/gold", false},
            {"{crystal}", "UI/Text/crystal", false},
            {"{mdust}", "UI/Text/mdust", false},
            {"{energy}", "UI/Text/energy", false},
            {"{exp}", "UI/Text/exp", false}};
}

} // namespace

Node& ContentServices::Start(Node& root) {
    Stop();
    if (!AssetManager::IsInit())
        AssetManager::InitRegistration();
    Node& node = root.AddChild("ContentServices");
    node.Add<GameContentManager>().Init();
    node.Add<CachedAssetsManager>();
    node.Add<TextSpriteManager>().m_PatternsList = DefaultPatterns();
    ServicesNode() = node;
    return node;
}

void ContentServices::Stop() {
    // The reference tests false before the first Start and after an earlier Stop, so a repeated
    // Stop has nothing to destroy.
    if (ServicesNode())
        ServicesNode()->Destroy();
    ServicesNode() = {};
    AssetManager::Reset();
    SpriteItem::Reset();
}

} // namespace vm::game

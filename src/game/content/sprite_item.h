#pragma once

#include "engine/assets/catalogue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace vm::game {

/// A sprite of the process-wide cache, shared by every image that shows it. Entries of weak images go once nobody
/// uses them and the main dialog that brought them has closed; all others stay for the whole process.
class SpriteItem {
public:
    using Ptr = std::shared_ptr<SpriteItem>;

    std::string Id;
    AssetHandle<Sprite> Handle;
    std::uint32_t Counter = 0;
    /// 0: never freed; else the highest weak layer that asked for it.
    std::uint16_t WeakLayer = 0;

    /// Starts the load on first use and counts one more user.
    static Ptr GetItem(const std::string& key, std::uint16_t weakLayer);
    /// Counts one user less; with force, a weak entry nobody uses goes at once unless it is newer than the main
    /// dialog.
    static void FreeItem(const Ptr& entry, bool force);
    /// Frees every weak entry that nobody uses, up to the main dialog's layer.
    static void GC();
    /// Forgets the whole cache and starts the layers afresh.
    static void Reset();

    /// Gives back the load and leaves the cache.
    void Clear();
    /// True once the load has ended; the sprite is null after a failure.
    bool GetTarget(SpritePtr& sprite) const;

    static std::map<std::string, Ptr, std::less<>>& Cache();
    /// The layer of the newest dialog, and of the newest main dialog.
    static std::uint16_t& CurWeakLayer();
    static std::uint16_t& MainWeakLayer();
};

} // namespace vm::game

/*
 * Keeps one shared load per sprite key and counts its users. GetItem finds or starts an entry and
 * FreeItem counts it down; reaching zero alone frees nothing, as that takes a forced FreeItem, GC
 * or Reset. Whether an unused entry may go depends on its WeakLayer against MainWeakLayer.
 */
#include "game/content/sprite_item.h"

namespace vm::game {
namespace {

struct CacheState {
    std::map<std::string, SpriteItem::Ptr, std::less<>> cache;
    std::uint16_t curWeakLayer = 1;
    std::uint16_t mainWeakLayer = 1;
};

CacheState& State() {
    static CacheState state;
    return state;
}

} // namespace

std::map<std::string, SpriteItem::Ptr, std::less<>>& SpriteItem::Cache() {
    return State().cache;
}

std::uint16_t& SpriteItem::CurWeakLayer() {
    return State().curWeakLayer;
}

std::uint16_t& SpriteItem::MainWeakLayer() {
    return State().mainWeakLayer;
}

SpriteItem::Ptr SpriteItem::GetItem(const std::string& key, std::uint16_t weakLayer) {
    auto& cache = Cache();
    auto found = cache.find(key);
    if (found == cache.end()) {
        auto entry = std::make_shared<SpriteItem>();
        entry->Id = key;
        entry->Handle = Catalogue::Load<Sprite>(key);
        found = cache.emplace(key, std::move(entry)).first;
    }
    const Ptr& entry = found->second;
    // The layer only rises: asked for at 3 and then at 1, the entry stays at 3, and GC keeps it
    // while the main layer is 2.
    entry->WeakLayer = std::max(entry->WeakLayer, weakLayer);
    ++entry->Counter;
    return entry;
}

void SpriteItem::FreeItem(const Ptr& entry, bool force) {
    // The counter is unsigned, so counting down from zero would wrap round.
    if (!entry || entry->Counter == 0)
        return;
    --entry->Counter;
    if (entry->Counter == 0 && force && entry->WeakLayer != 0 && entry->WeakLayer <= MainWeakLayer())
        entry->Clear();
}

void SpriteItem::GC() {
    // Collected first, because Clear erases from the map that the loop walks.
    std::vector<Ptr> unused;
    for (const auto& [key, entry] : Cache())
        if (entry->Counter == 0 && entry->WeakLayer >= 1 && entry->WeakLayer <= MainWeakLayer())
            unused.push_back(entry);
    for (const Ptr& entry : unused)
        entry->Clear();
}

void SpriteItem::Reset() {
    // Released by hand, since users may hold entries beyond the cache's end.
    for (const auto& [key, entry] : Cache())
        entry->Handle.Release();
    State() = {};
}

void SpriteItem::Clear() {
    Handle.Release();
    // Only this entry leaves: a newer one of the same key may have taken its place.
    if (const auto found = Cache().find(Id); found != Cache().end() && found->second.get() == this)
        Cache().erase(found);
}

bool SpriteItem::GetTarget(SpritePtr& sprite) const {
    sprite = nullptr;
    if (!Handle.IsDone())
        return false;
    sprite = Handle.Result();
    return true;
}

} // namespace vm::game

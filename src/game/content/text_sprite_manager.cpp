/*
 * Replaces words and byte positions of a text by tags that show inline icons. AddSpritesToText
 * sets a placeholder with blank room at once and starts Fill, which awaits the tags and sets the
 * final text if its request is still the newest of that label. RequestSpriteAtlas keeps one load
 * task per key, so texts with the same icon share its load, and LoadImpl puts the stub in place of
 * a sprite that does not load.
 */
#include "game/content/text_sprite_manager.h"

#include "base/log.h"
#include "base/text.h"
#include "engine/assets/catalogue.h"
#include "engine/text/text_label.h"
#include "kit/quorvane.h"
#include "rules/util/utils.h"

namespace vm::game {
namespace {

constexpr std::string_view Room = "   ";

TextSpriteManager*& Shared() {
    static TextSpriteManager* manager = nullptr;
    return manager;
}

/// The newest request of each label, so that an older one that ends later does not overwrite it.
std::map<const TextLabel*, std::uint64_t>& LatestRequests() {
    static std::map<const TextLabel*, std::uint64_t> latest;
    return latest;
}

std::uint64_t& RequestCounter() {
    static std::uint64_t counter = 0;
    return counter;
}

bool Occurs(std::string_view text, std::string_view pattern) {
    // An empty pattern is refused because find would report it at the start of any text.
    return !pattern.empty() && text.find(pattern) != std::string_view::npos;
}

} // namespace

TextSpriteManager::TextSpriteManager() {
    // One that is destroyed but not yet freed no longer counts.
    if (Shared() && !Shared()->GetNode().IsDestroyed())
        Fail("TextSpriteManager already exists");
    Shared() = this;
}

TextSpriteManager::~TextSpriteManager() {
    // A newer manager may have taken over while this one was destroyed but not yet freed; its
    // registration must stay.
    if (Shared() == this)
        Shared() = nullptr;
}

TextSpriteManager* TextSpriteManager::Instance() {
    return Shared() && !Shared()->GetNode().IsDestroyed() ? Shared() : nullptr;
}

void TextSpriteManager::AddSpritesToText(TextLabel& label, TextSpriteData data) {
    if (data.String.empty()) {
        label.SetText({});
        return;
    }
    if (data.Sprites.empty())
        label.SetText(data.String);
    TextSpriteManager* manager = Instance();
    // Positions are clamped to the text: -1 counts as 0, and 99 as the end. For "ab" with icons at
    // 0 and 2, room goes in at 2 and then at 0, so blanks stand on both sides; the other way
    // round, the second would land inside the first.
    std::string placeholder = data.String;
    // From the highest position down, so that the room stands where each icon will.
    for (auto it = data.Sprites.rbegin(); it != data.Sprites.rend(); ++it)
        placeholder.insert(std::min(static_cast<std::size_t>(std::max(it->first, 0)), placeholder.size()), Room);
    if (manager)
        for (const TextSpritePattern& pattern : manager->m_PatternsList)
            if (Occurs(data.String, pattern.Pattern))
                placeholder = ReplaceAll(placeholder, pattern.Pattern, Room);
    label.SetText(std::move(placeholder));
    if (!manager) {
        Log::Warning("TextSpriteManager is missing: '{}' shows without its icons", data.String);
        return;
    }
    const std::uint64_t request = ++RequestCounter();
    // Replaces the label's earlier number, by which an older Fill finds itself outdated.
    LatestRequests()[&label] = request;
    manager->Fill(Ref<TextLabel>(label), std::move(data), request).Forget();
}

Task<> TextSpriteManager::Fill(Ref<TextLabel> label, TextSpriteData data, std::uint64_t request) {
    std::vector<std::pair<int, Task<std::string>>> positioned;
    for (const auto& [position, key] : data.Sprites)
        positioned.emplace_back(position, RequestSpriteAtlas(key, false, std::nullopt));
    std::vector<std::pair<std::string, Task<std::string>>> patterned;
    for (const TextSpritePattern& pattern : m_PatternsList)
        if (Occurs(data.String, pattern.Pattern))
            patterned.emplace_back(pattern.Pattern, RequestSpriteAtlas(pattern.Path, pattern.Tint, data.OverrideTint));

    std::string text = data.String;
    // From the highest position down, so that each refers to the text as given.
    for (auto it = positioned.rbegin(); it != positioned.rend(); ++it) {
        const std::string tag = co_await it->second;
        text.insert(std::min(static_cast<std::size_t>(std::max(it->first, 0)), text.size()), tag);
    }
    // Patterns come after the positioned icons, because replacing them changes lengths and would
    // shift the byte positions.
    for (auto& [pattern, task] : patterned) {
        const std::string tag = co_await task;
        text = ReplaceAll(text, pattern, tag);
    }
    // Looked up by number, as the label may be gone by now. When request 6 has replaced 5 on the
    // same label, 5 is not found and its text is dropped.
    const auto latest =
        std::ranges::find_if(LatestRequests(), [request](const auto& entry) { return entry.second == request; });
    if (latest == LatestRequests().end())
        co_return;
    // Erased before the label is checked, so that a destroyed label leaves no entry behind.
    LatestRequests().erase(latest);
    if (label)
        label->SetText(std::move(text));
}

Task<std::string> TextSpriteManager::RequestSpriteAtlas(const std::string& key, bool tint, std::optional<Color> color) {
    auto found = m_AtlasesMap.find(key);
    // The task is stored and not its result, so a second text that asks during the load awaits the
    // same one.
    if (found == m_AtlasesMap.end())
        found = m_AtlasesMap.emplace(key, LoadImpl(key)).first;
    const Task<SpritePtr> loading = found->second;
    const SpritePtr sprite = co_await loading;
    co_return WrapIntoRichText(sprite->Name(), tint, color);
}

std::string TextSpriteManager::WrapIntoRichText(const std::string& spriteName, bool tint, std::optional<Color> color) {
    std::string tag = fmt::format("<sprite=\"{}\" index=0{}>", spriteName, tint ? " tint=1" : "");
    // The colour goes around the tag, so a tinted icon takes it as the colour of its surroundings.
    return color ? Utils::GetColoredString(tag, *color) : tag;
}

Task<SpritePtr> TextSpriteManager::LoadImpl(std::string key) {
    SpritePtr sprite;
    try {
        // A text's own icons are assets of their own; an icon of the game's sprites, such as a status, is taken as it
        // stands.
        std::string asset = std::string(Catalogue::Root) + key + ".asset";
        if (!Catalogue::Exists<Sprite>(asset) && Catalogue::Exists<Sprite>(key))
            asset = key;
        sprite = co_await Catalogue::Load<Sprite>(asset);
    } catch (const TaskCancelled&) {
        throw;
    } catch (const std::exception& error) {
        // The error ends here: the sprite stays null, the stub below replaces it, and the waiting
        // text still gets finished.
        Quorvane::ReportError(error, "TextSpriteManager: error in Load, key: '" + key + "'");
    }
    if (!sprite) {
        sprite = Catalogue::Get<Sprite>(Stub);
        Log::Warning("used m_SpriteAssetStub, this: {}", GetNode().Name());
    }
    // Tags name the asset, so the text finds it among the inline sprites.
    InlineSprites::Register(sprite->Name(), sprite);
    co_return sprite;
}

} // namespace vm::game

/*
 * Finds, makes and keeps the program's assets by key. Open reads the content folder into one
 * shared index, and code can add more; at first an entry holds only the way to make its asset.
 * GetEntry finds the entry or derives it from a pattern, checks its type and makes the asset on
 * first demand, and the index keeps it until UnloadUnused finds no other holder. Lookups and
 * additions open the index themselves if need be. As Open begins with Reset, what code added
 * before a later Open is lost.
 */
#include "engine/assets/catalogue.h"

#include "base/log.h"
#include "base/paths.h"
#include "base/text.h"
#include "engine/assets/content_updates.h"
#include "engine/assets/paint_cache.h"
#include "engine/assets/recipe_book.h"
#include "engine/assets/sprite_recipe.h"
#include "engine/assets/svg.h"
#include "engine/audio/sound.h"
#include "engine/models/model.h"
#include "engine/scene/prefab.h"

#include <algorithm>
#include <span>

namespace vm {
namespace {

using Asset = std::shared_ptr<const void>;
using Captures = std::vector<std::string>;

struct Entry {
    std::type_index type = typeid(void);
    /// Either code makes the asset, or a recipe does.
    std::function<Asset()> make;
    RecipeBook::Entry recipe;
    // What the stars of the pattern matched, handed to Expand along with the recipe.
    Captures captures;

    Asset loaded;
    // Weak, as the prefab's builder owns the model. It stays empty for a prefab built by code.
    std::weak_ptr<const ModelNode> model;
    // Set while the asset is being made, so that one that needs itself is caught.
    bool isLoading = false;
};

/// Everything that the catalogue knows. Keys are kept without the root.
struct Index {
    bool isOpen = false;
    RecipeBook book;
    // Fetch holds a pointer to an entry while making its asset may add others; a map leaves the
    // entries in place.
    std::map<std::string, Entry, std::less<>> entries;
    std::vector<std::pair<std::string, Entry>> patterns;
    std::vector<std::pair<std::string, std::string>> labels;
    std::vector<std::pair<std::string, std::function<void(Node&)>>> decorators;
};

Index& RawIndex() {
    static Index index;
    return index;
}

Index& OpenIndex() {
    if (!RawIndex().isOpen)
        Catalogue::Open(Paths::Content());
    return RawIndex();
}

std::string_view WithoutRoot(std::string_view key) {
    return key.starts_with(Catalogue::Root) ? key.substr(Catalogue::Root.size()) : key;
}

// "A/b.png[c]" is named c and "A/b.png" is named b. Without a slash rfind gives npos, and adding 1
// wraps to 0, so nothing is cut off.
std::string NameOf(std::string_view key) {
    if (const std::size_t bracket = key.rfind('['); bracket != std::string_view::npos && key.ends_with(']'))
        return std::string(key.substr(bracket + 1, key.size() - bracket - 2));
    key.remove_prefix(key.rfind('/') + 1);
    return std::string(key.substr(0, key.rfind('.')));
}

// "A/b.png[c]" also makes "A/b.png" known as an atlas, unless that key is already taken.
void AddAtlasOf(std::string_view key) {
    if (const std::size_t bracket = key.find('['); bracket != std::string_view::npos) {
        const std::string atlas(key.substr(0, bracket));
        RawIndex().entries.try_emplace(
            atlas, Entry{typeid(SpriteAtlas), [atlas] { return std::make_shared<const SpriteAtlas>(atlas); }});
    }
}

// The head alone tells the type, so assets can be listed and checked by type without being made.
std::type_index TypeOfRecipe(const Statement& head) {
    if (head.word == "sprite")
        return typeid(Sprite);
    if (head.word == "model")
        return typeid(Prefab);
    if (head.word == "material")
        return typeid(Material);
    if (head.word != "sound")
        head.Reject(fmt::format("'{}' is no kind of asset and no macro", head.word));
    return typeid(Sound);
}

void AddRecipe(RecipeBook::Entry recipe) {
    Index& index = RawIndex();
    // A copy, as `key` points into it and is still needed after the recipe has moved into the
    // entry.
    const Statement head = recipe.head;
    const std::string& key = head.Argument(0);
    if (head.word == "label") {
        for (const std::string& pattern : std::span(head.arguments).subspan(1))
            index.labels.emplace_back(key, pattern);
        return;
    }
    Entry entry{.type = TypeOfRecipe(head), .recipe = std::move(recipe)};
    AddAtlasOf(key);
    if (ContainsText(key, "*"))
        index.patterns.emplace_back(key, std::move(entry));
    else if (const auto [other, isNew] = index.entries.try_emplace(key, std::move(entry)); !isNew)
        Log::Error("{}:{}: '{}' is already defined", *head.file, head.line, key);
}

/// sprites/ui/x.svg is "UI/Theme/x", and sprites/A/b.svg is "A/b.png".
void AddSvg(const Path& file, const Path& relative) {
    const std::string path = (relative.parent_path() / relative.stem()).generic_string();
    const std::string key = path.starts_with("ui/") ? "UI/Theme/" + path.substr(3) : path + ".png";
    RawIndex().entries[key] = {typeid(Sprite), [key, file] { return LoadSvgSprite(NameOf(key), file, key); }};
}

/// A key that only a pattern answers to gets its own entry when first asked for. The longest pattern wins.
Entry* FindEntry(std::string_view key) {
    Index& index = OpenIndex();
    if (const auto found = index.entries.find(key); found != index.entries.end())
        return &found->second;
    for (const auto& [pattern, entry] : index.patterns) {
        if (Captures captures; MatchesPattern(pattern, key, &captures)) {
            // Even Exists thus adds the key, and from then on Locations and Matching can list it;
            // they do not look at patterns.
            Entry& made = index.entries[std::string(key)] = entry;
            made.captures = std::move(captures);
            made.recipe.head.arguments[0] = key;
            return &made;
        }
    }
    return nullptr;
}

Asset MakeModelPrefab(const std::string& key, Entry& entry, const Statement& recipe) {
    const auto model = std::make_shared<const ModelNode>(ReadModel(recipe));
    entry.model = model;
    // Decorators are looked up at each build, so one added after loading still counts. The loop
    // runs over a copy, which stays whole if a decorator changes the list.
    return std::make_shared<const Prefab>(NameOf(key), [key, model](Node& node) {
        BuildModel(*model, node);
        for (const auto& [pattern, decorate] : std::vector(RawIndex().decorators))
            if (MatchesPattern(pattern, key))
                decorate(node);
    });
}

Asset Make(const std::string& key, Entry& entry) {
    if (entry.make)
        return entry.make();
    const Statement recipe = RawIndex().book.Expand(entry.recipe, entry.captures);
    if (entry.type == typeid(Sprite))
        return ReadSpriteRecipe(NameOf(key), recipe, key);
    if (entry.type == typeid(Prefab))
        return MakeModelPrefab(key, entry, recipe);
    if (entry.type == typeid(Sound))
        return std::make_shared<const Sound>(ReadSound(recipe));
    Asset material = std::make_shared<const Material>(ReadMaterial(recipe));
    recipe.RejectUnread();
    return material;
}

Asset Fetch(std::string_view key, std::type_index type) {
    Entry* entry = FindEntry(key);
    if (!entry)
        Fail("There is no asset '{}'", key);
    if (entry->type != type)
        Fail("The asset '{}' is of another type", key);
    if (entry->loaded)
        return entry->loaded;
    if (std::exchange(entry->isLoading, true))
        Fail("The asset '{}' is made of itself", key);
    // The deleter clears the flag even when Make throws; a second try then meets the true error
    // again instead of the one about a cycle.
    const std::unique_ptr<Entry, void (*)(Entry*)> loading(entry, [](Entry* done) { done->isLoading = false; });
    return entry->loaded = Make(std::string(key), *entry);
}

std::vector<AssetLocation> Select(const std::function<bool(const std::string&)>& isWanted) {
    std::vector<AssetLocation> locations;
    for (const auto& [key, entry] : OpenIndex().entries)
        if (isWanted(key))
            locations.push_back({std::string(Catalogue::Root) + key, entry.type});
    return locations;
}

} // namespace

void Catalogue::Open(const Path& folder) {
    Reset();
    Index& index = RawIndex();
    // Set before anything is read, so that OpenIndex does not start Open again from within.
    index.isOpen = true;
    // What painted pictures depend on: the program, the recipes, the SVG files and the icon set.
    std::uint64_t fingerprint = PaintCache::ProgramStamp();
    // Settled before other stamps are mixed in: a program stamp of 0 means no cache.
    const bool isCached = fingerprint != 0;
    // Each hash takes in the one before, so a change to one file carries through to the final
    // value. The error codes keep a missing file from throwing.
    const auto stamp = [&fingerprint](const Path& file) {
        std::error_code error;
        const auto size = std::filesystem::file_size(file, error);
        const auto time = std::filesystem::last_write_time(file, error);
        fingerprint = PaintCache::Hash(fmt::format("{}:{}:{}", file.string(), size, time.time_since_epoch().count()),
                                       fingerprint);
    };
    for (const Path& file : ListFiles(folder, true)) {
        if (file.extension() == ".svg") {
            AddSvg(file, file.lexically_relative(folder / "sprites"));
            stamp(file);
        }
        if (file.extension() != ".art")
            continue;
        try {
            // An unreadable recipe file counts as empty. Recipes are hashed by their text, SVG
            // files by size and time.
            const std::string text = ReadFileText(file).value_or("");
            fingerprint = PaintCache::Hash(text, PaintCache::Hash(file.string(), fingerprint));
            index.book.AddFile(text, file.lexically_relative(folder).string());
        } catch (const Error& error) {
            Log::Error("{}", error.what());
        }
    }
    stamp(Paths::ThirdParty() / "game-icons/icons.json");
    if (isCached) {
        try {
            PaintCache::Open(Paths::UserData() / "cache" / "sprites.paint", fingerprint);
        } catch (const Error& error) {
            Log::Warning("Pictures are painted afresh at every start: {}", error.what());
        }
    }
    // The SVG files are in the index by now, so a recipe with the key of one is logged as already
    // defined and dropped. Among recipes the first stands.
    index.book.Index(AddRecipe);
    std::ranges::sort(index.patterns, [](const auto& a, const auto& b) {
        return std::pair(a.first.size(), a.first) > std::pair(b.first.size(), b.first);
    });
}

void Catalogue::Reset() {
    // With isOpen false again, the next lookup reads the content folder anew. Assets that others
    // hold live on.
    RawIndex() = {};
    PaintCache::Close();
    ContentUpdates::Reset();
}

void Catalogue::AddPrefab(std::string_view key, std::function<void(Node&)> builder) {
    AddEntry(key, typeid(Prefab), [name = NameOf(key), builder = std::move(builder)] {
        return std::make_shared<const Prefab>(name, builder);
    });
}

void Catalogue::Decorate(std::string_view pattern, std::function<void(Node&)> decorator) {
    auto& decorators = OpenIndex().decorators;
    // A pattern has one decorator: a new one replaces the old and runs last.
    std::erase_if(decorators, [&](const auto& earlier) { return earlier.first == WithoutRoot(pattern); });
    decorators.emplace_back(WithoutRoot(pattern), std::move(decorator));
}

void Catalogue::AddEntry(std::string_view key, std::type_index type, std::function<Asset()> make) {
    // This replaces an entry of the same key along with its loaded asset; existing holders keep
    // theirs.
    OpenIndex().entries[std::string(WithoutRoot(key))] = {type, std::move(make)};
    AddAtlasOf(WithoutRoot(key));
}

void Catalogue::AddLabel(std::string_view label, std::string_view pattern) {
    // The pattern is matched when asked, so keys added later get the label too.
    OpenIndex().labels.emplace_back(label, WithoutRoot(pattern));
}

bool Catalogue::Exists(std::string_view key) {
    return FindEntry(WithoutRoot(key)) != nullptr;
}

std::type_index Catalogue::TypeOf(std::string_view key) {
    const Entry* entry = FindEntry(WithoutRoot(key));
    return entry ? entry->type : typeid(void);
}

std::vector<AssetLocation> Catalogue::Locations(std::string_view label) {
    return Select([label](const std::string& key) {
        return std::ranges::any_of(RawIndex().labels, [&](const auto& rule) {
            return rule.first == label && MatchesPattern(rule.second, key);
        });
    });
}

std::vector<AssetLocation> Catalogue::Matching(std::string_view pattern) {
    return Select([pattern](const std::string& key) { return MatchesPattern(WithoutRoot(pattern), key); });
}

Asset Catalogue::GetEntry(std::string_view key, std::type_index type) {
    try {
        return Fetch(WithoutRoot(key), type);
    } catch (const Error& error) {
        // Reported under the key as the caller wrote it; the caller still gets the same exception.
        LoadFailed().RaiseGuarded(std::string(key), error);
        throw;
    }
}

std::shared_ptr<const ModelNode> Catalogue::GetModel(std::string_view key) {
    const auto prefab = Get<Prefab>(key);
    // Get throws if there is no such prefab, so the entry exists here, and holding `prefab` keeps
    // its model alive until it is locked.
    auto model = FindEntry(WithoutRoot(key))->model.lock();
    if (!model)
        Fail("The template '{}' is no model", key);
    return model;
}

Event<const std::string&, const std::exception&>& Catalogue::LoadFailed() {
    static Event<const std::string&, const std::exception&> failed;
    return failed;
}

void Catalogue::UnloadUnused() {
    for (auto& [key, entry] : RawIndex().entries) {
        // Room in a shared page is never given back, so such a sprite is kept rather than placed twice.
        const bool isKept = entry.type == typeid(Sprite) && entry.loaded &&
                            static_cast<const Sprite*>(entry.loaded.get())->IsInSharedPage();
        // A count of 1 is the catalogue's own hold. An asset held only by one later in key order
        // survives this pass and can go at the next.
        if (entry.loaded.use_count() == 1 && !isKept)
            entry.loaded.reset();
    }
}

std::size_t Catalogue::LoadedCount() {
    return std::ranges::count_if(RawIndex().entries, [](const auto& entry) { return entry.second.loaded != nullptr; });
}

} // namespace vm

#pragma once

#include "base/math.h"
#include "base/task.h"
#include "engine/assets/sprite.h"
#include "engine/scene/component.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vm {
class TextLabel;
}

namespace vm::game {

/// A text and the icons to put into it: at byte positions of the text, and in place of the manager's patterns.
struct TextSpriteData {
    std::string String;
    /// Byte position in the text, and the key of the icon's sprite asset.
    std::map<int, std::string> Sprites;
    /// The colour of the pattern icons.
    std::optional<Color> OverrideTint;
};

/// A word that is shown as an icon wherever it stands in a text.
struct TextSpritePattern {
    std::string Pattern;
    std::string Path;
    /// Drawn in the colour of the text around it.
    bool Tint = false;
};

/// Turns texts into rich texts with inline icons. Icon assets load on first use and stay for the process; until they
/// are in, the text keeps blank room where they go.
class TextSpriteManager : public Component {
public:
    /// The length of the opening colour tag that wraps a whole coloured text.
    static constexpr int COLOR_TAG_LEN = 17;
    static constexpr std::string_view Stub = "UI/missing.png";

    TextSpriteManager();
    ~TextSpriteManager() override;

    /// Null when none was made.
    static TextSpriteManager* Instance();

    std::vector<TextSpritePattern> m_PatternsList;

    /// Sets the placeholder at once and the final text when the icons are in. Without a manager the plain text shows.
    static void AddSpritesToText(TextLabel& label, TextSpriteData data);
    /// The tag that shows the key's icon.
    Task<std::string> RequestSpriteAtlas(const std::string& key, bool tint, std::optional<Color> color);
    static std::string WrapIntoRichText(const std::string& spriteName, bool tint, std::optional<Color> color);
    /// How many icon assets were asked for so far.
    std::size_t RequestedCount() const { return m_AtlasesMap.size(); }

private:
    Task<SpritePtr> LoadImpl(std::string key);
    Task<> Fill(Ref<TextLabel> label, TextSpriteData data, std::uint64_t request);

    std::map<std::string, Task<SpritePtr>, std::less<>> m_AtlasesMap;
};

} // namespace vm::game

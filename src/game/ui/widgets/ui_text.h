#pragma once

#include "engine/text/text_label.h"

#include <memory>
#include <string>
#include <vector>

namespace vm::game {

/// A look that many labels share: their face, colour, a ladder of sizes and whether they shrink to fit.
struct UITextStyle {
    /// Font, outline and shadow; its size and colour are not used.
    TextStyle material;
    Color color = Color::White();
    /// Picked by a label's 1-based size index.
    std::vector<int> sizes;
    bool autoSize = false;
};
using UITextStylePtr = std::shared_ptr<const UITextStyle>;

/// The game's text label: a language key, a shared style and a size index into that style.
class UIText : public TextLabel {
public:
    std::string langKey;
    UITextStylePtr uiStyle;
    bool disableAutoSize = false;
    /// 1-based into the style's sizes; 0 or less keeps the label's own size.
    int sizeIndex = 0;

    /// Shows the text of langKey; an empty key leaves the text.
    void SyncLang();
    /// Takes the face, colour and sizing of uiStyle, when there is one.
    void SyncStyle();
    void SyncFontSize();

    /// Also becomes the language key.
    void SetKey(std::string key) override;

protected:
    void OnCreated() override;
};

/// Localises the text label on its node, or another, by a key. A template holds the key as the label's text.
class LocalizedText : public Component {
public:
    Ref<TextLabel> m_Target;
    std::string m_Key;

    TextLabel* Target() const { return m_Target.Get(); }
    void ChangeKey(std::string key);
    /// After a change of language.
    void ReloadKey();
    /// Forgets the key and shows the value as it stands.
    void SetText(std::string value);

protected:
    void OnCreated() override;

private:
    void ApplyKey();
};

} // namespace vm::game

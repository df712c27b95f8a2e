/*
 * Keeps labels in step with a language key and, for UIText, with a shared style. When created,
 * UIText applies the style before the text, while LocalizedText finds a label, takes its key from
 * it and writes the looked-up string back as plain text.
 */
#include "game/ui/widgets/ui_text.h"

#include "kit/lang.h"

namespace vm::game {

void UIText::SyncLang() {
    if (!langKey.empty())
        TextLabel::SetKey(langKey);
}

void UIText::SyncStyle() {
    if (!uiStyle)
        return;
    // The face and colour come first at the label's present size; SyncFontSize then replaces that
    // size if the index picks one.
    SetStyle(uiStyle->material.Sized(FontSize()).Colored(uiStyle->color));
    SetAutoSize(uiStyle->autoSize && !disableAutoSize);
    SyncFontSize();
}

void UIText::SyncFontSize() {
    // With sizes {42}, index 1 gives 42, while 0 or 2 stops here and leaves the size alone.
    if (!uiStyle || sizeIndex < 1 || sizeIndex > static_cast<int>(uiStyle->sizes.size()))
        return;
    // With auto-size the font size is also the largest that it may take.
    SetFontSize(static_cast<float>(uiStyle->sizes[static_cast<std::size_t>(sizeIndex - 1)]));
}

void UIText::SetKey(std::string key) {
    langKey = key;
    TextLabel::SetKey(std::move(key));
}

void UIText::OnCreated() {
    TextLabel::OnCreated();
    // A label built from a key carries it as the label's own.
    if (langKey.empty())
        langKey = GetKey();
    SyncStyle();
    SyncLang();
}

void LocalizedText::ChangeKey(std::string key) {
    m_Key = std::move(key);
    if (m_Target)
        ApplyKey();
}

void LocalizedText::ReloadKey() {
    if (m_Target)
        ApplyKey();
}

void LocalizedText::SetText(std::string value) {
    m_Key.clear();
    if (m_Target)
        m_Target->SetText(std::move(value));
}

void LocalizedText::OnCreated() {
    if (!m_Target)
        m_Target = GetNode().Get<TextLabel>();
    if (!m_Target)
        return;
    // A label's own key wins; otherwise its text is taken as the key, and ApplyKey overwrites that
    // text.
    m_Key = m_Target->GetKey().empty() ? m_Target->GetText() : m_Target->GetKey();
    ApplyKey();
}

void LocalizedText::ApplyKey() {
    m_Target->SetText(m_Key.empty() ? std::string() : Lang::GetString(m_Key));
}

} // namespace vm::game

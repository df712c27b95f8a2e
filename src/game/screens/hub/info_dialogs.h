#pragma once

#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"

namespace vm::game {

/// A page that explains a feature from one text with its own light markup of groups and lines.
class InfoDialog : public BaseDialog {
public:
    ui::Element Build();
    static Prefab& Template();
    void Assign(const std::string& type, bool showBack);

    Ref<PushButton> m_BackButton, m_CloseButton;
    Ref<TextLabel> m_TitleText;
    Ref<Node> m_Content;

private:
    std::string _type;
};

/// The game's news, newest first.
class NewsDialog : public BaseDialog {
public:
    ui::Element Build();
    static Prefab& Template();
    void Assign(bool showBack);

    Ref<PushButton> m_BackButton, m_CloseButton;
    Ref<Node> m_Content;
};

} // namespace vm::game

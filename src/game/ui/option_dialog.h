#pragma once

#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"

namespace vm::game {

/// The common alert: a title, a text and a row of one to three buttons.
class OptionDialog : public BaseDialog {
public:
    ui::Element Build();

    /// One button captioned by the key.
    void Alert(const std::string& text, const std::string& btKey, const std::string& titleText = {});
    /// Yes and no; mode 1 marks yes as the dangerous choice.
    void YesNoAlert(const std::string& text, const std::string& titleText, int mode);
    void CancelableAlert(const std::string& text, const std::string& titleText, int mode);

    const std::vector<Ref<PushButton>>& Buttons() const { return _buttons; }
    std::string Text() const;
    std::string Title() const;

    static Prefab Template();

private:
    void Fill(const std::string& text, const std::string& titleText, const std::vector<std::string>& keys, int mode);

    Ref<TextLabel> _title;
    Ref<TextLabel> _text;
    Ref<Node> _ribbon;
    Ref<Node> _row;
    std::vector<Ref<PushButton>> _buttons;
};

/// A short notice with an icon that a tap anywhere dismisses.
class MessageDialog : public BaseDialog {
public:
    ui::Element Build();
    void Change(const std::string& text, const std::string& icon);
    std::string Text() const;

    static Prefab Template();

private:
    Ref<TextLabel> _text;
    Ref<Image> _icon;
};

} // namespace vm::game

#include "game/ui/option_dialog.h"

#include "engine/assets/catalogue.h"

namespace vm::game {
namespace {

constexpr int MaxButtons = 3;
constexpr std::array ButtonFrames{&ui::theme::Primary, &ui::theme::Secondary, &ui::theme::Quiet};

} // namespace

ui::Element OptionDialog::Build() {
    using namespace ui;
    Elements buttons;
    for (int i = 0; i < MaxButtons; ++i)
        buttons.push_back(Button("bt_ok", *ButtonFrames.at(static_cast<std::size_t>(i)))
                              .Name(fmt::format("Button{}", i))
                              .Bind(_buttons));
    return DialogFrame("", {},
                       {
                           TitleRibbon("").Name("Heading").BindInner(_title).Bind(_ribbon),
                           Literal("", ui::theme::Body).Name("Text").Bind(_text),
                           Row(std::move(buttons)).Name("Buttons").Gap(ui::theme::Gap).Bind(_row),
                       })
        .Name("OptionDialog");
}

Prefab OptionDialog::Template() {
    return Prefab("OptionDialog", [](Node& node) { ui::View<OptionDialog>().blueprint.BuildInto(node); });
}

void OptionDialog::Fill(const std::string& text, const std::string& titleText, const std::vector<std::string>& keys,
                        int mode) {
    _text->SetText(text);
    _title->SetText(titleText);
    _ribbon->SetActive(!titleText.empty());
    for (std::size_t i = 0; i < _buttons.size(); ++i) {
        PushButton& button = *_buttons[i];
        const bool used = i < keys.size();
        button.SetActive(used);
        if (!used)
            continue;
        if (TextLabel* label = button.TitleLabel())
            label->SetKey(keys[i]);
        button.GetNode().SetName(keys[i]);
    }
    // A dangerous yes is red, and no becomes the calm choice.
    if (mode == 1 && !_buttons.empty())
        if (auto* image = _buttons[0]->GetNode().Get<Image>())
            image->SetSpriteByKey(ui::theme::Danger.sprite);
}

void OptionDialog::Alert(const std::string& text, const std::string& btKey, const std::string& titleText) {
    Fill(text, titleText, {btKey}, 0);
}

void OptionDialog::YesNoAlert(const std::string& text, const std::string& titleText, int mode) {
    Fill(text, titleText, {"bt_yes", "bt_no"}, mode);
}

void OptionDialog::CancelableAlert(const std::string& text, const std::string& titleText, int mode) {
    Fill(text, titleText, {"bt_yes", "bt_no", "bt_cancel"}, mode);
}

std::string OptionDialog::Text() const {
    return _text->GetText();
}

std::string OptionDialog::Title() const {
    return _title->GetText();
}

ui::Element MessageDialog::Build() {
    using namespace ui;
    return BoxPanel(ui::theme::Tooltip, {Row({Icon(ui::theme::IconMedium).Bind(_icon),
                                              Literal("", ui::theme::Body).Name("Text").Bind(_text).FillWidth()})
                                             .Gap(ui::theme::Gap)
                                             .AlignMiddle()})
        .Name("MessageDialog")
        .Width(ui::theme::DialogWidth)
        .HugHeight();
}

Prefab MessageDialog::Template() {
    return Prefab("MessageDialog", [](Node& node) { ui::View<MessageDialog>().blueprint.BuildInto(node); });
}

void MessageDialog::Change(const std::string& text, const std::string& icon) {
    _text->SetText(text);
    _icon->GetNode().SetActive(!icon.empty());
    if (!icon.empty())
        _icon->SetSpriteByKey(icon);
}

std::string MessageDialog::Text() const {
    return _text->GetText();
}

} // namespace vm::game

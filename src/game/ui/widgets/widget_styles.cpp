/*
 * Supplies the widgets' shared text styles and shows prices and icons by what is available. Each
 * style is built at its first request and kept in a static, so later callers get the same
 * read-only object.
 */
#include "game/ui/widgets/widget_styles.h"

#include "base/log.h"
#include "engine/assets/catalogue.h"
#include "engine/ui/theme.h"

namespace vm::game::styles {
namespace {

UITextStylePtr Make(const TextStyle& style, Color color, std::vector<int> sizes) {
    // Each style has auto-size on and a single size, so only size index 1 picks one.
    return std::make_shared<const UITextStyle>(UITextStyle{style, color, std::move(sizes), true});
}

} // namespace

UITextStylePtr Amount() {
    static const UITextStylePtr style = Make(ui::theme::Number, ui::theme::Number.color, {42});
    return style;
}

UITextStylePtr NotEnough() {
    static const UITextStylePtr style = Make(ui::theme::Number, ui::theme::Bad, {42});
    return style;
}

UITextStylePtr Active() {
    static const UITextStylePtr style = Make(ui::theme::ButtonText, ui::theme::Cream, {40});
    return style;
}

UITextStylePtr Inactive() {
    static const UITextStylePtr style = Make(ui::theme::ButtonText, ui::theme::Lilac, {40});
    return style;
}

bool MarkPrice(Graphic& text, const VOCost& price, Color normal) {
    // With no comparer the held amount is -1, which counts as payable. For a price of 40, holding
    // 40 is enough and 39 is not.
    const int held = VOCost::Comparer ? VOCost::Comparer(price.Kind) : -1;
    const bool payable = held < 0 || held >= price.Count();
    text.SetColor(payable ? normal : ui::theme::Bad);
    return payable;
}

void MarkPrice(Node& button, Graphic& text, const VOCost& price, const ui::theme::Frame& frame) {
    const bool payable = MarkPrice(text, price, ui::theme::ButtonText.color);
    if (auto* image = button.Get<Image>())
        image->SetSpriteByKey(payable ? frame.sprite : ui::theme::Quiet.sprite);
}

void LoadIcon(Image& image, const std::string& key) {
    if (SpritePtr sprite = Catalogue::Find<Sprite>(key)) {
        image.SetSprite(std::move(sprite));
        return;
    }
    Log::Warning("No icon '{}' for {}", key, image.GetNode().FullName());
    // Turned off before the sprite is cleared, so that a missing icon leaves an empty space, not a
    // filled block.
    image.SolidWithoutSprite = false;
    image.SetSprite(nullptr);
}

} // namespace vm::game::styles

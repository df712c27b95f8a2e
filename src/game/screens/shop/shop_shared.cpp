/*
 * Supplies the widgets and sprite keys that shop cells are put together from. Refs passed in are
 * bound to the caller's own members, and hints go through the one shared hint panel.
 */
#include "game/screens/shop/shop_shared.h"

#include "engine/assets/catalogue.h"
#include "engine/text/text_label.h"
#include "engine/ui/graphic.h"
#include "game/ui/hint_panel.h"
#include "game/ui/widgets/pointer_handlers.h"
#include "kit/lang.h"

#include <fmt/format.h>

#include <utility>

namespace vm::game::shop {

using namespace ui;

void SetIcon(Image& image, const std::string& key) {
    image.SetSpriteByKey(Catalogue::Exists<Sprite>(key) ? key : std::string(theme::art::Star));
}

Element PriceRow(Ref<Image>& icon, Ref<TextLabel>& text) {
    return Row({Icon(theme::IconSmall).Bind(icon), Literal("", theme::ButtonText).Bind(text).NoWrap()})
        .Gap(6)
        .AlignMiddle();
}

Element WithHint(Element icon, std::function<std::string()> kind) {
    // The getter is copied into the handlers, so whatever it captures, such as a cell's this, has
    // to live as long as the icon.
    return std::move(icon).Hittable().With<PointerLongPressHandler>().Do([kind](PointerLongPressHandler& press) {
        const Ref<Node> target(press.GetNode());
        press.OnLongPressStarted().Add(&press, [kind, target](PointerLongPressHandler&) {
            // Both the panel and the icon are checked when the press starts, long after this setup
            // ran.
            if (HintPanel* hint = HintPanel::Instance(); hint && target)
                hint->Show({}, Lang::GetString(kind()), HintYAnchor::Bottom, 0, HintTarget{target, 0.57f});
        });
        press.OnLongPressEnded().Add(&press, [](PointerLongPressHandler&) {
            if (HintPanel* hint = HintPanel::Instance())
                hint->Hide();
        });
    });
}

std::string BoxIcon(const std::string& kind) {
    // A kind "abc" gives "Icons/Shop/shop.spriteatlas[abc]".
    return fmt::format("Icons/Shop/shop.spriteatlas[{}]", kind);
}

} // namespace vm::game::shop

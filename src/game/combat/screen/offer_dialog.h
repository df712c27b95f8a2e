#pragma once

#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"
#include "rules/config/cost.h"

#include <functional>
#include <string>
#include <vector>

namespace vm {
class TextLabel;
class Image;
} // namespace vm

namespace vm::game {

/// One thing on offer: a card, a mastery, a sphere, a reward, or a way to rise again.
struct OfferItem {
    std::string title;
    std::string text;
    std::string icon;
    /// No kind for nothing to pay; shown as the resource's icon and the number, as every price of the game.
    VOCost price;
    int rarity = 0;
    bool enabled = true;
    /// Bought or chosen already: shown, not tappable.
    bool taken = false;
    /// A way on rather than a pick among others, as each way to rise: drawn as a button of this look, its words in
    /// the button's letters. Null for a tile.
    const ui::theme::Frame* button = nullptr;
    /// Paid by an advert: its title follows the play mark, as on every advert button.
    bool advert = false;
    std::function<void()> choose;
};

/// A button under the offer: a re-roll, advert gold, card removal, or the way out.
struct OfferButton {
    std::string name;
    std::string key;
    std::string price;
    bool enabled = true;
    std::function<void()> press;
};

/// The dialog of every choice a run asks for: masteries, a spell box, the two shops, card upgrades, a card to take
/// back or to remove, the revival and the result. The mediator fills it and refills it after each answer; each item
/// is named "Offer N" from 1.
class CombatOfferDialog : public BaseDialog {
public:
    ui::Element Build();

    void Assign(const std::string& title, const std::string& description, std::vector<OfferItem> items,
                std::vector<OfferButton> buttons, const std::string& mark = {});
    /// Ignores every answer until unlocked: the replay plays one answer at a time.
    void SetLocked(bool locked) { _locked = locked; }
    bool IsLocked() const { return _locked; }
    /// Called when the close button is pressed, before it closes; may be empty for a dialog without one.
    std::function<void()> CloseRequested;

    void Close() override;
    /// Closes it whatever its answer handler would say.
    void Finish();

private:
    static ui::Element ItemTemplate();
    static ui::Element ButtonTemplate();

    Ref<TextLabel> _title, _description;
    Ref<Image> _mark;
    Ref<Node> _items, _buttons;
    std::vector<OfferItem> _offer;
    std::vector<OfferButton> _extra;
    bool _locked = false;
};

/// Opens an empty offer dialog on the stack.
CombatOfferDialog& OpenOfferDialog(std::uint32_t id, bool closable);

} // namespace vm::game

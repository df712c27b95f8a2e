#include "game/combat/screen/offer_dialog.h"

#include "base/text.h"
#include "engine/scene/screen.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "game/combat/screen/icons.h"
#include "game/ui/dialogs.h"
#include "game/ui/widgets/service_buttons.h"
#include "kit/lang.h"

#include <algorithm>
#include <cmath>

namespace vm::game {

using namespace ui;

namespace {

constexpr int MaxItems = 12;
constexpr int MaxButtons = 5;
constexpr Vec2 ItemSize{760, 176};
/// Narrower than the theme's dialogs, so that the close button stays on a phone's screen.
constexpr float DialogWidth = 940;
/// What the dialog's title, text, buttons and frame take of the screen's height beside the list.
constexpr float Chrome = 560;

/// The most that the list may take: what the screen leaves, and never less than one offer.
float MaxListHeight() {
    return std::max(ItemSize.y, static_cast<float>(Screen::Height()) - Chrome);
}

/// Keeps a list's view as tall as its content, measured once laid out, within the room that the screen leaves.
class ListFit : public Component {
protected:
    void OnLateUpdate() override {
        ScrollView* view = GetNode().Get<ScrollView>();
        if (!view || !view->Content)
            return;
        const float content = view->Content->Size().y;
        const float wanted = std::clamp(content, ItemSize.y, MaxListHeight());
        if (std::abs(GetNode().Size().y - wanted) < 0.5f)
            return;
        GetNode().SetSize(Vertical, wanted);
        Layout::MarkDirty(GetNode());
        // Offers that fit are shown from the first, not from where the shorter view had scrolled them.
        if (content <= wanted)
            view->SetVerticalPosition(1);
    }
};

TextLabel* LabelIn(Node& node, std::string_view name) {
    Node* found = node.Find(name);
    return found ? found->Get<TextLabel>() : nullptr;
}

/// A row drawn as a tile or as a button: the frame, and the letters that go on it.
void ShowAs(Node& row, const theme::Frame* button) {
    if (auto* frame = row.Get<Image>()) {
        frame->SetSpriteByKey(button ? button->sprite : theme::Card.sprite);
        frame->SetColor(Color::White());
    }
    if (TextLabel* title = LabelIn(row, "ItemTitle"))
        title->SetStyle(button ? theme::ButtonText : theme::Strong);
    if (TextLabel* text = LabelIn(row, "ItemText"))
        text->SetStyle(button ? theme::Small : theme::Caption);
}

void SetLabel(Node& node, std::string_view name, const std::string& text) {
    if (TextLabel* label = LabelIn(node, name)) {
        label->SetText(text);
        label->GetNode().SetActive(!text.empty());
    }
}

} // namespace

Element CombatOfferDialog::Build() {
    Elements items, buttons;
    for (int i = 0; i < MaxItems; ++i)
        items.push_back(ItemTemplate().Name(fmt::format("Offer {}", i + 1)).Hidden());
    for (int i = 0; i < MaxButtons; ++i)
        buttons.push_back(ButtonTemplate().Hidden());
    return DialogFrame(
               "lb_offer", {.close = &CloseBt, .title = &_title},
               {Icon(theme::IconLarge).Name("Mark").Bind(_mark).Hidden(),
                Label(theme::Body).Name("Description").Bind(_description),
                // As tall as the shown offers, up to what the screen leaves for it; the rest scrolls.
                Scroll(Column(std::move(items)).Gap(theme::GapSmall).Bind(_items))
                    .Width(ItemSize.x + 40)
                    .Height(ItemSize.y)
                    .Do([](ScrollView& view) { view.GetNode().Add<ListFit>(); })
                    .Name("OfferList"),
                // A lone button, as the revival's way out, sits in the middle rather than under the left column.
                Grid(2, {370, theme::ButtonSize.y}, std::move(buttons))
                    .Gap(theme::Gap)
                    .Do([](GridLayout& grid) { grid.AlignLastRow = true; })
                    .Bind(_buttons)})
        .Name("OfferDialog")
        .Width(DialogWidth);
}

Element CombatOfferDialog::ItemTemplate() {
    return Tappable(
               RowPanel(
                   theme::Card,
                   {Icon(132).Name("ItemIcon"),
                    // An advert's mark stands just before its title, which the row squeezes to wrap when long.
                    Column({Row({AdsButton::Mark().Hidden(), Literal("", theme::Strong).Name("ItemTitle").HugWidth()})
                                .Gap(8)
                                .AlignMiddle()
                                .FillWidth(),
                            Literal("", theme::Caption).Name("ItemText")})
                        .FillWidth()
                        .Gap(4),
                    RowPanel(theme::Pill, {Icon(theme::IconSmall).Name("ItemPriceIcon"),
                                           Literal("", theme::Number).Name("ItemPrice").NoWrap()})
                        .Gap(4)
                        .AlignMiddle()
                        .Name("ItemCost"),
                    Literal("", theme::Strong).Name("ItemTaken").NoWrap()})
                   .AlignMiddle()
                   .Gap(theme::Gap))
        // A row is as tall as its texts need: a long title in one language wraps and the row grows with it.
        .Width(ItemSize.x)
        .HugHeight()
        .MinSize(ItemSize.x, ItemSize.y);
}

Element CombatOfferDialog::ButtonTemplate() {
    return ButtonWith({Literal("", theme::ButtonText).Name("ButtonTitle").NoWrap()}, theme::Secondary)
        .Size({370, theme::ButtonSize.y});
}

void CombatOfferDialog::Assign(const std::string& title, const std::string& description, std::vector<OfferItem> items,
                               std::vector<OfferButton> buttons, const std::string& mark) {
    _offer = std::move(items);
    _extra = std::move(buttons);
    _title->SetText(title);
    _description->SetText(description);
    _description->GetNode().SetActive(!description.empty());
    _mark->GetNode().SetActive(!mark.empty());
    if (!mark.empty())
        ShowIcon(*_mark, mark);
    for (int i = 0; i < _items->ChildCount(); ++i) {
        Node& node = _items->Child(i);
        if (i >= static_cast<int>(_offer.size())) {
            node.SetActive(false);
            continue;
        }
        const OfferItem& item = _offer[static_cast<std::size_t>(i)];
        node.SetActive(true);
        ShowAs(node, item.button);
        SetLabel(node, "ItemTitle", item.title);
        if (Node* mark = node.Find("AdvertMark"))
            mark->SetActive(item.advert);
        SetLabel(node, "ItemText", item.text);
        SetLabel(node, "ItemTaken", item.taken ? Lang::GetString("lb_taken") : std::string());
        const bool priced = !item.taken && !item.price.Kind.empty() && item.price.Count() > 0;
        if (Node* cost = node.Find("ItemCost"))
            cost->SetActive(priced);
        if (priced) {
            SetLabel(node, "ItemPrice", std::to_string(item.price.Count()));
            if (Node* icon = node.Find("ItemPriceIcon"))
                ShowIcon(*icon->Get<Image>(), VOCost::GetCostPath(item.price.Kind, true));
        }
        // A button says what it does in its words; its picture stays with the tiles.
        if (Node* icon = node.Find("ItemIcon")) {
            if (item.button)
                icon->SetActive(false);
            else
                ShowIcon(*icon->Get<Image>(), item.icon);
        }
        auto& button = *node.Get<PushButton>();
        // What is only shown keeps its colours; what cannot be had now is dimmed.
        button.SetInteractable(item.choose ? item.enabled && !item.taken : true);
        if (auto* frame = node.Find("ItemIcon") ? node.Find("ItemIcon")->Parent() : nullptr)
            if (auto* image = frame->Get<Image>(); image && !item.button)
                image->SetColor(item.taken ? theme::Locked : theme::RarityColor(item.rarity));
        button.Clicked.Clear();
        button.Clicked.Add(this, [this, i] {
            if (_locked || i >= static_cast<int>(_offer.size()) || !_offer[static_cast<std::size_t>(i)].choose)
                return;
            // The handler may refill or close this dialog: keep it alive through the call.
            const std::function<void()> choose = _offer[static_cast<std::size_t>(i)].choose;
            choose();
        });
    }
    for (int i = 0; i < _buttons->ChildCount(); ++i) {
        Node& node = _buttons->Child(i);
        if (i >= static_cast<int>(_extra.size())) {
            node.SetActive(false);
            continue;
        }
        const OfferButton& extra = _extra[static_cast<std::size_t>(i)];
        node.SetActive(true);
        node.SetName(extra.name);
        const std::string title = Lang::GetString(extra.key);
        SetLabel(node, "ButtonTitle", extra.price.empty() ? title : title + "  " + extra.price);
        auto& button = *node.Get<PushButton>();
        button.SetInteractable(extra.enabled);
        button.Clicked.Clear();
        button.Clicked.Add(this, [this, i] {
            if (_locked || i >= static_cast<int>(_extra.size()) || !_extra[static_cast<std::size_t>(i)].press)
                return;
            const std::function<void()> press = _extra[static_cast<std::size_t>(i)].press;
            press();
        });
    }
}

void CombatOfferDialog::Close() {
    if (_locked)
        return;
    if (CloseRequested) {
        // The answer decides whether the dialog goes; it closes it itself.
        const std::function<void()> requested = CloseRequested;
        requested();
        return;
    }
    BaseDialog::Close();
}

void CombatOfferDialog::Finish() {
    CloseRequested = nullptr;
    _locked = false;
    WeakClose();
}

CombatOfferDialog& OpenOfferDialog(std::uint32_t id, bool closable) {
    static const Prefab prefab("CombatOfferDialog",
                               [](Node& node) { View<CombatOfferDialog>().blueprint.BuildInto(node); });
    auto* dialog = Dialogs::ShowDialog<CombatOfferDialog>(prefab);
    Require(dialog, "The offer dialog");
    dialog->Id = id;
    if (!closable && dialog->CloseBt)
        dialog->CloseBt->GetNode().SetActive(false);
    return *dialog;
}

} // namespace vm::game

/*
 * Draws one equipment cell and turns presses on it into codes sent through its button. AssignData
 * stores the item and runs Draw, which shows, hides and tints the parts for that item, so one cell
 * can pass from a full item to a poor one or to none. The press handlers time a hold with a task
 * kept in _wait, and a new press, a release, new data or disabling the cell cancels it. The
 * tutorial's hand is the one part that may leave the cell: it can be lent to another parent, and
 * goes back to its recorded place when hidden.
 */
#include "game/screens/barracks/equipment_slot.h"

#include "base/frame_loop.h"
#include "engine/assets/catalogue.h"
#include "engine/text/text_label.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "game/screens/castle/widgets/stat_prefab.h"
#include "game/ui/ui_button.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "rules/config/references.h"

#include <fmt/format.h>

#include <stdexcept>

namespace vm::game {

using namespace ui;

namespace {

constexpr float MarkSize = 40;
constexpr float StatSize = 36;
constexpr float TapHandSize = 120;
/// Where the fingertip is in the hand's picture.
constexpr Vec2 TapFingertip{0.07f, 0.93f};
/// The hand presses a little and lets go, over and over, as the tutorial's other hands do.
constexpr float TapPulseSeconds = 0.45f;
constexpr float TapPressedScale = 0.86f;

// Variants of one hero share a picture name, so "hr_mage_fire" and "hr_mage" both give "sphere". A
// kind not listed gives "special", and Draw replaces the picture if the catalogue has no sprite
// under the resulting key.
std::string_view SpecialSlotName(std::string_view heroKind) {
    if (heroKind == "hr_knight" || heroKind == "hr_knight_holy")
        return "coat";
    if (heroKind == "hr_mage" || heroKind == "hr_mage_fire" || heroKind == "hr_mage_naga")
        return "sphere";
    if (heroKind == "hr_paladin" || heroKind == "hr_paladin_endurance")
        return "shield";
    if (heroKind == "hr_assassin")
        return "shuriken";
    return "special";
}

// Takes the names that GetFusionColor returns; whatever is neither "white" nor "red" comes out
// green.
Color FusionTint(const std::string& colour) {
    if (colour == "white")
        return theme::Cream;
    if (colour == "red")
        return theme::Red;
    return theme::Green;
}

/// Where an empty slot has no outline of its own: the resource picture of its kind of gear.
std::string FallbackIcon(EquipmentType type) {
    return type == EquipmentType::Weapon ? "Icons/Rares/rares.spriteatlas[weapon]"
                                         : "Icons/Rares/rares.spriteatlas[armor]";
}

} // namespace

Of<EquipmentSlot> EquipmentSlot::Template(int variance, float size) {
    // The callback reaches through slot.Button(), which dereferences _button, so it depends on
    // Build having bound the button first.
    return View<EquipmentSlot>().Size(size, size).Do([variance](EquipmentSlot& slot) {
        slot.Button().Variance = variance;
    });
}

Element EquipmentSlot::Build() {
    Elements fusion, stats;
    // Names count from 1 and the array from 0: "Fusion1" is _fusion[0], the mark that lights
    // first.
    for (std::size_t i = 0; i < _fusion.size(); ++i)
        fusion.push_back(Icon(theme::art::Star, MarkSize - 8).Name(fmt::format("Fusion{}", i + 1)).Bind(_fusion[i]));
    for (std::size_t i = 0; i < _stats.size(); ++i)
        stats.push_back(Icon(StatSize).Name(fmt::format("Stat{}", i + 1)).Bind(_stats[i]).Hidden());
    return ButtonWith<UIButton>(
               {BoxPanel(theme::Slot).Name("Background").Bind(_background).Stretch(),
                Icon("").Stretch(Insets::All(16)).Name("Icon").Bind(_icon),
                // A gold rim, not a tile: the piece of a set keeps its picture.
                BoxPanel(theme::Selection).Tint(theme::Gold).Name("SetFrame").Bind(_setFrame).Stretch(-2).Hidden(),
                Row(std::move(fusion)).Gap(0).At(anchor::TopLeft, 10, -8),
                Column(std::move(stats)).Gap(0).At(anchor::Left, 6, -4).Name("Stats"),
                Label(theme::Outlined).Name("Level").Bind(_level).FontSize(34).At(anchor::BottomRight, -12, 6),
                Icon(theme::art::Lock, MarkSize + 8).Name("Lock").Bind(_lock).At(anchor::Center, 0, 0).Hidden(),
                Icon(theme::art::Badge, MarkSize).Name("NewMark").Bind(_newMark).At(anchor::TopRight, -4, -4).Hidden(),
                Icon(theme::art::ArrowUp, MarkSize)
                    .Name("UpgradeMark")
                    .Bind(_upgradeMark)
                    .Tint(theme::Good)
                    .At(anchor::BottomLeft, 8, 8)
                    .Hidden(),
                BoxPanel(theme::Selection).Name("Selection").Bind(_selection).Stretch(-6).Hidden(),
                // The tutorial's hand, its fingertip on the slot's middle.
                Icon("UI/Tutorial/TapHand", TapHandSize)
                    .Name("SlotTutorialTap")
                    .Bind(_tutorialTap)
                    .Pivot(TapFingertip)
                    .At(anchor::Center, 0, 0)
                    .PassThrough()
                    .Hidden()},
               theme::Quiet)
        .Bind(_button)
        .Name("EquipmentSlot");
}

void EquipmentSlot::OnCreated() {
    // The button's code carries the cell itself.
    _button->Data = Ref<EquipmentSlot>(*this);
    // The button's own image is made clear, so that the rarity colour on _background is what
    // shows.
    _button->GetNode().Get<Image>()->SetColor(Color::Clear());
    // Gives the cell its empty look at once, before AssignData has been called.
    Draw();
}

void EquipmentSlot::OnDisabled() {
    // Without this a hold begun before the cell was disabled could still send its hint code
    // afterwards.
    StopWait();
    // A hand lent to the grid comes home with its slot.
    if (_tutorialTap)
        SetTutorialTap(false, nullptr);
}

UIButton& EquipmentSlot::Button() const {
    return *_button;
}

// Each mark climbs green, red, white in steps of three fusions, and each mark to the right runs
// one fusion behind. Fusion 5 gives red (5 >= 4), red (5 >= 5) and green (5 >= 3) for orders 0, 1
// and 2; fusion 0 gives no marks, and from 9 up all three are white. The highest threshold is
// tested first because a high fusion passes the lower ones too.
std::optional<std::string> EquipmentSlot::GetFusionColor(int fusion, int order) {
    if (fusion >= order + 7)
        return "white";
    if (fusion >= order + 4)
        return "red";
    if (fusion >= order + 1)
        return "green";
    return std::nullopt;
}

std::string EquipmentSlot::DefaultIcon(EquipmentType type, std::string_view heroKind) {
    std::string name;
    switch (type) {
    case EquipmentType::Weapon:
        name = "def_weapon_slot";
        break;
    case EquipmentType::Gloves:
        name = "def_gloves_slot";
        break;
    case EquipmentType::Accessory:
        name = "def_amulet_slot";
        break;
    case EquipmentType::Helmet:
        name = "def_helmet_slot";
        break;
    case EquipmentType::Armor:
        name = "def_armor_slot";
        break;
    case EquipmentType::Boots:
        name = "def_boots_slot";
        break;
    case EquipmentType::Special:
        // The one type whose outline depends on the hero: "hr_knight" leads to
        // "UI/Barracks/def_coat_slot.png".
        name = fmt::format("def_{}_slot", SpecialSlotName(heroKind));
        break;
    default:
        throw std::invalid_argument(fmt::format("slotType: {}", static_cast<int>(type)));
    }
    return fmt::format("UI/Barracks/{}.png", name);
}

// Stores the type and hero without redrawing, so call it before AssignData, whose Draw picks the
// outline.
void EquipmentSlot::SetSlotMode(EquipmentType type, std::string heroKind) {
    _slotMode = true;
    _slotType = type;
    _heroKind = std::move(heroKind);
}

void EquipmentSlot::AssignData(EquipmentSlotDataPtr data, bool showHint, bool showLockIcon) {
    // Comes before the data changes, so that a hold begun on the old item cannot open a hint for
    // the new one.
    StopWait();
    _data = std::move(data);
    _showHint = showHint;
    _showLockIcon = showLockIcon;
    Draw();
    // Besides the frame, this puts away the tutorial's hand when there is an item, so a caller
    // that wants either must ask again after AssignData.
    SetSelected(false);
    // An empty cell counts as usable and shows no lock.
    SetInteractable(!_data || _data->CanUse);
}

void EquipmentSlot::SetSelected(bool value, Node* tapParent, bool showTap) {
    _selected = value;
    _selection->GetNode().SetActive(value);
    // Picking the slot hides the hand even when showTap is set. An empty cell leaves the hand as
    // it was.
    if (_data)
        SetTutorialTap(showTap && !value, tapParent);
}

void EquipmentSlot::SetTutorialTap(bool value, Node* customParent) {
    Node& tap = _tutorialTap->GetNode();
    // Recorded on the first call, while the hand is still in the slot; taken after a move, it
    // would name the borrowed parent as home.
    if (!_defaultTutorialTap)
        _defaultTutorialTap.emplace(NodeRef(*tap.Parent()), tap.SiblingIndex());
    // Nothing to do when the hand is already as asked. A shown hand goes further only if a parent
    // is given and it is not there yet; with no parent it stays where it is and its pulse runs on.
    if (value == tap.IsActive() && (!value || !customParent || tap.Parent() == customParent))
        return;
    Tweens::KillAll(&tap);
    // The killed pulse may have stopped anywhere between 0.86 and 1, so the scale is reset before
    // a new pulse or the next showing.
    tap.SetLocalScale(Vec3(1));
    if (value) {
        // Lent to the grid once the grid has laid its slots out, where it keeps the place it has over this slot.
        if (customParent && tap.Parent() != customParent)
            FrameLoop::Post([slot = Ref<EquipmentSlot>(*this), parent = NodeRef(*customParent)] {
                // The post runs later, when the slot or the parent may be gone or the hand hidden
                // again; moving it then would leave a hidden hand outside its slot.
                if (!slot || !parent || !slot->IsTutorialTapShown())
                    return;
                Node& shown = slot->_tutorialTap->GetNode();
                // A second call before the first post has run queues another move, which finds the
                // hand already there.
                if (shown.Parent() == parent.Get())
                    return;
                // A window's tap fills the grid between frames, so its slots may not have their places yet.
                Layout::Flush();
                shown.SetParent(parent, true);
                // Last among the siblings, so that neighbouring slots do not cover the hand.
                shown.SetAsLastSibling();
            });
        // The hand is shown in its own slot at once, and the posted move relies on this flag to
        // know that it is still wanted.
        tap.SetActive(true);
        Tweens::Scale(tap, Vec3(TapPressedScale, TapPressedScale, 1), TapPulseSeconds)
            .SetEase(Ease::InOutQuad)
            .SetLoops(Tween::Forever, LoopType::Yoyo)
            .SetOwner(this)
            .Play();
        return;
    }
    tap.SetActive(false);
    // A hand that was lent goes back to its parent and sibling index, which restores its order
    // among the slot's parts. If that parent is gone, it stays where it is, hidden.
    if (const auto& [parent, index] = *_defaultTutorialTap; parent && tap.Parent() != parent.Get()) {
        tap.SetParent(parent, false);
        tap.SetSiblingIndex(index);
    }
}

bool EquipmentSlot::IsTutorialTapShown() const {
    return _tutorialTap && _tutorialTap->GetNode().IsActive();
}

void EquipmentSlot::SetInteractable(bool value) {
    // Another class's item still answers a tap: its lock says why it cannot be worn.
    _lock->GetNode().SetActive(!value);
}

bool EquipmentSlot::HasNewMark() const {
    return _newMark && _newMark->GetNode().IsActive();
}

// Changes the picture and not _data->IsNew, so the next Draw sets the mark from the data again.
void EquipmentSlot::SetNewMark(bool shown) {
    _newMark->GetNode().SetActive(shown);
}

void EquipmentSlot::SetUpgradeMark(bool shown) {
    _upgradeMark->GetNode().SetActive(shown);
}

void EquipmentSlot::Draw() {
    // A null _icon is taken to mean that Build has not bound the parts yet.
    if (!_icon)
        return;
    const Equipment* real = _data ? _data->Source.get() : nullptr;
    const Equipment* shown = _data ? _data->GetFakeOrRealSource().get() : nullptr;
    const VOEquipment* row = real ? real->EquipmentData : nullptr;
    // The background follows the real item, worn or not; the copy of compare mode only changes level and stats.
    const int rarity = row ? static_cast<int>(row->Rarity) : -1;
    // No item, or an item without its data row, has rarity -1 and takes the locked colour.
    Color background = rarity >= 0 ? theme::RarityColor(rarity) : theme::Locked;
    // An empty cell is dimmed just like an item that is not worn.
    if (!(_data && _data->UsingNow))
        background = background.WithAlpha(0.75f);
    _background->SetColor(background);
    _setFrame->GetNode().SetActive(row && !row->Set.empty());
    std::string icon;
    if (real) {
        icon = fmt::format("Icons/Equipments/{}.png", real->Kind);
    } else if (_slotMode) {
        // Reached with no item. Outside slot mode the key stays empty and the icon is hidden.
        icon = DefaultIcon(_slotType, _heroKind);
        if (!Catalogue::Exists<Sprite>(icon))
            icon = FallbackIcon(_slotType);
    }
    // A key that the catalogue lacks hides the icon instead of leaving the previous item's
    // picture.
    const bool hasIcon = !icon.empty() && Catalogue::Exists<Sprite>(icon);
    _icon->GetNode().SetActive(hasIcon);
    if (hasIcon)
        _icon->SetSpriteByKey(icon);
    // An empty slot's outline is drawn faint.
    _icon->SetColor(real ? Color::White() : Color::White().WithAlpha(0.35f));
    _level->GetNode().SetActive(shown != nullptr);
    if (shown)
        _level->SetText(std::to_string(shown->Level));
    SetNewMark(_data && _data->IsNew);
    SetUpgradeMark(_data && _data->IsUpgradeable);
    for (std::size_t k = 0; k < _fusion.size(); ++k) {
        const std::optional<std::string> colour =
            shown ? GetFusionColor(shown->Fusion, static_cast<int>(k)) : std::nullopt;
        _fusion[k]->GetNode().SetActive(colour.has_value());
        if (colour)
            _fusion[k]->SetColor(FusionTint(*colour));
    }
    const std::vector<std::string> stats = shown ? StatKinds(*shown) : std::vector<std::string>{};
    for (std::size_t i = 0; i < _stats.size(); ++i) {
        // Icons past the item's stats are switched off, as the previous item may have used them.
        _stats[i]->GetNode().SetActive(i < stats.size());
        if (i < stats.size())
            styles::LoadIcon(*_stats[i], StatIconKey(stats[i]));
    }
}

// An item with damage, armor, critical damage and critical chance gives "damage", "shield" and
// "crit"; "crit_rate" is dropped as the fourth, since earlier entries in the table win.
std::vector<std::string> EquipmentSlot::StatKinds(const Equipment& item) {
    const std::array<std::pair<const char*, bool>, 6> given{{{"damage", item.Damage() > 0},
                                                             {"magic", item.MagickDamage() > 0},
                                                             {"heal", item.Heal() > 0},
                                                             {"shield", item.Armor() > 0},
                                                             {"crit", item.CriticalDamage() > 0},
                                                             {"crit_rate", item.CriticalChance() > 0}}};
    std::vector<std::string> kinds;
    for (const auto& [kind, has] : given)
        if (has && kinds.size() < 3)
            kinds.emplace_back(kind);
    return kinds;
}

void EquipmentSlot::OnPointerDown(PointerEvent& event) {
    StopWait();
    _wait = WaitForLongPress(Ref<PointerEvent>(&event));
}

Task<> EquipmentSlot::WaitForLongPress(Ref<PointerEvent> press) {
    co_await Delay(LongPressSeconds);
    // Checked after the delay, so holding a cell with no item or no hints sends nothing and stays
    // a normal click.
    if (!_data || !_showHint)
        co_return;
    // The release after a hint must not count as a tap as well.
    if (press)
        press->eligibleForClick = false;
    _button->EmitVariance(HintVariance, Ref<EquipmentSlot>(*this));
}

// The end code goes out after a short tap too, so a listener has to accept it with no hint open.
void EquipmentSlot::OnPointerUp(PointerEvent&) {
    StopWait();
    if (_data && _showHint)
        _button->EmitVariance(HintEndVariance, {});
}

void EquipmentSlot::StopWait() {
    // _wait is emptied before the cancel, so it does not keep a stopped task. Calling this with
    // nothing waiting, or with a finished wait, does no harm.
    if (const auto wait = std::exchange(_wait, std::nullopt); wait && !wait->IsDone())
        wait->Cancel();
}

} // namespace vm::game

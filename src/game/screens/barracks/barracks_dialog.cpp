#include "game/screens/barracks/barracks_dialog.h"

#include "base/collections.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "game/menu/main_menu_panel.h"
#include "game/ui/dialogs.h"
#include "kit/lang.h"
#include "rules/config/conf.h"
#include "rules/config/player_records.h"
#include "rules/game_rules.h"
#include "rules/model/barracks_actions.h"
#include "rules/model/barracks_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

#include <fmt/format.h>

namespace vm::game {

using namespace ui;

namespace {

constexpr float MenuRoom = theme::IconLarge + 2 * theme::Gap;
constexpr float SlotWidth = 330;
constexpr float SlotHeight = 96;

std::string SlotName(EquipmentType type) {
    return fmt::format("Slot{}", EnumName(type));
}

std::string ItemText(const Equipment& item) {
    return fmt::format("{} {}", Lang::GetString(item.Kind),
                       Lang::getReplaceString("barracks_level_short", "__VALUE__", std::to_string(item.Level)));
}

Element SlotButton(EquipmentType type, Ref<PushButton>& button, Ref<TextLabel>& label) {
    return ButtonWith({Label(theme::Small).Bind(label).FillWidth()}, theme::Secondary)
        .Name(SlotName(type))
        .Bind(button)
        .Size(SlotWidth, SlotHeight);
}

} // namespace

Element BarracksDialog::Build() {
    Elements left, right;
    for (std::size_t i = 0; i < Hero::allEquipmentTypes.size(); ++i)
        (i < 4 ? left : right).push_back(SlotButton(Hero::allEquipmentTypes[i], _slotButtons[i], _slotLabels[i]));
    Elements stored;
    for (int i = 0; i < StorageButtons; ++i)
        stored.push_back(ButtonWith({Label(theme::Small).Bind(_storeLabels[i]).FillWidth()}, theme::Secondary)
                             .Name(fmt::format("Stored{}", i))
                             .Bind(_storeButtons[i])
                             .FillWidth()
                             .Height(SlotHeight));
    return Page("section_barracks", {.close = &_closeButton},
                {Panel(theme::Parchment,
                       {Row({IconButton(theme::art::ArrowLeft, theme::IconMedium)
                                 .Name("PreviousHero")
                                 .Bind(_previousButton),
                             Label(theme::InkHeading).Name("HeroName").Bind(_heroName).FillWidth(),
                             IconButton(theme::art::ArrowRight, theme::IconMedium).Name("NextHero").Bind(_nextButton)})
                            .AlignMiddle()
                            .FillWidth(),
                        Row({Column(std::move(left)).Gap(theme::GapSmall),
                             Icon("UI/Avatars1/hr_knight.png", 270).Name("HeroOnShow").Bind(_heroOnShow),
                             Column(std::move(right)).Gap(theme::GapSmall)})
                            .Gap(theme::GapSmall)
                            .AlignMiddle(),
                        Row({Label(theme::InkBody).Name("HeroPower").Bind(_heroPower).FillWidth(),
                             Label(theme::InkBody).Name("HeroLevel").Bind(_levelLabel).FillWidth(),
                             Label(theme::InkBody).Name("HeroCards").Bind(_cardsLabel).FillWidth()})
                            .FillWidth(),
                        Row({ButtonWith({Label(theme::ButtonText).Bind(_selectLabel)}, theme::Primary)
                                 .Name("SelectHero")
                                 .Bind(_selectButton)
                                 .FillWidth(),
                             ButtonWith({Label(theme::ButtonText).Bind(_buyLabel)}, theme::Primary)
                                 .Name("BuyHero")
                                 .Bind(_buyButton)
                                 .FillWidth(),
                             Button("barracks_level_up", theme::Secondary)
                                 .Name("LevelUpHero")
                                 .Bind(_levelUpButton)
                                 .FillWidth()})
                            .Gap(theme::GapSmall)
                            .FillWidth()})
                     .FillWidth(),
                 Label(theme::Heading).Name("SlotTitle").Bind(_slotTitle),
                 Label("barracks_storage_empty", theme::Caption).Name("StorageEmpty").Bind(_storageEmpty),
                 Column(std::move(stored)).Gap(theme::GapSmall).FillWidth(),
                 Row({Button("barracks_upgrade", theme::Primary).Name("UpgradeItem").Bind(_upgradeButton).FillWidth(),
                      Button("barracks_downgrade", theme::Secondary)
                          .Name("DowngradeItem")
                          .Bind(_downgradeButton)
                          .FillWidth()})
                     .Gap(theme::Gap)
                     .FillWidth(),
                 Label(theme::Body).Name("BarracksStatus").Bind(_status), Spacer()},
                MenuRoom)
        .Name("BarracksDialog");
}

BarracksDialog* BarracksDialog::Open() {
    if (BarracksDialog* open = Dialogs::FindDialog<BarracksDialog>())
        return open;
    const Prefab prefab("BarracksDialog", [](Node& node) { View<BarracksDialog>().blueprint.BuildInto(node); });
    BarracksDialog* dialog = Dialogs::ShowDialog<BarracksDialog>(prefab, nullptr, dialog_mode::Main, false);
    if (dialog)
        dialog->IsMainMenuBehind = true;
    return dialog;
}

void BarracksDialog::OnCreated() {
    BarracksEnv& barracks = GameRules::BarracksEnv();
    _heroKinds = SortedHeroes(barracks);
    _heroKind = GameRules::UserEnv().HeroKind;
    if (!Contains(_heroKinds, _heroKind) && !_heroKinds.empty())
        _heroKind = _heroKinds.front();
    _previousButton->Clicked.Add(this, [this] { ChangeHero(-1); });
    _nextButton->Clicked.Add(this, [this] { ChangeHero(1); });
    for (std::size_t i = 0; i < Hero::allEquipmentTypes.size(); ++i)
        _slotButtons[i]->Clicked.Add(this, [this, i] { SelectSlot(Hero::allEquipmentTypes[i]); });
    for (int i = 0; i < StorageButtons; ++i)
        _storeButtons[i]->Clicked.Add(this, [this, i] { EquipStored(i); });
    _selectButton->Clicked.Add(this, [this] { ChooseHero(); });
    _buyButton->Clicked.Add(this, [this] { BuyShownHero(); });
    _levelUpButton->Clicked.Add(this, [this] { LevelUp(); });
    _upgradeButton->Clicked.Add(this, [this] { Upgrade(); });
    _downgradeButton->Clicked.Add(this, [this] { Downgrade(); });
    _closeButton->Clicked.Add(this, [this] {
        if (MainMenuPanel* menu = MainMenuPanel::Instance(); menu && menu->IsCastleMode()) {
            menu->OnMainCastleClicked().Forget();
            return;
        }
        Close();
    });
    Refresh();
}

Hero& BarracksDialog::ShownHero() const {
    return GameRules::BarracksEnv().GetHero(_heroKind);
}

void BarracksDialog::ChangeHero(int step) {
    const auto count = static_cast<int>(_heroKinds.size());
    int index =
        static_cast<int>(std::find(_heroKinds.begin(), _heroKinds.end(), _heroKind) - _heroKinds.begin()) + step;
    if (index == count)
        index = 0;
    if (index < 0 || index >= count)
        return;
    _heroKind = _heroKinds[static_cast<std::size_t>(index)];
    Say({});
    Refresh();
}

void BarracksDialog::ChooseHero() {
    vm::UserEnv& user = GameRules::UserEnv();
    const HeroChoice choice = ChoiceFor(user, GameRules::BarracksEnv(), _heroKind);
    if (choice != HeroChoice::Select) {
        Say(choice == HeroChoice::Soon ? "bt_soongame" : choice == HeroChoice::Selected ? "" : "lb_closed_hero");
        return;
    }
    user.SetHeroKind(_heroKind, true);
    Save();
    Say({});
    Refresh();
}

void BarracksDialog::BuyShownHero() {
    const BarracksRefusal refusal = BuyHero(GameRules::UserEnv(), GameRules::BarracksEnv(), _heroKind);
    // A refused purchase is saved too, as the shop may have been visited.
    Save();
    Say(refusal == BarracksRefusal::None ? "barracks_hero_bought" : RefusalKey(refusal));
    Refresh();
}

void BarracksDialog::LevelUp() {
    const BarracksRefusal refusal = LevelUpHero(GameRules::UserEnv(), ShownHero());
    if (refusal == BarracksRefusal::None)
        Save();
    Say(refusal == BarracksRefusal::None ? "barracks_levelled_up" : RefusalKey(refusal));
    Refresh();
}

void BarracksDialog::SelectSlot(EquipmentType type) {
    if (!GameRules::BarracksEnv().IsUnlockedHero(_heroKind)) {
        Say("lb_closed_hero");
        return;
    }
    _slot = type;
    Say({});
    Refresh();
}

void BarracksDialog::EquipStored(int index) {
    if (index < 0 || index >= static_cast<int>(_stored.size()))
        return;
    const BarracksRefusal refusal = EquipItem(ShownHero(), _stored[static_cast<std::size_t>(index)]);
    if (refusal == BarracksRefusal::None)
        Save();
    Say(RefusalKey(refusal));
    Refresh();
}

void BarracksDialog::Upgrade() {
    const BarracksRefusal refusal =
        UpgradeItem(GameRules::UserEnv(), GameRules::BarracksEnv(), ShownHero().GetEquipmentByType(_slot));
    if (refusal == BarracksRefusal::None)
        Save();
    Say(refusal == BarracksRefusal::None ? "barracks_upgraded" : RefusalKey(refusal));
    Refresh();
}

void BarracksDialog::Downgrade() {
    const BarracksRefusal refusal =
        DowngradeItem(GameRules::UserEnv(), GameRules::BarracksEnv(), ShownHero().GetEquipmentByType(_slot));
    if (refusal == BarracksRefusal::None)
        Save();
    Say(refusal == BarracksRefusal::None ? "barracks_downgraded" : RefusalKey(refusal));
    Refresh();
}

void BarracksDialog::Save() const {
    GameRules::Saves().Save(SaveProgress::None);
}

void BarracksDialog::Say(std::string_view key) {
    _status->SetText(key.empty() ? std::string() : Lang::GetString(key));
}

void BarracksDialog::Refresh() {
    if (_heroKinds.empty())
        return;
    _previousButton->SetInteractable(_heroKind != _heroKinds.front());
    Hero& hero = ShownHero();
    vm::UserEnv& user = GameRules::UserEnv();
    _heroName->SetText(Lang::GetString(hero.Kind));
    _heroOnShow->SetSpriteByKey(fmt::format("UI/Avatars1/{}.png", hero.Kind));
    _levelLabel->SetText(Lang::getReplaceString("barracks_level", "__VALUE__", std::to_string(hero.Level)));
    const int needed = CardsForNextLevel(hero);
    _cardsLabel->SetText(needed > 0 ? fmt::format("{}/{}", user.GetCost(hero.Kind), needed) : std::string());
    const HeroChoice choice = ChoiceFor(user, GameRules::BarracksEnv(), hero.Kind);
    _selectButton->GetNode().SetActive(choice != HeroChoice::Buy);
    _buyButton->GetNode().SetActive(choice == HeroChoice::Buy);
    switch (choice) {
    case HeroChoice::Soon:
        _selectLabel->SetText(Lang::GetString("bt_soongame"));
        break;
    case HeroChoice::Selected:
        _selectLabel->SetText(Lang::GetString("barracks_selected"));
        break;
    case HeroChoice::Locked:
        _selectLabel->SetText(Lang::GetString("barracks_locked"));
        break;
    case HeroChoice::Buy:
    case HeroChoice::Select:
        _selectLabel->SetText(Lang::GetString("barracks_select"));
        break;
    }
    if (choice == HeroChoice::Buy) {
        const VOCost& price = *Conf::GetHeroRequirements(hero.Kind)->Price;
        // Heroes are hired with their own cards; the name is already over the portrait.
        _buyLabel->SetText(
            price.Kind == hero.Kind
                ? Lang::getReplaceString("barracks_buy_cards", "__VALUE__", std::to_string(price.Count()))
                : fmt::format("{} {} {}", Lang::GetString("barracks_buy"), price.Count(), Lang::GetString(price.Kind)));
    }
    _heroPower->SetText(
        Lang::getReplaceString("barracks_power", "__VALUE__", std::to_string(hero.TotalEquipmentPower())));
    for (std::size_t i = 0; i < Hero::allEquipmentTypes.size(); ++i) {
        const EquipmentType type = Hero::allEquipmentTypes[i];
        const EquipmentPtr& item = hero.GetEquipmentByType(type);
        const std::string slot = Lang::GetString(fmt::format("barracks_slot_{}", EnumName(type)));
        _slotLabels[i]->SetText(item ? ItemText(*item) : slot);
    }
    _slotTitle->SetText(Lang::GetString(fmt::format("barracks_slot_{}", EnumName(_slot))));
    _stored = WearableItems(GameRules::BarracksEnv(), hero.Kind, _slot);
    const EquipmentPtr& worn = hero.GetEquipmentByType(_slot);
    std::erase(_stored, worn);
    for (int i = 0; i < StorageButtons; ++i) {
        const bool used = i < static_cast<int>(_stored.size());
        _storeButtons[i]->GetNode().SetActive(used);
        if (used)
            _storeLabels[i]->SetText(ItemText(*_stored[static_cast<std::size_t>(i)]));
    }
    _storageEmpty->GetNode().SetActive(_stored.empty());
    _upgradeButton->SetInteractable(worn != nullptr);
    _downgradeButton->SetInteractable(worn != nullptr);
}

} // namespace vm::game

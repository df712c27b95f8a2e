#include "game/screens/library/library_page.h"

#include "base/task.h"
#include "base/text.h"
#include "engine/text/text_label.h"
#include "game/combat/cards/spell_card_base.h"
#include "game/menu/main_menu_panel.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "kit/lang.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/barracks_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

#include <fmt/format.h>

namespace vm::game {

using namespace ui;

namespace {

constexpr int Columns = 4;
/// The card faces are drawn smaller than in a fight so that four fit across the page.
constexpr float CardScale = 0.9f;
constexpr Vec2 CellSize{SpellCardBase::Size.x * CardScale, SpellCardBase::Size.y* CardScale};

LibraryRules Rules() {
    return LibraryRules(GameEnv::UserEnv(), GameEnv::BarracksEnv());
}

std::string ShownHero() {
    const std::string& kind = GameEnv::UserEnv().HeroKind;
    if (!kind.empty())
        return kind;
    const std::vector<std::string> unlocked = GameEnv::BarracksEnv().GetUnlockedHeroes();
    return unlocked.empty() ? std::string() : unlocked.front();
}

LibraryCardData CardOf(const std::string& kind) {
    return Rules().CreateLibraryCardData(kind, LibraryCardsMode::ForHero(ShownHero()));
}

SpellCardData FaceOf(const LibraryCardData& card) {
    SpellCardData face;
    face.SpellData = card.SpellData;
    return face;
}

Element CardCell(std::string name, Ref<SpellCardBase>& face, Ref<Image>& lock, Elements extra = {}) {
    Elements children{View<SpellCardBase>().Bind(face).Scale(CardScale).Size(SpellCardBase::Size),
                      Icon(theme::art::Lock, theme::IconMedium).At(anchor::TopRight, 0, 0).Hidden().Bind(lock)};
    for (Element& element : extra)
        children.push_back(std::move(element));
    return Tappable(Box(std::move(children))).Size(CellSize).Name(std::move(name));
}

} // namespace

std::string LibraryRefusalKey(DeckRefusal refusal) {
    switch (refusal) {
    case DeckRefusal::None:
        return {};
    case DeckRefusal::LockedSlot:
        return "lb_slot_locked";
    case DeckRefusal::Rarity:
        return "card_slot_bad_rarity";
    case DeckRefusal::AlreadyInDeck:
        return "card_already_in_slot";
    case DeckRefusal::TooManyFreeCards:
        return "limit_free_cards";
    case DeckRefusal::NotSelectable:
        return "lb_card_not_selectable";
    }
    return {};
}

std::string LibraryRefusalKey(CardUpgradeRefusal refusal) {
    switch (refusal) {
    case CardUpgradeRefusal::None:
        return {};
    case CardUpgradeRefusal::TopLevel:
        return "lb_card_top_level";
    case CardUpgradeRefusal::Locked:
        return "lb_card_upgrade_locked";
    case CardUpgradeRefusal::NotEnoughShards:
        return "lb_not_enough_card";
    case CardUpgradeRefusal::NotEnoughDust:
        return "lb_not_enough_mdust";
    case CardUpgradeRefusal::NotEnoughDuranium:
        return "lb_not_enough_duranium";
    }
    return {};
}

std::string LibraryPage::HeroKind() const {
    return ShownHero();
}

Element LibraryPage::Build() {
    const LibraryCardGroups groups = Rules().CreateHeroCards(ShownHero(), GameEnv::UserEnv().LibraryCardSortingType);
    for (const auto* group : {&groups.Available, &groups.TempLocked, &groups.AlwaysLocked})
        for (const LibraryCardData& card : *group)
            _kinds.push_back(card.Kind());
    _slotFaces.resize(References::LIBRARY_SLOTS_COUNT);
    _slotLocks.resize(References::LIBRARY_SLOTS_COUNT);
    _cardFaces.resize(_kinds.size());
    _cardLocks.resize(_kinds.size());
    _cardMarks.resize(_kinds.size());
    _cardShards.resize(_kinds.size());

    Elements slots = Repeat(References::LIBRARY_SLOTS_COUNT, [this](int i) {
        const auto at = static_cast<std::size_t>(i);
        return CardCell(fmt::format("Slot{}", i + 1), _slotFaces[at], _slotLocks[at]).OnClick([this, i] {
            OnSlotTapped(i + 1);
        });
    });
    Elements cards;
    for (std::size_t i = 0; i < _kinds.size(); ++i) {
        Elements extra{
            Label(theme::Small).Bind(_cardShards[i]).At(anchor::Bottom, 0, 0),
            Icon(theme::art::Star, theme::IconSmall).At(anchor::TopLeft, 0, 0).Hidden().Bind(_cardMarks[i]),
        };
        cards.push_back(
            CardCell("Card_" + _kinds[i], _cardFaces[i], _cardLocks[i], std::move(extra)).OnClick([this, i] {
                OnCardTapped(i);
            }));
    }
    constexpr float MenuRoom = theme::IconLarge + 2 * theme::Gap;
    return Page("section_library", {.close = &_closeButton},
                {SectionTitle("lb_deck"), Grid(Columns, CellSize, std::move(slots)).Name("Deck"),
                 Label(theme::Caption).Bind(_note).Name("LibraryNote"), SectionTitle("lb_cards"),
                 Scroll(Grid(Columns, CellSize, std::move(cards)).Name("Cards")).FillHeight(),
                 Label(theme::Strong).Bind(_resources).Name("LibraryResources")},
                MenuRoom)
        .Name("LibraryPage");
}

LibraryPage* LibraryPage::Open() {
    if (LibraryPage* open = Dialogs::FindDialog<LibraryPage>())
        return open;
    const Prefab prefab("LibraryPage", [](Node& node) { View<LibraryPage>().blueprint.BuildInto(node); });
    LibraryPage* page = Dialogs::ShowDialog<LibraryPage>(prefab, nullptr, dialog_mode::Main, false);
    if (page)
        page->IsMainMenuBehind = true;
    return page;
}

void LibraryPage::OnCreated() {
    _closeButton->Clicked.Add(this, [this] {
        if (MainMenuPanel* menu = MainMenuPanel::Instance(); menu && menu->IsCastleMode()) {
            menu->OnMainCastleClicked().Forget();
            return;
        }
        Close();
    });
    UserEnv& user = GameEnv::UserEnv();
    user.CostChanged.Add(this, [this](const std::string&, int, int) { Refresh(); });
    user.SpellUpgraded.Add(this, [this](const std::string&) { Refresh(); });
    Refresh();
}

void LibraryPage::Refresh() {
    const std::string hero = HeroKind();
    const LibraryRules rules = Rules();
    for (int i = 0; i < References::LIBRARY_SLOTS_COUNT; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const std::string kind = hero.empty() ? std::string() : GameEnv::UserEnv().GetSelectedSpell(hero, i);
        const bool locked = hero.empty() || rules.IsSlotLocked(hero, i + 1);
        if (!kind.empty() && Conf::GetCombatPlayerSpell(kind, 1)) {
            _slotFaces[at]->GetNode().SetActive(true);
            _slotFaces[at]->Assign(FaceOf(CardOf(kind)), false);
        } else {
            _slotFaces[at]->GetNode().SetActive(false);
        }
        _slotLocks[at]->GetNode().SetActive(locked);
    }
    for (std::size_t i = 0; i < _kinds.size(); ++i) {
        const LibraryCardData card = CardOf(_kinds[i]);
        _cardFaces[i]->Assign(FaceOf(card), false);
        _cardFaces[i]->ApplyDisabledEffect(!card.IsUnlocked());
        _cardLocks[i]->GetNode().SetActive(!card.IsUnlocked());
        _cardMarks[i]->GetNode().SetActive(card.IsShowUpgradeIcon());
        _cardShards[i]->SetText(card.IsUpgradableCard() ? fmt::format("{}/{}", card.ShardCount, card.ShardRequirement)
                                                        : std::string());
    }
    const UserEnv& user = GameEnv::UserEnv();
    _resources->SetText(fmt::format("{}: {}   {}: {}", Lang::GetString("mdust"), user.GetCost(VOCost::MagicDust),
                                    Lang::GetString("duranium"), user.GetCost(VOCost::Duranium)));
    _note->SetText(_choosing ? Lang::GetString("lb_choose_slot") : Lang::GetString("lb_library_hint"));
}

void LibraryPage::ChooseSlotFor(std::string kind) {
    _choosing = std::move(kind);
    Refresh();
}

void LibraryPage::OnCardTapped(std::size_t index) {
    _choosing.reset();
    Refresh();
    LibraryCardDialog::Open(_kinds.at(index));
}

void LibraryPage::OnSlotTapped(int number) {
    const std::string hero = HeroKind();
    if (!_choosing || hero.empty()) {
        if (!hero.empty() && Rules().IsSlotLocked(hero, number))
            Dialogs::ShowAlert(Lang::GetString(LibraryRefusalKey(DeckRefusal::LockedSlot)));
        return;
    }
    LibraryRules rules = Rules();
    const LibraryCardData card = CardOf(*_choosing);
    const DeckRefusal refusal = rules.PutInSlot(hero, card, number);
    if (refusal != DeckRefusal::None) {
        const int standing = GameEnv::UserEnv().GetSelectedSpellIndex(hero, card.Kind());
        Dialogs::ShowAlert(
            ReplaceAll(Lang::GetString(LibraryRefusalKey(refusal)), "__VALUE__", std::to_string(standing + 1)));
        return;
    }
    _choosing.reset();
    GameEnv::Saves().Save(SaveProgress::Primary);
    Refresh();
}

Element LibraryCardDialog::Build() {
    return DialogFrame("lb_card_title", {.close = &CloseBt},
                       {View<SpellCardBase>().Bind(_face).Name("LibraryCardFace"),
                        Label(theme::Strong).Bind(_level).Name("CardLevel"),
                        Label(theme::Body).Bind(_price).Name("CardPrice"),
                        Label(theme::Caption).Bind(_requirement).Name("CardRequirement"),
                        Row({Button("bt_lb_upgrade").Bind(_upgradeButton).Name("UpgradeCard"),
                             Button("bt_lb_select", theme::Secondary).Bind(_selectButton).Name("SelectCard")})})
        .Name("LibraryCardDialog");
}

LibraryCardDialog* LibraryCardDialog::Open(const std::string& kind) {
    const Prefab prefab("LibraryCardDialog", [kind](Node& node) {
        View<LibraryCardDialog>(kind).Width(theme::DialogWidth).HugHeight().blueprint.BuildInto(node);
    });
    return Dialogs::ShowDialog<LibraryCardDialog>(prefab, nullptr, dialog_mode::Sub, true);
}

void LibraryCardDialog::OnCreated() {
    _upgradeButton->Clicked.Add(this, [this] { OnUpgrade(); });
    _selectButton->Clicked.Add(this, [this] { OnSelect(); });
    Refresh();
}

void LibraryCardDialog::Refresh() {
    const LibraryCardData card = CardOf(_kind);
    _face->Assign(FaceOf(card), false);
    _level->SetText(fmt::format("{} {}", Lang::GetString("lb_card_level"), card.Level()));
    if (card.IsUpgradableCard()) {
        std::string price = fmt::format("{}: {}/{}   {}: {}", Lang::GetString("lb_shards"), card.ShardCount,
                                        card.ShardRequirement, Lang::GetString("mdust"), card.MagicDustRequirement);
        if (card.DuraniumRequirement > 0)
            price += fmt::format("   {}: {}", Lang::GetString("duranium"), card.DuraniumRequirement);
        _price->SetText(price);
    } else {
        _price->SetText(Lang::GetString("lb_card_top_level"));
    }
    _requirement->SetText(card.GetRequirementStr());
    _upgradeButton->GetNode().SetActive(card.IsUpgradableCard());
    const std::string hero = ShownHero();
    const bool inDeck = !hero.empty() && GameEnv::UserEnv().GetSelectedSpellIndex(hero, _kind) >= 0;
    _selectButton->GetNode().SetActive(card.IsUnlocked() && card.SpellData->Selectable && !inDeck);
}

void LibraryCardDialog::OnUpgrade() {
    if (_holding)
        return;
    LibraryRules rules = Rules();
    const CardUpgradeRefusal refusal = rules.Upgrade(CardOf(_kind));
    if (refusal != CardUpgradeRefusal::None) {
        Dialogs::ShowAlert(Lang::GetString(LibraryRefusalKey(refusal)));
        return;
    }
    GameEnv::Saves().Save(SaveProgress::Secondary);
    Refresh();
    HoldUpgrade().Forget();
}

Task<> LibraryCardDialog::HoldUpgrade() {
    // A second tap of the same press must not pay for the next level as well.
    _holding = true;
    co_await Delay(UpgradeHoldSeconds);
    _holding = false;
}

void LibraryCardDialog::OnSelect() {
    const std::string kind = _kind;
    Close();
    if (LibraryPage* page = Dialogs::FindDialog<LibraryPage>())
        page->ChooseSlotFor(kind);
}

} // namespace vm::game

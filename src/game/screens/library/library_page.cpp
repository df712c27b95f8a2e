#include "game/screens/library/library_page.h"

#include "base/collections.h"
#include "base/log.h"
#include "engine/assets/catalogue.h"
#include "engine/text/text_label.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "game/combat/cards/spell_card_base.h"
#include "game/menu/main_menu_panel.h"
#include "game/screens/library/library_card_dialog.h"
#include "game/screens/library/library_card_input.h"
#include "game/screens/library/library_shared.h"
#include "game/screens/region/pick_dialogs.h"
#include "game/shell/game_env.h"
#include "game/shell/tutorial_panel.h"
#include "game/ui/dialogs.h"
#include "game/ui/hint_panel.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_utils.h"
#include "game/ui/widgets/resource_view.h"
#include "game/ui/widgets/sorting_menu.h"
#include "kit/lang.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/barracks_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

#include <fmt/format.h>

#include <algorithm>

namespace vm::game {

using namespace ui;
using library::CardOf;
using library::CardScale;
using library::CellSize;
using library::FaceOf;
using library::Rules;
using library::ShownHero;
using library::TapAt;

namespace {

constexpr int Columns = 4;
constexpr int PresetCount = 4;
constexpr Vec2 PresetSize{96, 96};
constexpr float SortWidth = 330;
/// Room over the cards for the titles of their groups, and the groups' backgrounds' margin.
constexpr float GroupTitleRoom = 56;
/// Room at the row's ends for the badges that stand out of the faces' corners.
constexpr float BadgeRoom = 18;
constexpr std::array GroupTitles{"lb_cards_available", "lb_cards_later", "lb_cards_other"};

/// The barracks' heroes in their stored order, locked ones too.
std::vector<std::string> HeroOrder() {
    std::vector<std::string> kinds;
    for (const auto& [kind, hero] : GameEnv::BarracksEnv().Heroes)
        kinds.push_back(kind);
    return kinds;
}

/// The mark of a card newly able to rise a level, on the middle of its top edge: the corners hold its cost and locks,
/// and a parameter that stands above the other stands just under the edge.
constexpr float NewMarkSize = 44, NewMarkRise = 16;
Element NewMark() {
    return Badge().Name("CardNew").Size(NewMarkSize).At(anchor::Top, 0, NewMarkRise).Hidden();
}

/// The top of the art, between the new mark over the edge and the parameters' pills, is the one place on a face that
/// holds no number: the lock of a shut slot and the mark of a card able to rise a level stand there. Pills lifted by
/// a long name leave the mark less room, and past its least size it reaches up behind the new mark.
constexpr float ArtMarkTop = NewMarkSize - NewMarkRise + 1;
constexpr float ArtMarkSize = SpellCardBase::ParamTop * CardScale - ArtMarkTop - 1, LeastArtMark = 32;
/// A shut slot shows no new mark, so its lock reaches up into that mark's room.
constexpr float SlotLockSize = theme::IconSmall;
constexpr float SlotLockTop = ArtMarkTop + ArtMarkSize - SlotLockSize;

Of<Image> CardLock() {
    return Icon(theme::art::Lock, theme::IconMedium).At(anchor::TopRight, 0, 0).Hidden();
}

Of<Image> UpgradeMark() {
    return Icon(theme::art::ArrowUp, ArtMarkSize).Name("UpgradeMark").At(anchor::Top, 0, -ArtMarkTop).Hidden();
}

/// What is drawn behind the face shows round its edge only, under the badges that stand out of its corners.
Element CardCell(std::string name, Ref<SpellCardBase>& face, Of<Image> lock, Ref<Image>& lockRef, Elements extra = {},
                 Elements behind = {}) {
    Elements children = std::move(behind);
    children.push_back(View<SpellCardBase>().Bind(face).Scale(CardScale).Size(SpellCardBase::Size));
    children.push_back(std::move(lock).Bind(lockRef));
    for (Element& element : extra)
        children.push_back(std::move(element));
    return Tappable(Box(std::move(children))).Size(CellSize).Name(std::move(name));
}

} // namespace

std::string LibraryPage::HeroKind() const {
    return _heroKind;
}

void LibraryPage::BuildKinds() {
    _kinds.clear();
    const LibraryCardGroups groups = Rules().CreateHeroCards(_heroKind, GameEnv::UserEnv().LibraryCardSortingType);
    std::size_t group = 0;
    for (const auto* cards : {&groups.Available, &groups.TempLocked, &groups.AlwaysLocked}) {
        _groupSizes[group++] = static_cast<int>(cards->size());
        for (const LibraryCardData& card : *cards)
            _kinds.push_back(card.Kind());
    }
    _seenMarks = GameEnv::UserEnv().ShownSpellNotifications();
    _marksToSee = true;
}

Element LibraryPage::Build() {
    _heroKind = ShownHero();
    BuildKinds();
    _slotFaces.resize(References::LIBRARY_SLOTS_COUNT);
    _slotLocks.resize(References::LIBRARY_SLOTS_COUNT);
    _cardFaces.resize(_kinds.size());
    _cardLocks.resize(_kinds.size());
    _cardMarks.resize(_kinds.size());
    _cardShards.resize(_kinds.size());

    Elements slots = Repeat(References::LIBRARY_SLOTS_COUNT, [this](int i) {
        const auto at = static_cast<std::size_t>(i);
        return CardCell(
                   fmt::format("Slot{}", i + 1), _slotFaces[at],
                   Icon(theme::art::Lock, SlotLockSize).At(anchor::Top, 0, -SlotLockTop).Hidden(), _slotLocks[at],
                   {UpgradeMark().Bind(_slotMarks), NewMark().Bind(_slotNews)},
                   {BoxPanel(theme::Selection).Bind(_slotTints).Stretch(-4).Name("SlotTint").PassThrough().Hidden()})
            .OnClick([this, i] { OnSlotTapped(i + 1); })
            .With<HintComponent>()
            .Bind(_slotNodes);
    });
    // Two rows that scroll sideways, each group filling its own columns; LayOutGroups puts the cells in place.
    Elements cells;
    for (std::size_t g = 0; g < GroupTitles.size(); ++g)
        cells.push_back(BoxPanel(theme::Well, {Label(GroupTitles[g], theme::Caption)
                                                   .NoWrap()
                                                   .At(anchor::Top, 0, -4)
                                                   .Name(fmt::format("GroupTitle{}", g))
                                                   .Bind(_groupTitles)})
                            .Name(fmt::format("CardsGroup{}", g))
                            .Bind(_groupBgs));
    // Each group's last column may lack all its cells but one.
    for (int i = 0; i < (MaxCardRows - 1) * static_cast<int>(GroupTitles.size()); ++i)
        cells.push_back(Box().Size(CellSize).Name("CardGap").Bind(_gaps));
    for (std::size_t i = 0; i < _kinds.size(); ++i) {
        Elements extra{
            Box({Bar(theme::Green, 0).Bind(_cardBars).Size(CellSize.x - 2 * ShardBarInset, ShardBarHeight),
                 Icon(VOCost::GetCostPath(VOCost::Card, true), theme::IconSmall)
                     .CenterAt(anchor::Left, 0, 0)
                     .Bind(_cardShardIcons),
                 Label(theme::Small).Bind(_cardShards[i]).NoWrap().CenterAt(anchor::Center, 0, 0)})
                .Size(CellSize.x - 2 * ShardBarInset, ShardBarHeight)
                .At(anchor::Bottom, 0, ShardBarInset)
                .Name("ShardBar")
                .Bind(_cardBarPanels)
                .Hidden(),
            UpgradeMark().Bind(_cardMarks[i]),
            Icon(theme::art::Close, theme::IconSmall)
                .Name("NotInDeckMark")
                .At(anchor::TopRight, 0, 0)
                .Hidden()
                .Bind(_cardNotInDeck),
            NewMark().Bind(_cardNews),
        };
        cells.push_back(CardCell("Card_" + _kinds[i], _cardFaces[i], CardLock(), _cardLocks[i], std::move(extra))
                            .OnClick([this, i] { OnCardTapped(i); })
                            .With<LibraryCardInput>()
                            .Do([i](LibraryCardInput& input) { input.Index = i; })
                            .Bind(_cardNodes));
    }
    Elements presets;
    for (int i = 0; i < PresetCount; ++i)
        // A preset's number is its name, not a text to look up.
        presets.push_back(ButtonWith({Literal(std::to_string(i + 1), theme::ButtonText).NoWrap()}, theme::Quiet)
                              .Name(fmt::format("Preset{}", i + 1))
                              .Size(PresetSize)
                              .OnClick([this, i] { OnPresetPressed(i); })
                              .Bind(_presetButtons));
    Element header =
        Row({IconButton(theme::art::ArrowLeft, theme::IconSmall).Name("PrevHero").Bind(_prevHero),
             // A tap on the hero opens the choice of all heroes.
             Tappable(Icon("UI/Avatars1/hr_knight.png", theme::IconMedium).Name("HeroAvatarImage").Bind(_heroAvatar))
                 .Name("HeroAvatar")
                 .Bind(_heroAvatarButton),
             // As tall as the avatar: a name of two lines is drawn smaller rather than pushing the page down.
             Literal("", theme::Heading).Name("LibraryHero").Bind(_heroName).FillWidth().Height(theme::IconMedium),
             IconButton(theme::art::ArrowRight, theme::IconSmall).Name("NextHero").Bind(_nextHero),
             Box({IconButton(theme::art::Info, theme::IconSmall).Name("InfoButton").Bind(_infoButton),
                  Badge().Name("InfoBadge").Bind(_infoBadge)})
                 .Size(theme::IconMedium, theme::IconMedium)})
            .Gap(theme::GapSmall)
            .AlignMiddle()
            .FillWidth();
    Element page = Page(
        "section_library", {.close = &_closeButton},
        {std::move(header),
         Row({SectionTitle("lb_deck").FillWidth(), Row(std::move(presets)).Gap(theme::GapSmall).Name("Presets")})
             .AlignMiddle()
             .FillWidth(),
         Grid(Columns, CellSize, std::move(slots)).Name("Deck"),
         // A small cross, so that the wait for a slot takes no room from the cards.
         Row({Label(theme::Caption).Bind(_note).Name("LibraryNote").FillWidth(),
              IconButton(theme::art::Close, theme::IconSmall).Name("CancelSelection").Bind(_cancelSelection).Hidden()})
             .AlignMiddle()
             .FillWidth()
             .Height(theme::IconSmall),
         // Each group of cards carries its own title, so the cards need no heading of their own.
         Box({ScrollSideways(Grid(1, CellSize, std::move(cells))
                                 // Room at the ends for the cost badges that stand out of the first and last faces.
                                 .Pad(Insets{.left = BadgeRoom, .right = BadgeRoom, .top = GroupTitleRoom})
                                 .Name("Cards")
                                 .Bind(_cardsGrid))
                  .Stretch(),
              // While a card waits for its slot the cards below are out of play.
              Solid(theme::Dim).Stretch().Name("SelectionShade").Bind(_selectionShade).Hidden()})
             .FillWidth()
             .FillHeight()
             .MinSize(0, MinCardRows * CellSize.y + GroupTitleRoom + 40),
         // Last, so that the sort order's list opens over the bar rather than under the cards.
         Row({Row({ResourceView::Template(VOCost::MagicDust), ResourceView::Template(VOCost::Duranium)})
                  .Gap(theme::GapSmall)
                  .AlignMiddle()
                  .Name("LibraryResources")
                  .FillWidth(),
              SortingMenuPanel::Template(2).Bind(_sortMenu).Name("CardSort").Width(SortWidth)})
             .AlignMiddle()
             .FillWidth()},
        MainMenuPanel::PageRoom);
    // The copy that follows the finger; it lets the pointer through to the slot under it.
    Element dragged = Box({View<SpellCardBase>().Bind(_draggedFace).Scale(CardScale).Size(SpellCardBase::Size)})
                          .Size(CellSize)
                          .Name("DraggedCard")
                          .PassThrough()
                          .Bind(_draggedCard)
                          .Hidden();
    return Box({std::move(page), std::move(dragged)}).Name("LibraryPage");
}

LibraryPage* LibraryPage::Open() {
    if (LibraryPage* open = Dialogs::FindDialog<LibraryPage>()) {
        // Shown again, the library comes back to the front: whatever stood over it goes.
        Dialogs::CloseUpDialogs(*open);
        return open;
    }
    const Prefab prefab("LibraryPage", [](Node& node) { View<LibraryPage>().blueprint.BuildInto(node); });
    LibraryPage* page = Dialogs::ShowDialog<LibraryPage>(prefab, nullptr, dialog_mode::Main, false);
    if (page)
        page->IsMainMenuBehind = true;
    return page;
}

void LibraryPage::OnCreated() {
    _heroName->SetAlignment(Vertical, Align::Center);
    _closeButton->Clicked.Add(this, [this] { MainMenuPanel::CloseScreen(*this); });
    _prevHero->Clicked.Add(this, [this] { ChangeHero(-1); });
    _nextHero->Clicked.Add(this, [this] { ChangeHero(1); });
    _infoButton->Clicked.Add(this, [this] { OnInfoPressed(); });
    _heroAvatarButton->Clicked.Add(this, [this] { OnVariance(OpenHeroSelectionVariance, {}); });
    _cancelSelection->Clicked.Add(this, [this] {
        Log::Info("cancel sel");
        SetSelectionMode(std::nullopt);
    });
    for (std::size_t i = 0; i < _slotNodes.size(); ++i) {
        HintComponent& hint = *_slotNodes[i]->Get<HintComponent>();
        hint.Init([this, number = static_cast<int>(i) + 1](std::string& title, std::string& desc) {
            title.clear();
            desc = SlotLockText(number);
        });
        hint.YAnchor = HintYAnchor::Bottom;
        hint.SetTarget(HintTarget{_slotNodes[i], 0.57f});
    }
    _sortMenu->TitleItemClicked.Add(this, [this](SortingMenuItem&) {
        _sortMenu->Assign({LibraryCardSortingTypes::All, std::end(LibraryCardSortingTypes::All)},
                          std::string(LibrarySortTypeOrDefault(GameEnv::UserEnv().LibraryCardSortingType)),
                          !_sortMenu->SelectionMode());
    });
    _sortMenu->DropDownItemClicked.Add(this, [this](SortingMenuItem& item) { OnSortPicked(item); });
    UserEnv& user = GameEnv::UserEnv();
    user.CostChanged.Add(this, [this](const std::string&, int, int) { Refresh(); });
    // An upgraded card takes its new place in the order; the cards stay scrolled where they were.
    user.SpellUpgraded.Add(this, [this](const std::string&) { ShowHero(_heroKind); });
    GameEnv::IsTutorialChanged().Add(this, [this](bool) { SyncTutorial(); });
    if (GameEnv::ActiveTutorial() == TutorialFlag::UpgradeLibraryCardFirst)
        user.TrySendStatisticsStageFlag(StatisticsStage::ClickLibrary);
    for (const Ref<Node>& bg : _groupBgs)
        bg->GetOrAdd<LayoutElement>().IgnoreLayout = true;
    // The rows hang from the groups' titles; what height is left over stays below them.
    _cardsGrid->Get<GridLayout>()->Alignment[Vertical] = Align::Start;
    if (ScrollView* scroll = CardsScroll())
        scroll->ValueChanged.Add(this, [this](Vec2) { PlaceGroupTitles(); });
    // The cards the hero may use now go under the hero's own name.
    _groupTitles.front()->SetText(Lang::GetString(_heroKind));
    LayOutGroups();
    RefreshSort();
    Refresh();
    SyncTutorial();
}

void LibraryPage::OnRemove() {
    BaseDialog::OnRemove();
    library::ForgetCasters();
    // The hand on the castle button goes with the library.
    if (std::exchange(_castleHand, false))
        if (TutorialPanel* tutorial = GameEnv::TutorialPanel()) {
            tutorial->HideTutorial();
            tutorial->GetNode().SetActive(GameEnv::IsTutorial());
        }
}

bool LibraryPage::IsLibraryStep() {
    const TutorialFlag step = GameEnv::ActiveTutorial();
    return step == TutorialFlag::UpgradeLibraryCardFirst || step == TutorialFlag::DragLibraryCardIntoSlot;
}

bool LibraryPage::AllowsTap(std::size_t index) const {
    const TutorialFlag step = GameEnv::ActiveTutorial();
    if (step == TutorialFlag::UpgradeLibraryCardFirst)
        return _kinds.at(index) == TutorialTapCardKind;
    return step != TutorialFlag::DragLibraryCardIntoSlot;
}

bool LibraryPage::AllowsDrag(std::size_t index) const {
    const TutorialFlag step = GameEnv::ActiveTutorial();
    if (step == TutorialFlag::DragLibraryCardIntoSlot)
        return _kinds.at(index) == TutorialDragCardKind;
    return step != TutorialFlag::UpgradeLibraryCardFirst;
}

void LibraryPage::SyncTutorial(bool dialogClosing) {
    const bool guided = IsLibraryStep();
    RefreshHeader();
    RefreshNote();
    _heroAvatarButton->SetInteractable(!guided);
    if (guided)
        for (const Ref<PushButton>& preset : _presetButtons)
            preset->SetInteractable(false);
    for (const Ref<SortingMenuItem>& item : _sortMenu->SortingMenuItems())
        if (item && item->Button())
            item->Button()->SetInteractable(!guided);
    // The pointed card stays where the hand shows it.
    if (ScrollView* scroll = CardsScroll())
        scroll->Draggable = !guided;
    if (!guided || !GameEnv::IsTutorial() || (!dialogClosing && Dialogs::FindDialog<LibraryCardDialog>()))
        return;
    const auto cell = [this](const char* kind) -> Node* {
        const auto found = std::find(_kinds.begin(), _kinds.end(), kind);
        return found == _kinds.end() ? nullptr : _cardNodes.at(static_cast<std::size_t>(found - _kinds.begin())).Get();
    };
    TutorialPanel* tutorial = GameEnv::TutorialPanel();
    if (!tutorial)
        return;
    if (GameEnv::ActiveTutorial() == TutorialFlag::UpgradeLibraryCardFirst) {
        if (Node* card = cell(TutorialTapCardKind))
            TapAt(*card);
        return;
    }
    if (Node* card = cell(TutorialDragCardKind)) {
        const Vec3 from = tutorial->LocalPointOf(*card);
        const Vec3 to = tutorial->LocalPointOf(*_slotNodes.front());
        tutorial->ShowScrollScreenPosition(TutorialTapStyle::SoftSquare, from, to, (from + to) * 0.5f, 0, 0, card);
    }
}

void LibraryPage::RefreshSort() {
    std::vector<std::string> types(std::begin(LibraryCardSortingTypes::All), std::end(LibraryCardSortingTypes::All));
    _sortMenu->Assign(types, std::string(LibrarySortTypeOrDefault(GameEnv::UserEnv().LibraryCardSortingType)), false);
}

void LibraryPage::OnSortPicked(SortingMenuItem& item) {
    UserEnv& user = GameEnv::UserEnv();
    GameEnv::SendFactToStat("LibraryMed", "ChangeCardSort",
                            {{"old", user.LibraryCardSortingType}, {"new", item.SortingType()}});
    // Kept with the next save, as the rest of the player's choices.
    user.LibraryCardSortingType = item.SortingType();
    RefreshSort();
    ShowHero(_heroKind);
    if (ScrollView* scroll = CardsScroll())
        scroll->SetHorizontalPosition(0);
}

void LibraryPage::ShowHero(std::string heroKind) {
    _heroKind = std::move(heroKind);
    // Another hero's deck ends the wait for a slot.
    _choosing.reset();
    _selectionShade->SetActive(false);
    _cancelSelection->GetNode().SetActive(false);
    HighlightSlots(std::nullopt);
    BuildKinds();
    // The cells stay; each takes the card now in its place.
    for (std::size_t i = 0; i < _kinds.size() && i < _cardNodes.size(); ++i)
        _cardNodes[i]->SetName("Card_" + _kinds[i]);
    _groupTitles.front()->SetText(Lang::GetString(_heroKind));
    LayOutGroups();
    Refresh();
}

void LibraryPage::OnVariance(int code, const std::any& data) {
    if (code == OpenHeroSelectionVariance) {
        GameEnv::ShowHeroSelectionDialog([this](int answer, const std::any& kind) {
            if (answer == HeroSelectionDialog::HeroVariance)
                OnVariance(HeroChosenVariance, kind);
        });
        return;
    }
    if (code != HeroChosenVariance)
        return;
    const auto* kind = std::any_cast<std::string>(&data);
    if (!kind || !GameEnv::BarracksEnv().Heroes.contains(*kind))
        return;
    SoundManager::PlayOneShotIfStarted("Sounds/UI/Click");
    ShowHero(*kind);
    // The choice stood over the library; it goes, and whatever else was above it.
    Dialogs::CloseUpDialogs(*this);
}

void LibraryPage::ChangeHero(int delta) {
    const std::vector<std::string> heroes = HeroOrder();
    const auto at = std::find(heroes.begin(), heroes.end(), _heroKind) - heroes.begin() + delta;
    if (at < 0 || at >= static_cast<std::ptrdiff_t>(heroes.size()))
        return;
    SoundManager::PlayOneShotIfStarted("Sounds/UI/Click");
    ShowHero(heroes[static_cast<std::size_t>(at)]);
}

void LibraryPage::RefreshHeader() {
    const std::vector<std::string> heroes = HeroOrder();
    const auto at = std::find(heroes.begin(), heroes.end(), _heroKind) - heroes.begin();
    // The first upgrade is of the shown hero's card: the hero stays until it is done.
    const bool firstUpgrade = GameEnv::ActiveTutorial() == TutorialFlag::UpgradeLibraryCardFirst;
    _prevHero->SetInteractable(at > 0 && !firstUpgrade);
    _nextHero->SetInteractable(at + 1 < static_cast<std::ptrdiff_t>(heroes.size()) && !firstUpgrade);
    _heroName->SetText(Lang::GetString(_heroKind));
    const std::string avatar = fmt::format("UI/Avatars1/{}.png", _heroKind);
    if (Catalogue::Exists<Sprite>(avatar))
        _heroAvatar->SetSpriteByKey(avatar);
    const UserEnv& user = GameEnv::UserEnv();
    UIUtils::RefreshInfoButton(*_infoButton, _infoBadge.Get(), References::LibraryInfoButtonReq,
                               user.LibraryInfoViewedVersion(), References::LibraryInfoVersion);
    const int preset = _heroKind.empty() ? -1 : user.GetPresetIndex(CardsPresetType::Library, _heroKind);
    for (std::size_t i = 0; i < _presetButtons.size(); ++i) {
        _presetButtons[i]->SetInteractable(!_heroKind.empty());
        _presetButtons[i]->GetNode().SetLocalScale(static_cast<int>(i) == preset ? 1.15f : 1.0f);
        if (Image* frame = _presetButtons[i]->GetNode().Get<Image>())
            frame->SetColor(static_cast<int>(i) == preset ? theme::Gold : Color::White());
    }
}

void LibraryPage::OnPresetPressed(int index) {
    if (_heroKind.empty())
        return;
    GameEnv::UserEnv().SetPresetIndex(CardsPresetType::Library, _heroKind, index);
    GameEnv::Saves().Save(SaveProgress::None);
    Refresh();
}

void LibraryPage::OnInfoPressed() {
    GameEnv::UserEnv().ChangeLibraryInfoViewedVersion(References::LibraryInfoVersion);
    RefreshHeader();
    GameEnv::ShowCardInfoDialog(true);
}

void LibraryPage::Refresh() {
    RefreshHeader();
    const std::string hero = HeroKind();
    const LibraryRules rules = Rules();
    for (int i = 0; i < References::LIBRARY_SLOTS_COUNT; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const std::string kind = hero.empty() ? std::string() : GameEnv::UserEnv().GetSelectedSpell(hero, i);
        const bool locked = hero.empty() || rules.IsSlotLocked(hero, i + 1);
        bool ready = false;
        if (!kind.empty() && Conf::GetCombatPlayerSpell(kind, 1)) {
            const LibraryCardData card = CardOf(hero, kind);
            _slotFaces[at]->GetNode().SetActive(true);
            _slotFaces[at]->Assign(FaceOf(card), false);
            // A slot is read as the grid's cards are: the card's text is in its dialog.
            _slotFaces[at]->ShowText(false);
            PlaceUpgradeMark(_slotMarks[at]->GetNode(), *_slotFaces[at]);
            // Dimmed, a shut slot reads as shut with its lock kept small and clear of the card's numbers.
            _slotFaces[at]->ApplyDisabledEffect(locked);
            ready = card.IsShowUpgradeIcon();
        } else {
            _slotFaces[at]->GetNode().SetActive(false);
        }
        // A card in the deck tells of its next level too, but not from a slot that is shut.
        _slotMarks[at]->GetNode().SetActive(ready && !locked);
        _slotNews[at]->SetActive(ready && !locked && !Contains(_seenMarks, kind));
        _slotLocks[at]->GetNode().SetActive(locked);
        _slotNodes[at]->Get<HintComponent>()->IsHintEnabled = locked;
    }
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < _kinds.size(); ++i) {
        const LibraryCardData card = CardOf(hero, _kinds[i]);
        _cardFaces[i]->Assign(FaceOf(card), false);
        // The shard bar covers the foot of a card in the grid: its text is read in its dialog.
        _cardFaces[i]->ShowText(false);
        _cardFaces[i]->ApplyDisabledEffect(!card.IsUnlocked());
        const bool ready = card.IsShowUpgradeIcon();
        _cardLocks[i]->GetNode().SetActive(!card.IsUnlocked());
        _cardMarks[i]->GetNode().SetActive(ready);
        _cardNotInDeck[i]->SetActive(card.SpellData && !card.SpellData->Selectable);
        StackMarks(i);
        _cardNews[i]->SetActive(ready && !Contains(_seenMarks, _kinds[i]));
        if (ready)
            seen.push_back(_kinds[i]);
        ShowProgress(i, card);
        KeepNameOverBar(i);
    }
    // Seen once listed; the page keeps the list it was built with, so the marks stay until the cards are listed again.
    // A card that gets its shards while the page is open is seen at the next listing, and keeps its mark through it.
    if (std::exchange(_marksToSee, false) && !seen.empty())
        GameEnv::UserEnv().SpellNotificationWasSeen(seen);
    RefreshNote();
}

void LibraryPage::RefreshNote() {
    // While the tutorial waits for the drag no card answers a tap, so the line tells how the card goes in.
    const bool dragStep = GameEnv::ActiveTutorial() == TutorialFlag::DragLibraryCardIntoSlot;
    _note->SetText(Lang::GetString(_choosing ? "lb_choose_slot" : dragStep ? "lb_drag_hint" : "lb_library_hint"));
}

void LibraryPage::StackMarks(std::size_t index) {
    // Down the card's right edge: the lock, then the note that it never goes into a deck. The upgrade mark stands on
    // the art, clear of the level in that corner.
    Node& lock = _cardLocks[index]->GetNode();
    Node& notInDeck = *_cardNotInDeck[index];
    float lowest = NotifIconPosY - NotifIconOffsetY;
    if (lock.IsActive())
        lowest = lock.AnchoredPosition().y;
    if (notInDeck.IsActive())
        notInDeck.SetAnchoredPosition({0, lowest + NotifIconOffsetY});
}

void LibraryPage::KeepNameOverBar(std::size_t index) {
    SpellCardBase& face = *_cardFaces.at(index);
    const float scale = face.GetNode().LocalScale().x;
    face.SetFootRoom(_cardBarPanels.at(index)->IsActive() && scale > 0 ? (ShardBarInset + ShardBarHeight) / scale : 0);
    PlaceUpgradeMark(_cardMarks.at(index)->GetNode(), face);
}

void LibraryPage::PlaceUpgradeMark(Node& mark, const SpellCardBase& face) {
    // The face is centred in its cell, which is as tall as the face drawn at its scale.
    const float bottom = face.ParamsTop() * face.GetNode().LocalScale().y - 1;
    const float size = std::clamp(bottom - ArtMarkTop, LeastArtMark, ArtMarkSize);
    mark.SetSize(Vec2(size));
    mark.SetAnchoredPosition({0, -std::min(ArtMarkTop, bottom - size)});
}

void LibraryPage::ShowProgress(std::size_t index, const LibraryCardData& card) {
    Node& panel = *_cardBarPanels.at(index);
    panel.SetActive(card.ShardRequirement > 0);
    if (card.ShardRequirement <= 0)
        return;
    const float progress =
        std::clamp(static_cast<float>(card.ShardCount) / static_cast<float>(card.ShardRequirement), 0.0f, 1.0f);
    const bool full = progress >= 1;
    Image& fill = *_cardBars.at(index);
    fill.SetFillAmount(progress);
    fill.SetColor(full ? theme::Gold : theme::Green);
    TextLabel& label = *_cardShards.at(index);
    label.SetText(fmt::format("{}/{}", card.ShardCount, card.ShardRequirement));
    label.SetColor(full ? theme::Gold : theme::Cream);
    _cardShardIcons.at(index)->SetColor(full ? theme::Gold : Color::White());
}

} // namespace vm::game

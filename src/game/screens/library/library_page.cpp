#include "game/screens/library/library_page.h"

#include "base/collections.h"
#include "base/frame_loop.h"
#include "base/log.h"
#include "base/task.h"
#include "base/text.h"
#include "engine/assets/catalogue.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "game/combat/cards/spell_card_base.h"
#include "game/content/text_sprite_manager.h"
#include "game/menu/main_menu_button.h"
#include "game/menu/main_menu_panel.h"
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
#include "rules/combat/units/combat_hero.h"
#include "rules/config/conf.h"
#include "rules/config/references.h"
#include "rules/model/barracks_env.h"
#include "rules/model/blessing_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"
#include "rules/util/lang_helper.h"

#include <fmt/format.h>

#include <limits>

namespace vm::game {

using namespace ui;

namespace {

constexpr int Columns = 4;
/// The cards take as many rows as the screen's height leaves room for, two at least.
constexpr int MinCardRows = 2;
constexpr int MaxCardRows = 6;
constexpr int PresetCount = 4;
constexpr Vec2 PresetSize{96, 96};
constexpr float SortWidth = 330;
/// Room over the cards for the titles of their groups, and the groups' backgrounds' margin.
constexpr float GroupTitleRoom = 56;
/// Room at the row's ends for the badges that stand out of the faces' corners.
constexpr float BadgeRoom = 18;
constexpr float GroupInset = 4;
/// Below a group's cards: the badges under their faces, short of the scroll bar.
constexpr float GroupFootRoom = 8;
constexpr std::array GroupTitles{"lb_cards_available", "lb_cards_later", "lb_cards_other"};
/// The card faces are drawn smaller than in a fight so that four fit across the page.
constexpr float CardScale = 0.8f;
/// On a tall screen the cards grow to fill their rows, up to the size they have in a fight.
constexpr float MostCardGrowth = 1 / CardScale;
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

LibraryCardData CardOf(const std::string& hero, const std::string& kind) {
    return Rules().CreateLibraryCardData(kind, LibraryCardsMode::ForHero(hero));
}

/// Canvas units to the right of a control at which the hand taps it.
constexpr float HandShift = 50;

void TapAt(const Node& target) {
    TutorialPanel* tutorial = GameEnv::TutorialPanel();
    if (!tutorial || !GameEnv::IsTutorial())
        return;
    tutorial->ShowTapScreenOn(TutorialTapStyle::SoftSquare, target, HandShift);
}

/// The barracks' heroes in their stored order, locked ones too.
std::vector<std::string> HeroOrder() {
    std::vector<std::string> kinds;
    for (const auto& [kind, hero] : GameEnv::BarracksEnv().Heroes)
        kinds.push_back(kind);
    return kinds;
}

/// The hero whose library is open, for the card dialog that stands over it.
std::string OpenHero() {
    if (const LibraryPage* page = Dialogs::FindDialog<LibraryPage>())
        return page->ShownHeroKind();
    return ShownHero();
}

LibraryCardData CardOf(const std::string& kind) {
    return CardOf(OpenHero(), kind);
}

/// The hero as a fighter, whose stats the cards' texts are worked out from. Made once a frame for all the cards, and
/// dropped with the library.
struct CasterCache {
    std::string kind;
    std::int64_t frame = -1;
    std::shared_ptr<const CombatHero> caster;
};

CasterCache& Casters() {
    static CasterCache cache;
    return cache;
}

std::shared_ptr<const CombatHero> CasterOf(const std::string& heroKind) {
    CasterCache& cache = Casters();
    if (cache.kind != heroKind || cache.frame != FrameLoop::FrameCount() || !cache.caster) {
        cache.kind = heroKind;
        cache.frame = FrameLoop::FrameCount();
        const HeroPtr* hero = GameEnv::BarracksEnv().Heroes.Find(heroKind);
        cache.caster = hero && *hero
                           ? std::make_shared<CombatHero>(*hero, GameEnv::BlessingEnv().CampBlessing, 0, 0, false)
                           : nullptr;
    }
    return cache.caster;
}

/// The card as the hero would cast it, so that the text on its face and in its dialog carries the hero's numbers.
SpellCardData FaceOf(const LibraryCardData& card) {
    SpellCardData face;
    face.SpellData = card.SpellData;
    face.Caster = CasterOf(card.Caster.empty() ? OpenHero() : card.Caster);
    return face;
}

/// The mark of a card newly able to rise a level, over the middle of its top edge: the corners hold its cost and locks.
Element NewMark() {
    return Badge().Name("CardNew").At(anchor::Top, 0, 0).Hidden();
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

void LibraryPage::LayOutGroups() {
    if (!_cardsGrid)
        return;
    const int rows = FittingRows();
    const float growth = CardGrowth(rows);
    const Vec2 cell = CellSize * growth;
    for (const Ref<SpellCardBase>& face : _cardFaces)
        face->GetNode().SetLocalScale(CardScale * growth);
    for (const Ref<Node>& bar : _cardBarPanels)
        bar->SetSize({cell.x - 2 * ShardBarInset, ShardBarHeight});
    for (const Ref<Image>& bar : _cardBars)
        bar->GetNode().SetSize({cell.x - 2 * ShardBarInset, ShardBarHeight});
    std::array<int, 3> start{};
    int columns = 0;
    for (std::size_t g = 0; g < _groupSizes.size(); ++g) {
        start[g] = columns;
        columns += (_groupSizes[g] + rows - 1) / rows;
    }
    columns = std::max(columns, 1);
    // Row by row, as the grid fills: each card at its group's column, gaps where a group's last column is short.
    std::vector<Node*> order(static_cast<std::size_t>(columns * rows), nullptr);
    std::size_t card = 0;
    for (std::size_t g = 0; g < _groupSizes.size(); ++g)
        for (int j = 0; j < _groupSizes[g] && card < _cardNodes.size(); ++j, ++card) {
            const int column = start[g] + j / rows;
            const int row = j % rows;
            order[static_cast<std::size_t>(row * columns + column)] = _cardNodes[card].Get();
        }
    std::size_t gap = 0;
    for (Node*& cell : order)
        if (!cell && gap < _gaps.size())
            cell = _gaps[gap++].Get();
    for (std::size_t i = gap; i < _gaps.size(); ++i)
        _gaps[i]->SetActive(false);
    for (std::size_t i = 0; i < gap; ++i)
        _gaps[i]->SetActive(true);
    int sibling = static_cast<int>(_groupBgs.size());
    for (Node* cell : order)
        if (cell)
            cell->SetSiblingIndex(sibling++);
    _cardsGrid->Get<GridLayout>()->Columns = columns;
    _cardsGrid->Get<GridLayout>()->CellSize = cell;
    Layout::MarkDirty(*_cardsGrid);
    Layout::Flush();
    // Each background spans its cards where the grid has put them, with the grid's spacing and padding, from the
    // grid's top, which holds the title, down past the cards' foot.
    const Rect grid = _cardsGrid->LocalRect();
    std::size_t first = 0;
    for (std::size_t g = 0; g < _groupBgs.size(); ++g) {
        Node& bg = *_groupBgs[g];
        const auto count = static_cast<std::size_t>(_groupSizes[g]);
        bg.SetActive(count > 0 && first + count <= _cardNodes.size());
        if (!bg.IsActive()) {
            first += count;
            continue;
        }
        Rect cards{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
                   {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
        for (std::size_t i = first; i < first + count; ++i) {
            const Node& cell = *_cardNodes[i];
            const Vec2 at(cell.LocalPosition());
            cards.min = glm::min(cards.min, at + cell.LocalRect().min);
            cards.max = glm::max(cards.max, at + cell.LocalRect().max);
        }
        first += count;
        bg.SetAnchors({0, 1}, {0, 1});
        bg.SetPivot({0, 1});
        bg.SetAnchoredPosition({cards.min.x - GroupInset - grid.min.x, 0});
        bg.SetSizeDelta({cards.Width() + 2 * GroupInset, grid.max.y - cards.min.y + GroupFootRoom});
    }
    PlaceGroupTitles();
}

float LibraryPage::RowsRoom() const {
    const ScrollView* scroll = CardsScroll();
    if (!scroll)
        return 0;
    Layout::Flush();
    const GridLayout& grid = *_cardsGrid->Get<GridLayout>();
    return (scroll->Viewport ? *scroll->Viewport : scroll->GetNode()).Size().y - grid.Padding.top - GroupFootRoom +
           grid.Spacing;
}

int LibraryPage::FittingRows() const {
    const float spacing = _cardsGrid ? _cardsGrid->Get<GridLayout>()->Spacing : 0;
    return std::clamp(static_cast<int>(RowsRoom() / (CellSize.y + spacing)), MinCardRows, MaxCardRows);
}

float LibraryPage::CardGrowth(int rows) const {
    const float spacing = _cardsGrid ? _cardsGrid->Get<GridLayout>()->Spacing : 0;
    // A height too short for a row more would stand empty under the cards.
    const float row = RowsRoom() / static_cast<float>(rows) - spacing;
    return std::clamp(row / CellSize.y, 1.0f, MostCardGrowth);
}

ScrollView* LibraryPage::CardsScroll() const {
    for (Node* node = _cardsGrid ? _cardsGrid->Parent() : nullptr; node; node = node->Parent())
        if (auto* scroll = node->Get<ScrollView>())
            return scroll;
    return nullptr;
}

void LibraryPage::PlaceGroupTitles() {
    const ScrollView* scroll = CardsScroll();
    if (!scroll)
        return;
    const Rect view = (scroll->Viewport ? *scroll->Viewport : scroll->GetNode()).WorldRect();
    for (std::size_t g = 0; g < _groupBgs.size() && g < _groupTitles.size(); ++g) {
        const Node& bg = *_groupBgs[g];
        Node& title = _groupTitles[g]->GetNode();
        if (!bg.IsActive())
            continue;
        const Rect edges = bg.WorldRect();
        // A group scrolled out of sight takes its title with it.
        const bool seen = edges.min.x < view.max.x && edges.max.x > view.min.x;
        title.SetActive(seen);
        if (!seen)
            continue;
        // Over the middle of the group's visible part, but never past the group's own ends.
        float x = (std::max(edges.min.x, view.min.x) + std::min(edges.max.x, view.max.x)) / 2;
        const float width = title.WorldRect().Width();
        const float margin = width / 2 + width * TitlePaddingFactor;
        if (edges.min.x > x - margin)
            x = edges.min.x + margin;
        else if (edges.max.x < x + margin)
            x = edges.max.x - margin;
        Vec3 at = title.Position();
        at.x = x;
        title.SetPosition(at);
    }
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
                   fmt::format("Slot{}", i + 1), _slotFaces[at], _slotLocks[at],
                   {BoxPanel(theme::Selection).Bind(_slotTints).Stretch(-4).Name("SlotTint").PassThrough().Hidden(),
                    Icon(theme::art::ArrowUp, theme::IconSmall)
                        .Name("UpgradeMark")
                        // A shut slot shows no mark, so the mark has the lock's corner to itself.
                        .At(anchor::TopRight, 0, NotifIconPosY)
                        .Hidden()
                        .Bind(_slotMarks),
                    NewMark().Bind(_slotNews)})
            .OnClick([this, i] { OnSlotTapped(i + 1); })
            .With<HintComponent>()
            .Bind(_slotNodes);
    });
    // Two rows that scroll sideways, each group filling its own columns; LayOutGroups puts the cells in place.
    Elements cells;
    for (std::size_t g = 0; g < GroupTitles.size(); ++g)
        cells.push_back(BoxPanel(theme::Well, {Label(GroupTitles[g], theme::Caption)
                                                   .NoWrap()
                                                   .At(anchor::Top, 0, -8)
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
            Icon(theme::art::ArrowUp, theme::IconSmall)
                .Name("UpgradeMark")
                .At(anchor::TopRight, 0, 0)
                .Hidden()
                .Bind(_cardMarks[i]),
            Icon(theme::art::Close, theme::IconSmall)
                .Name("NotInDeckMark")
                .At(anchor::TopRight, 0, 0)
                .Hidden()
                .Bind(_cardNotInDeck),
            NewMark().Bind(_cardNews),
        };
        cells.push_back(CardCell("Card_" + _kinds[i], _cardFaces[i], _cardLocks[i], std::move(extra))
                            .OnClick([this, i] { OnCardTapped(i); })
                            .With<LibraryCardInput>()
                            .Do([i](LibraryCardInput& input) { input.Index = i; })
                            .Bind(_cardNodes));
    }
    Elements presets;
    for (int i = 0; i < PresetCount; ++i)
        presets.push_back(Button(std::to_string(i + 1), theme::Quiet)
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
             Literal("", theme::Heading).Name("LibraryHero").Bind(_heroName).FillWidth(),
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
    Casters() = {};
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
        tutorial->ShowScrollScreenPosition(TutorialTapStyle::SoftSquare, from, to, (from + to) * 0.5f, 0, 0);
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
            ready = card.IsShowUpgradeIcon();
        } else {
            _slotFaces[at]->GetNode().SetActive(false);
        }
        // A card in the deck tells of its next level too, but not from a slot that is shut.
        _slotMarks[at]->GetNode().SetActive(ready && !locked);
        _slotNews[at]->SetActive(ready && !Contains(_seenMarks, kind));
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
    }
    // Seen once listed; the page keeps the list it was built with, so the marks stay until the cards are listed again.
    // A card that gets its shards while the page is open is seen at the next listing, and keeps its mark through it.
    if (std::exchange(_marksToSee, false) && !seen.empty())
        GameEnv::UserEnv().SpellNotificationWasSeen(seen);
    _note->SetText(_choosing ? Lang::GetString("lb_choose_slot") : Lang::GetString("lb_library_hint"));
}

void LibraryPage::StackMarks(std::size_t index) {
    // Down the card's right edge: the lock, then the upgrade mark, then the note that it never goes into a deck.
    Node& lock = _cardLocks[index]->GetNode();
    Node& upgrade = _cardMarks[index]->GetNode();
    Node& notInDeck = *_cardNotInDeck[index];
    float lowest = NotifIconPosY - NotifIconOffsetY;
    if (lock.IsActive())
        lowest = lock.AnchoredPosition().y;
    if (upgrade.IsActive()) {
        upgrade.SetAnchoredPosition({0, lowest + NotifIconOffsetY});
        lowest = upgrade.AnchoredPosition().y;
    }
    if (notInDeck.IsActive())
        notInDeck.SetAnchoredPosition({0, lowest + NotifIconOffsetY});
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

void LibraryPage::ChooseSlotFor(std::string kind) {
    const TRarity rarity = CardOf(_heroKind, kind).Rarity();
    _choosing = std::move(kind);
    SetSelectionMode(rarity);
}

void LibraryPage::SetSelectionMode(std::optional<TRarity> rarity) {
    if (!rarity)
        _choosing.reset();
    _selectionShade->SetActive(rarity.has_value());
    _cancelSelection->GetNode().SetActive(rarity.has_value());
    HighlightSlots(rarity);
    Refresh();
}

std::string LibraryPage::SlotLockText(int number) const {
    if (!GameEnv::BarracksEnv().IsUnlockedHero(_heroKind))
        return Lang::GetString("lb_closed_hero");
    const std::optional<VORequirement> requirement = LibraryRules::CheckSlotRequirement(number);
    if (!requirement)
        return {};
    return ReplaceAll(Lang::GetString("lock_cards_info"), "__NAME__", LangHelper::GetRequirement(*requirement, true));
}

void LibraryPage::OnCardTapped(std::size_t index) {
    if (!AllowsTap(index))
        return;
    _choosing.reset();
    Refresh();
    SoundManager::PlayOneShotIfStarted("Sounds/UI/Open");
    LibraryCardDialog::Open(_kinds.at(index));
}

void LibraryPage::OnSlotTapped(int number) {
    const std::string hero = HeroKind();
    if (hero.empty())
        return;
    if (Rules().IsSlotLocked(hero, number)) {
        // A shut slot says why it is shut, whether a card waits for it or not; a waiting card keeps waiting.
        Log::Info("stop, not avail on sel sl, num {}", number);
        Dialogs::ShowAlert(SlotLockText(number));
        return;
    }
    if (!_choosing) {
        const std::string kind = GameEnv::UserEnv().GetSelectedSpell(hero, number - 1);
        if (!kind.empty() && Conf::GetCombatPlayerSpell(kind, 1) && !IsLibraryStep())
            LibraryCardDialog::Open(kind);
        return;
    }
    LibraryRules rules = Rules();
    const LibraryCardData card = CardOf(hero, *_choosing);
    const DeckRefusal refusal = rules.PutInSlot(hero, card, number);
    if (refusal == DeckRefusal::None)
        SoundManager::PlayOneShotIfStarted("Sounds/UI/Unlock");
    if (refusal != DeckRefusal::None) {
        const int standing = GameEnv::UserEnv().GetSelectedSpellIndex(hero, card.Kind());
        Dialogs::ShowAlert(
            Lang::getReplaceString(LibraryRefusalKey(refusal), "__VALUE__", std::to_string(standing + 1)));
        return;
    }
    GameEnv::Saves().Save(SaveProgress::None);
    SetSelectionMode(std::nullopt);
}

void LibraryPage::OnCardDraggedIntoSlot(const std::string& kind, int number) {
    // A drop is a tap on the slot with the card waiting, for that moment only.
    _choosing = kind;
    OnSlotTapped(number);
    const bool placed = !_choosing;
    _choosing.reset();
    Refresh();
    if (placed && GameEnv::ActiveTutorial() == TutorialFlag::DragLibraryCardIntoSlot) {
        GameEnv::CompleteTutorialFlag(TutorialFlag::DragLibraryCardIntoSlot);
        GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::DragCardFirst);
        // Back to the castle next, where the following step waits.
        MainMenuPanel* menu = MainMenuPanel::Instance();
        MainMenuButton* castle = menu ? menu->MainCastleButton() : nullptr;
        if (TutorialPanel* tutorial = GameEnv::TutorialPanel(); tutorial && castle) {
            tutorial->GetNode().SetActive(true);
            tutorial->ShowTapScreenOn(TutorialTapStyle::SoftSquare, castle->GetNode(), HandShift);
            _castleHand = true;
        }
    }
}

void LibraryPage::ShowDraggedCard(const std::string* kind, Vec2 screenPoint) {
    if (!kind) {
        _draggedCard->SetActive(false);
        HighlightSlots(std::nullopt);
        return;
    }
    const LibraryCardData card = CardOf(_heroKind, *kind);
    if (!_draggedCard->IsActive()) {
        _draggedFace->Assign(FaceOf(card), false);
        _draggedCard->SetActive(true);
        HighlightSlots(card.Rarity());
    }
    _draggedCard->SetPosition(Vec3(screenPoint, 0));
}

void LibraryPage::HighlightSlots(std::optional<TRarity> rarity) {
    const LibraryRules rules = Rules();
    for (int i = 0; i < References::LIBRARY_SLOTS_COUNT; ++i) {
        Node& slot = *_slotNodes.at(static_cast<std::size_t>(i));
        const bool fits = !rarity || (!rules.IsSlotLocked(_heroKind, i + 1) &&
                                      UserEnv::IsOkRarity(LibraryRules::GetSlotRarity(i), *rarity));
        if (auto* group = slot.Get<CanvasGroup>())
            group->Alpha = fits ? 1.0f : 0.2f;
        else
            slot.Add<CanvasGroup>().Alpha = fits ? 1.0f : 0.2f;
        // Every open slot lights in the colour of the rarity it takes, also one too low for the card.
        Image& tint = *_slotTints.at(static_cast<std::size_t>(i));
        const bool lit = rarity && !rules.IsSlotLocked(_heroKind, i + 1);
        tint.GetNode().SetActive(lit);
        if (lit)
            tint.SetColor(Conf::UISettings.GetLibrarySlotHighlightingColor(LibraryRules::GetSlotRarity(i)));
    }
}

void LibraryPage::ShowLockHint(std::size_t index) {
    const std::string text = CardOf(_heroKind, _kinds.at(index)).GetRequirementStr();
    HintPanel* hint = HintPanel::Instance();
    if (!hint || text.empty() || index >= _cardNodes.size())
        return;
    hint->Show({}, text, HintYAnchor::Bottom, 0, HintTarget{Ref<Node>(*_cardNodes[index]), 0.57f});
}

void LibraryPage::HideHint() {
    if (HintPanel* hint = HintPanel::Instance())
        hint->Hide();
}

// A card's input.

LibraryPage* LibraryCardInput::Page() const {
    for (Node* node = GetNode().Parent(); node; node = node->Parent())
        if (auto* page = node->Get<LibraryPage>())
            return page;
    return nullptr;
}

ScrollView* LibraryCardInput::Scroller() const {
    for (Node* node = GetNode().Parent(); node; node = node->Parent())
        if (auto* scroll = node->Get<ScrollView>())
            return scroll;
    return nullptr;
}

void LibraryCardInput::OnPointerDown(PointerEvent& event) {
    StopWait();
    // During the library's tutorial a hold explains nothing.
    if (LibraryPage::IsLibraryStep())
        return;
    _wait = WaitForLongPress(Ref<PointerEvent>(&event));
}

Task<> LibraryCardInput::WaitForLongPress(Ref<PointerEvent> press) {
    co_await DelayReal(LongPressSeconds);
    LibraryPage* page = Page();
    if (!page || CardOf(page->ShownHeroKind(), page->CardKind(Index)).GetRequirementStr().empty())
        co_return;
    // Held this long, it explains and does not open.
    if (press)
        press->eligibleForClick = false;
    page->ShowLockHint(Index);
}

void LibraryCardInput::OnPointerUp(PointerEvent&) {
    StopWait();
    if (LibraryPage* page = Page())
        page->HideHint();
}

void LibraryCardInput::StopWait() {
    if (const auto wait = std::exchange(_wait, std::nullopt); wait && !wait->IsDone())
        wait->Cancel();
}

void LibraryCardInput::OnBeginDrag(PointerEvent& event) {
    event.eligibleForClick = false;
    StopWait();
    _picked = false;
    _scrolling = false;
    if (LibraryPage* page = Page())
        page->HideHint();
}

void LibraryCardInput::OnDrag(PointerEvent& event) {
    LibraryPage* page = Page();
    if (!page)
        return;
    if (_picked) {
        page->ShowDraggedCard(&page->CardKind(Index), event.position);
        return;
    }
    if (!_scrolling) {
        const LibraryCardData card = CardOf(page->ShownHeroKind(), page->CardKind(Index));
        const bool canPick =
            card.IsUnlocked() && card.SpellData && card.SpellData->Selectable && page->AllowsDrag(Index);
        const float rise = event.position.y - event.pressPosition.y;
        const float side = std::abs(event.position.x - event.pressPosition.x);
        if (canPick && rise >= PickUpRise) {
            _picked = true;
            page->ShowDraggedCard(&page->CardKind(Index), event.position);
            return;
        }
        // Until the finger clearly goes sideways, it may still be lifting the card.
        if (side < SideSlop || side < rise)
            return;
    }
    // Sideways, the cards move under the finger.
    ScrollView* scroll = Scroller();
    if (!scroll)
        return;
    if (!_scrolling) {
        _scrolling = true;
        scroll->OnBeginDrag(event);
    }
    scroll->OnDrag(event);
}

void LibraryCardInput::OnEndDrag(PointerEvent& event) {
    LibraryPage* page = Page();
    if (_scrolling)
        if (ScrollView* scroll = Scroller())
            scroll->OnEndDrag(event);
    if (!page || !_picked)
        return;
    _picked = false;
    page->ShowDraggedCard(nullptr, event.position);
    for (Node* node = event.hovered.Get(); node; node = node->Parent()) {
        const std::string& name = node->Name();
        if (name.size() == 5 && name.starts_with("Slot") && name[4] >= '1' && name[4] <= '8') {
            page->OnCardDraggedIntoSlot(page->CardKind(Index), name[4] - '0');
            return;
        }
    }
}

Element LibraryCardDialog::Build() {
    const auto priceLine = [](const char* kind, PriceLine& line, const std::string& name) {
        return Row({Icon(VOCost::GetCostPath(kind, true), theme::IconSmall),
                    Literal("", theme::Strong).Bind(line.text).Name(name + "Price").NoWrap(),
                    IconButton(theme::art::Plus, theme::IconSmall).Bind(line.shop).Name(name + "Shop")})
            .Gap(theme::GapSmall)
            .AlignMiddle()
            .Bind(line.panel)
            .Name(name + "PriceLine");
    };
    return DialogFrame("lb_card_title", {.close = &CloseBt, .title = &_name},
                       {View<SpellCardBase>().Bind(_face).Name("LibraryCardFace"),
                        Label(theme::Strong).Bind(_level).Name("CardLevel"),
                        Label(theme::Body).Bind(_desc).Name("CardDesc"),
                        Label(theme::Caption).Bind(_requirement).Name("CardRequirement"),
                        Column({Label(theme::Body).Bind(_price).Name("CardPrice"),
                                Row({priceLine(UpgradePrice1Kind, _dustLine, "Dust"),
                                     priceLine(UpgradePrice2Kind, _duraniumLine, "Duranium")})
                                    .Gap(theme::Gap)
                                    .AlignMiddle()})
                            .Gap(theme::GapSmall)
                            .Bind(_upgradePanel)
                            .Name("CardUpgradePanel"),
                        Row({Button("bt_lb_upgrade").Bind(_upgradeButton).Name("UpgradeCard"),
                             Button("bt_lb_select", theme::Secondary).Bind(_selectButton).Name("SelectCard")})})
        .Name("LibraryCardDialog");
}

LibraryCardDialog* LibraryCardDialog::Open(const std::string& kind) {
    const Prefab prefab("LibraryCardDialog",
                        [kind](Node& node) { View<LibraryCardDialog>(kind).blueprint.BuildInto(node); });
    LibraryCardDialog* dialog = Dialogs::ShowDialog<LibraryCardDialog>(prefab, nullptr, dialog_mode::Sub, true);
    if (dialog)
        dialog->OnClose = [close = std::move(dialog->OnClose)] {
            if (close)
                close();
            SoundManager::PlayGeneralIfStarted(GeneralSound::CloseDialog);
            if (LibraryPage* page = Dialogs::FindDialog<LibraryPage>())
                page->SyncTutorial(true);
        };
    return dialog;
}

void LibraryCardDialog::OnCreated() {
    _upgradeButton->Clicked.Add(this, [this] { OnUpgrade(); });
    _selectButton->Clicked.Add(this, [this] { OnSelect(); });
    for (const auto& [line, kind] : {std::pair{&_dustLine, UpgradePrice1Kind}, {&_duraniumLine, UpgradePrice2Kind}})
        line->shop->Clicked.Add(this, [kind] {
            if (Dialogs::ShopOpener() && MainMenuPanel::CheckShopAvailable())
                Dialogs::ShopOpener()(kind);
        });
    GameEnv::UserEnv().CostChanged.Add(this, [this](const std::string& kind, int, int) {
        if (kind == UpgradePrice1Kind || kind == UpgradePrice2Kind || kind == _kind)
            Refresh();
    });
    Refresh();
}

void LibraryCardDialog::Refresh() {
    const LibraryCardData card = CardOf(_kind);
    _face->Assign(FaceOf(card), false);
    _name->SetText(LangHelper::GetCardTitle(card.Kind(), card.Level(), false).Name);
    _level->SetText(fmt::format("{} {}", Lang::GetString("lb_card_level"), card.Level()));
    RefreshUpgradeLine(card);
    TextSpriteManager::AddSpritesToText(*_desc, Description(card));
    const std::string hero = OpenHero();
    const LibraryUpgradeCardData data = LibraryUpgradeCardData::CreateData(
        card, hero.empty() ? -1 : GameEnv::UserEnv().GetSelectedSpellIndex(hero, _kind));
    // An open card still tells what its next level waits for.
    const std::string requirement = data.GetRequirementStr();
    _requirement->SetText(requirement);
    _requirement->GetNode().SetActive(!requirement.empty());
    // A third free card is never taken, so a deck with two offers no choice of it.
    const bool canSelect = !hero.empty() && Rules().CanSelectFreeCard(hero, card);
    _selectButton->GetNode().SetActive(canSelect && card.IsUnlocked() && card.SpellData->Selectable &&
                                       !data.IsEquipped());
    const TutorialFlag step = GameEnv::ActiveTutorial();
    // A card whose rarity's first slot is still shut has nowhere to go.
    _selectButton->SetInteractable(step != TutorialFlag::UpgradeLibraryCardFirst && !data.IsLockedSlot());
    if (CloseBt)
        CloseBt->SetInteractable(step != TutorialFlag::UpgradeLibraryCardFirst);
    if (step == TutorialFlag::UpgradeLibraryCardFirst)
        TapAt(_upgradeButton->GetNode());
    else if (step == TutorialFlag::DragLibraryCardIntoSlot && CloseBt)
        TapAt(CloseBt->GetNode());
}

void LibraryCardDialog::RefreshUpgradeLine(const LibraryCardData& card) {
    // A card at its top level has no next price.
    const bool upgradable = card.IsUpgradableCard();
    _upgradePanel->SetActive(upgradable);
    _upgradeButton->GetNode().SetActive(upgradable);
    if (!upgradable)
        return;
    _price->SetText(fmt::format("{}: {}/{}", Lang::GetString("lb_shards"), card.ShardCount, card.ShardRequirement));
    _price->SetColor(card.ShardCount >= card.ShardRequirement ? theme::Cream : theme::Bad);
    // Shards and both metals must be there; what the level after needs does not matter yet.
    _upgradeButton->SetInteractable(card.CanAffordUpgrade());
    const bool shop = MainMenuPanel::CheckShopAvailable();
    for (const auto& [line, needed, held] :
         {std::tuple{&_dustLine, card.MagicDustRequirement, card.MagicDustCount},
          std::tuple{&_duraniumLine, card.DuraniumRequirement, card.DuraniumCount}}) {
        const bool shown = needed >= 1 && needed != LibraryCardData::NoPrice;
        line->panel->SetActive(shown);
        if (!shown)
            continue;
        line->text->SetText(std::to_string(needed));
        line->text->SetColor(held < needed ? theme::Bad : theme::Cream);
        // Only what is short can be bought.
        line->shop->GetNode().SetActive(held < needed);
        line->shop->SetInteractable(shop);
    }
}

TextSpriteData LibraryCardDialog::Description(const LibraryCardData& card) {
    TextSpriteData data;
    const LangHelper::CardTitle title = LangHelper::GetCardTitle(card.Kind(), card.Level(), false);
    std::string rest = FaceOf(card).CreateHint(card.UpgradeData);
    if (!card.SpellData->Selectable)
        rest += fmt::format("\n<color=#{}>{}</color>", theme::Bad.ToHex(), Lang::GetString("msg_non_selectable"));
    rest = Trim(rest);
    if (!title.ReusableLabel.empty()) {
        // The type's own icon closes its line.
        data.String = fmt::format("{}: {} ", Lang::GetString("lb_type"), ToLower(title.ReusableLabel));
        data.Sprites[static_cast<int>(data.String.size())] = "UI/CardCover/tepe_card_" + title.ReusableName;
        if (!rest.empty())
            data.String += "\n";
    }
    data.String += rest;
    return data;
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
    if (GameEnv::ActiveTutorial() == TutorialFlag::UpgradeLibraryCardFirst) {
        GameEnv::CompleteTutorialFlag(TutorialFlag::UpgradeLibraryCardFirst);
        GameEnv::UserEnv().TrySendStatisticsStageFlag(StatisticsStage::UpgradeCardFirst);
        GameEnv::SetActiveTutorial(TutorialFlag::DragLibraryCardIntoSlot);
    }
    SoundManager::PlayOneShotIfStarted("Sounds/UI/LevelUp");
    GameEnv::Saves().Save(SaveProgress::Secondary);
    const LibraryCardData upgraded = CardOf(_kind);
    GameEnv::SendFactToStat("LibraryUpgradeSpellDlg", "UpgradeSpell",
                            {{"kind", _kind}, {"newLevel", std::to_string(upgraded.Level())}});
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

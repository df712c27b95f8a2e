#include "game/combat/screen/board_combat.h"

#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/script/script_driver.h"
#include "game/combat/board/board_unit.h"
#include "game/combat/board/combat_board.h"
#include "game/combat/board/enemy_bar.h"
#include "game/combat/board/hexagonal_cell.h"
#include "game/combat/cards/card_cast.h"
#include "game/combat/cards/enemy_hint_panel.h"
#include "game/combat/screen/board_mediator.h"
#include "game/combat/screen/board_screen.h"
#include "game/combat/screen/board_ui.h"
#include "game/combat/screen/hud_panels.h"
#include "game/ui/dialogs.h"
#include "game/ui/hint_panel.h"
#include "rules/game_rules.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

namespace vm::game {

ui::Element BoardCombat::Build() {
    return ui::Box();
}

namespace {

/// For scripts: starts a level of the normal campaign from its start cell.
Task<> StartLevel(ScriptDriver::Arguments words) {
    if (!GameRules::Exists() || words.size() != 2)
        throw std::runtime_error("start_level MAP: the game has not started, or no map is named");
    GameRules::InitRegularBattle(std::stoi(words[1]), CombatDifficulty::Normal, false);
    co_return;
}

/// For scripts: the game is written, forgotten and read again, as when it is closed and opened. Whatever was written
/// must come back: a model that reads differently from what it wrote would lose progress.
Task<> Relaunch(ScriptDriver::Arguments) {
    if (!GameRules::Exists())
        throw std::runtime_error("relaunch: the game has not started");
    SaveManager& saves = GameRules::Saves();
    const std::vector<Bytes> before = saves.StorageBytes();
    // Compared as read, before the start of the game draws what is new today.
    std::vector<Bytes> after;
    const Connection read = saves.ModelsRead.Subscribe([&] { after = saves.StorageBytes(); });
    GameRules::RestartGame();
    for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i)
        if (before[i] != after[i]) {
            const std::string_view was = AsText(before[i]), is = AsText(after[i]);
            const auto differ = std::ranges::mismatch(was, is).in1 - was.begin();
            const auto from = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, differ - 60));
            throw std::runtime_error(fmt::format("relaunch: save record {} reads back differently: wrote \"{}\", "
                                                 "read \"{}\"",
                                                 i, was.substr(from, 160), is.substr(from, 160)));
        }
    co_return;
}

/// For scripts that try a card the first decks do not hold: puts that card into a slot of the current hero's deck, as
/// the library does when the card is dropped there. Slots count from 1; the slot must take the card's rarity.
Task<> DeckCard(ScriptDriver::Arguments words) {
    if (!GameRules::Exists() || words.size() != 3)
        throw std::runtime_error("deck_card SLOT KIND: the game has not started, or no slot and card are named");
    UserEnv& user = GameRules::UserEnv();
    user.SelectSpell(user.HeroKind, std::stoi(words[1]) - 1, words[2]);
    GameRules::Saves().Save(SaveProgress::None);
    co_return;
}

/// For scripts: fails unless the board's cell at X,Y shakes now, as a cell does that the hero cannot step onto; with
/// "no", fails if it does.
Task<> ExpectShaking(ScriptDriver::Arguments words) {
    const bool negated = words.size() == 3 && words[1] == "no";
    if (words.size() != (negated ? 3u : 2u))
        throw std::runtime_error("expect_shaking [no] X,Y: no cell is named");
    const std::string& place = words.back();
    const auto comma = place.find(',');
    if (comma == std::string::npos)
        throw std::runtime_error(fmt::format("expect_shaking: \"{}\" is not X,Y", place));
    const int x = std::stoi(place.substr(0, comma)), y = std::stoi(place.substr(comma + 1));
    const HexagonalCell* cell = nullptr;
    for (const CombatBoard* board : Scene::Root().GetAllInChildren<CombatBoard>())
        if (!cell)
            cell = board->GetCell(x, y);
    if (!cell)
        throw std::runtime_error(fmt::format("expect_shaking: the board shows no cell {}", place));
    if (cell->IsShaking() == negated)
        throw std::runtime_error(
            fmt::format("expect_shaking: cell {} {}", place, negated ? "shakes" : "does not shake"));
    co_return;
}

/// Where the figure of the foe at the place is what the camera shows, at that share of its height from its feet: the
/// spot of that height nearest its middle that no other figure stands before and no bar lies over.
std::optional<Vec2> SeenSpotOf(const CombatBoard& board, BoardUI& view, const BoardUnit& foe, float share) {
    const Camera* lens = Camera::Main();
    const std::optional<Rect> rect = lens ? foe.SeenRect(*lens) : std::nullopt;
    if (!rect)
        return std::nullopt;
    std::vector<const BoardUnit*> others{&board.PlayerUnit()};
    for (const Ref<BoardUnit>& unit : board.EnemyUnitsList())
        if (unit && unit.Get() != &foe)
            others.push_back(unit.Get());
    const float y = rect->min.y + rect->Size().y * share;
    for (float off = 0; off <= rect->Size().x / 2; off += 2)
        for (const float x : {rect->Center().x - off, rect->Center().x + off}) {
            const Vec2 point(x, y);
            const Ray ray = lens->ScreenPointToRay(point);
            const std::optional<float> own = foe.FigureHit(ray);
            if (!own)
                continue;
            const bool covered = std::ranges::any_of(view.EnemyBars().Bars(),
                                                     [&](const BoardEnemyBar* bar) {
                                                         return bar->GetNode().IsActiveInHierarchy() &&
                                                                bar->GetNode().WorldRect().Contains(point);
                                                     }) ||
                                 std::ranges::any_of(others, [&](const BoardUnit* other) {
                                     const std::optional<float> before = other->FigureHit(ray);
                                     return before && *before < *own;
                                 });
            if (!covered)
                return point;
        }
    return std::nullopt;
}

/// For scripts: "mark_figure PLACE SHARE" puts a mark named FigureMark where the figure of the foe at that place is
/// seen, at that share of its height from its feet, so that a drag can end on the figure as the player sees it.
Task<> MarkFigure(ScriptDriver::Arguments words) {
    if (words.size() != 3)
        throw std::runtime_error("mark_figure PLACE SHARE: no place and share are named");
    std::vector<BoardUI*> screens = Scene::Root().GetAllInChildren<BoardUI>(false);
    std::vector<CombatBoard*> boards = Scene::Root().GetAllInChildren<CombatBoard>(false);
    if (screens.empty() || boards.empty())
        throw std::runtime_error("mark_figure: no fight is shown");
    const std::optional<CombatUnitPosition> slot = TryParseEnum<CombatUnitPosition>(words[1]);
    const BoardUnit* foe = slot ? boards.front()->GetUnitByPosition(*slot) : nullptr;
    if (!foe || !foe->IsLoaded())
        throw std::runtime_error(fmt::format("mark_figure: no foe stands at {}", words[1]));
    const std::optional<Vec2> spot = SeenSpotOf(*boards.front(), *screens.front(), *foe, std::stof(words[2]));
    if (!spot)
        throw std::runtime_error(
            fmt::format("mark_figure: the foe at {} is not seen at {} of its height", words[1], words[2]));
    Node& view = screens.front()->GetNode();
    Node* mark = view.Find("FigureMark");
    if (!mark) {
        mark = &Node::Create("FigureMark", NodeRef(view));
        mark->SetAnchors(Vec2(0.5f), Vec2(0.5f));
        mark->SetSize(Vec2(2));
    }
    mark->SetAsLastSibling();
    mark->SetPosition(Vec3(*spot, 0));
    co_return;
}

/// A shown part of the fight's screen with a name to report it by.
struct FightPart {
    std::string name;
    Rect rect;
    /// The bar a word belongs to, which it may touch.
    std::string owner;
};

std::optional<FightPart> Shown(const Node* node, std::string name) {
    if (!node || !node->IsActiveInHierarchy())
        return std::nullopt;
    return FightPart{std::move(name), node->WorldRect()};
}

/// For scripts: fails when the fight's labels cover one another or what they tell of: two enemy bars, a bar and the
/// hint banner, a word under a foe and a bar, the enemy hint and the buttons at the top or the bar it tells of.
Task<> ExpectFightClear(ScriptDriver::Arguments) {
    std::vector<BoardUI*> screens = Scene::Root().GetAllInChildren<BoardUI>(false);
    if (screens.empty())
        throw std::runtime_error("expect_fight_clear: no fight is shown");
    BoardUI& view = *screens.front();
    std::vector<FightPart> bars, words;
    for (const BoardEnemyBar* bar : view.EnemyBars().Bars())
        if (auto part = Shown(&bar->GetNode(), bar->GetNode().Name()))
            bars.push_back(*part);
    if (const HintPanel* hint = HintPanel::Instance(); hint && hint->IsShown())
        if (auto part = Shown(&hint->Container(), "the hint"))
            words.push_back(*part);
    if (view.TargetMarks)
        for (const BoardEnemyBar* bar : view.EnemyBars().Bars())
            if (const Node* mark = view.TargetMarks->PassedMarkOf(bar->EnemyUnitIndex))
                if (auto part = Shown(mark->Find("Passed"), "the word under " + bar->GetNode().Name())) {
                    part->owner = bar->GetNode().Name();
                    words.push_back(*part);
                }
    std::string overlaps;
    const auto check = [&](const FightPart& a, const FightPart& b) {
        if (a.rect.Overlaps(b.rect))
            overlaps += fmt::format("{}\"{}\" covers \"{}\"", overlaps.empty() ? "" : "; ", a.name, b.name);
    };
    for (std::size_t i = 0; i < bars.size(); ++i) {
        for (std::size_t j = i + 1; j < bars.size(); ++j)
            check(bars[i], bars[j]);
        for (const FightPart& word : words)
            if (word.owner != bars[i].name)
                check(word, bars[i]);
    }
    if (view.EnemyHint && view.EnemyHint->CurrentTarget() >= 0)
        if (auto hint = Shown(view.EnemyHint->HintContent.Get(), "the enemy hint")) {
            for (PushButton* button : {view.PauseButton.Get(), view.ExitButton.Get(), view.DropButton.Get()})
                if (button)
                    if (auto part = Shown(&button->GetNode(), button->GetNode().Name()))
                        check(*hint, *part);
            if (const BoardEnemyBar* held = view.EnemyBars().GetEnemyPanel(view.EnemyHint->CurrentTarget()))
                if (auto part = Shown(&held->GetNode(), held->GetNode().Name()))
                    check(*hint, *part);
        }
    if (!overlaps.empty())
        throw std::runtime_error("expect_fight_clear: " + overlaps);
    co_return;
}

} // namespace

void BoardCombat::OnCreated() {
    ScriptDriver::AddCommand("start_level", StartLevel);
    ScriptDriver::AddCommand("relaunch", Relaunch);
    ScriptDriver::AddCommand("deck_card", DeckCard);
    ScriptDriver::AddCommand("expect_shaking", ExpectShaking);
    ScriptDriver::AddCommand("expect_fight_clear", ExpectFightClear);
    ScriptDriver::AddCommand("mark_figure", MarkFigure);
}

Task<> BoardCombat::ShowSection(int) {
    // A new run over an open screen (the first map again) starts on a new screen; the old one's work ends now, not when
    // its closing has played.
    StopReplay();
    // A reload while a replay runs must end it first, or the reloaded run would find an action still running.
    if (!_reload && SaveManager::HasInstance())
        _reload = SaveManager::Instance().ResetRequested.Subscribe([this] { StopReplay(); });
    // The board outlives each screen: it is built once and cleared when the section goes.
    static const Prefab prefab("BoardUI", [](Node& node) { ui::View<BoardUI>().blueprint.BuildInto(node); });
    ShowScreenOverBoard(GetNode(), _screen, _board, prefab,
                        [](const Ref<CombatBoard>& board) { return std::make_shared<BoardMediator>(board); });
    co_return;
}

void BoardCombat::HideSection() {
    StopReplay();
    HideScreenOverBoard(GetNode(), _screen, _board);
}

void BoardCombat::StopReplay() {
    if (BoardUI* screen = _screen.Get())
        if (auto mediator = std::dynamic_pointer_cast<BoardMediator>(screen->Mediator()))
            mediator->StopReplay();
}

BoardUI* BoardCombat::GetDialog() const {
    return _screen.Get();
}

void BoardCombat::OnBackClick() {
    // The shell hands the back key here while the fight is the section, outside tutorial steps.
    BoardUI* screen = _screen.Get();
    if (!screen || BaseDialog::List().empty() || BaseDialog::List().back().Get() != screen)
        return;
    // Back leaves the pause as its close button does; the rating's time-over asks for an answer of its own.
    if (screen->IsPauseShown()) {
        if (auto* pause = screen->PauseDialog ? screen->PauseDialog->Get<PauseDialog>() : nullptr)
            pause->ClosePressed();
        return;
    }
    if (screen->IsTimeOverShown())
        return;
    if (auto mediator = std::dynamic_pointer_cast<BoardMediator>(screen->Mediator()))
        mediator->OnPauseButton();
}

} // namespace vm::game

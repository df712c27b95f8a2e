/*
 * Runs the board of the dice event: a ring of reward cells, a pawn, a die and the buttons around
 * them. DiceEventBoardMediator reads the event's state into DiceEventBoardDialogData and hands it
 * to the dialog, which spreads it over the board, the labels and the buttons; button presses
 * travel back as numbers to OnVariance. A single roll is settled by EventService first and only
 * then played by PlayRoll, with the panel switched off so that Refresh leaves the board alone
 * meanwhile. The board's height must be set before Init, which places the cells once from it.
 */
#include "game/screens/events/dice_board_dialog.h"

#include "base/log.h"
#include "base/random.h"
#include "engine/scene/screen.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/screens/events/buy_dice_dialog.h"
#include "game/screens/events/dice_quests_dialog.h"
#include "game/screens/events/dice_shop_dialog.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/ui_button.h"
#include "game/ui/widgets/reward_prefab.h"
#include "kit/lang.h"
#include "rules/config/conf.h"
#include "rules/model/events/dice_event_env.h"
#include "rules/model/events/event_service.h"
#include "rules/model/user_env.h"
#include "rules/save/signal.h"
#include "rules/util/lang_helper.h"

#include <fmt/format.h>

#include <cmath>
#include <numbers>

namespace vm::game {

using namespace ui;

namespace {

constexpr float DieSize = 220;
/// The part of the screen that is not the board: title, timer, bonus line and the buttons under it.
constexpr float AroundBoard = 660;
/// What a tall phone keeps free above the board and under its line of laps.
constexpr float TallMargin = 80;

std::string FaceKey(int face) {
    return fmt::format("UI/Events/dice_{}", face);
}

std::string RewardsText(const std::vector<VOCost>& rewards) {
    std::vector<std::string> parts;
    for (const VOCost& reward : rewards)
        parts.push_back(reward.ToString());
    return fmt::format("{}", fmt::join(parts, ", "));
}

/// A button that hands its number to the dialog, with a badge in its corner.
Element BadgedButton(const char* key, const theme::Frame& frame, int variance, Ref<UIButton>& button, Ref<Node>& badge,
                     const char* name) {
    // The badge stands after the button so that it lies over its corner, and starts hidden until
    // the dialog's Assign decides about it.
    return Box({Button<UIButton>(key, frame).Set(&UIButton::Variance, variance).Bind(button).Stretch(),
                Box({Badge("!")}).Size(44, 44).CenterAt(anchor::TopRight, -14, -10).Bind(badge).Hidden()})
        .Size(310, theme::ButtonSize.y)
        .Name(name);
}

/// The laps finished, one step each, named so that the row of circles says what it counts.
Element BonusLine(Elements steps) {
    return Row({Label("dice_event_laps", theme::Caption).Name("LapsLabel").NoWrap(),
                Row(std::move(steps)).Gap(6).AlignMiddle()})
        .Gap(theme::Gap)
        .AlignMiddle()
        .Name("BonusLine");
}

} // namespace

// A cell.

Element DiceEventBoardElement::Build() {
    return Box({RewardPrefab::Template(DiceEventBoard::CellSize, theme::Outlined).Bind(m_Reward).At(anchor::Top)})
        .Size(DiceEventBoard::CellSize, DiceEventBoard::CellHeight);
}

// Keeps the reward as the rules give it. Assign scales from this copy each time, so a bonus
// applied on one refresh is not scaled again on the next.
void DiceEventBoardElement::Init(const std::optional<VOCost>& reward) {
    elementReward = reward;
    m_Reward->ShowNameOnTap();
    if (!reward)
        m_Reward->AssignNull();
}

void DiceEventBoardElement::Assign(bool isCurrent, int bonus) {
    // The pawn takes the reward's place on the current cell, and a cell without a reward stays
    // empty.
    m_Reward->GetNode().SetActive(!isCurrent && elementReward.has_value());
    if (elementReward)
        m_Reward->Assign(DiceEventEnv::ScaleDiceRewards(*elementReward, bonus), false, true);
}

// The board.

Element DiceEventBoard::Build() {
    // Cells and links go into the container, not beside the pawn, so the pawn stays the later
    // child and is drawn over them.
    return Box({Box().Stretch().Name("Container").Bind(m_Container), Icon("UI/Events/pawn", CellSize * 1.1f)
                                                                         .Name("PlayerPosition")
                                                                         .Bind(m_PlayerPosition)
                                                                         .At(anchor::Center)})
        .Size(Width, Height)
        .Name("DiceEventBoard");
}

// Works in two steps: it tries the splits of the cells between rows and sides for the roomiest
// one, shrinking the cells while none fits, and then lists the places round the ring and turns the
// list to start at the bottom. Places are measured from the board's centre.
DiceEventBoard::Layout DiceEventBoard::BoardLayout(int count, float height) {
    // A ring of places on a grid: rows of `across` along the top and the bottom, corners included, and `down` places
    // on each side between them. An odd count leaves the bottom row one cell short, spread over the same width, so
    // that the ring has no hole. A cell's count hangs below it, so the places stand further apart upright. A long
    // board shrinks its cells until they fit.
    const int odd = count % 2;
    // Half of the cells, rounded up, is the top row plus one side. For 21 cells odd is 1 and half
    // is 11; with 4 down each side the top row has 7 and the bottom 6, and 4 + 7 + 4 + 6 makes 21
    // again.
    const int half = (count + odd) / 2;
    Layout layout;
    int across = 2 + odd, down = half - across;
    // Each pass works out the best split at the present scale. The 4 added to a cell does not
    // shrink with it, so one correction need not be enough; after eight passes the last scale is
    // taken as it is.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const float cellW = CellSize * layout.cellScale + 4, cellH = CellHeight * layout.cellScale + 4;
        const float width = Width - cellW, high = height - cellH;
        float best = -1;
        // The last d leaves a at 2 + odd, so the divisor a - 1 - odd is never below 1.
        for (int d = 0; d <= half - 2 - odd; ++d) {
            const int a = half - d;
            // Spacing divided by cell size, along the bottom row and up the sides; the tighter
            // direction decides, and 1 means that the cells just touch.
            const float fit =
                std::min(width / static_cast<float>(a - 1 - odd) / cellW, high / static_cast<float>(d + 1) / cellH);
            if (fit > best) {
                best = fit;
                across = a;
                down = d;
            }
        }
        if (best >= 1)
            break;
        // If the best fit is 0.8 the scale is multiplied by 0.792; the extra hundredth makes it
        // likelier that the next pass reaches 1.
        layout.cellScale *= best * 0.99f;
    }
    const float width = Width - (CellSize * layout.cellScale + 4);
    const float span = height - (CellHeight * layout.cellScale + 4);
    const int bottomCells = across - odd;
    const float dx = width / static_cast<float>(across - 1);
    const float bottomDx = width / static_cast<float>(bottomCells - 1);
    const float dy = span / static_cast<float>(down + 1);
    const float left = -width / 2, bottom = -span / 2;
    // Clockwise from the lower left corner: up the left side, along the top, down the right side, back along the
    // bottom.
    std::vector<Vec2> ring;
    for (int i = 1; i <= down; ++i)
        ring.emplace_back(left, bottom + dy * static_cast<float>(i));
    for (int i = 0; i < across; ++i)
        ring.emplace_back(left + dx * static_cast<float>(i), -bottom);
    for (int i = down; i >= 1; --i)
        ring.emplace_back(-left, bottom + dy * static_cast<float>(i));
    for (int i = bottomCells - 1; i >= 0; --i)
        ring.emplace_back(left + bottomDx * static_cast<float>(i), bottom);
    // The lap starts just left of the middle of the bottom row and ends beside it, on its right.
    const int start = 2 * down + across + bottomCells / 2;
    // In the example of 21 cells start is 2 * 4 + 7 + 3 = 18, the third place from the left in a
    // bottom row of 6. The modulus carries the walk from place 20 on to 0, and it ends on 17, the
    // fourth.
    for (int i = 0; i < count; ++i)
        layout.positions.push_back(ring[static_cast<std::size_t>((start + i) % SizeOf(ring))]);
    return layout;
}

void DiceEventBoard::Init(const std::vector<const VODiceBoardElement*>& rows, int currentCell) {
    if (!elements.empty())
        Fail("Already initialized");
    // Uses the height kept by SetHeight, so a height set later would leave the cells where they
    // are.
    const Layout layout = BoardLayout(SizeOf(rows), height);
    positions = layout.positions;
    if (positions.size() != rows.size())
        Fail("DiceEventBoard board data count mismatch {} != {}", rows.size(), positions.size());
    Random& random = Random::ForViews();
    // One link for each pair of neighbours, none from the last cell back to the first, as a lap
    // ends there. Writing i + 1 on the left keeps an empty board from wrapping the unsigned size
    // below zero.
    for (std::size_t i = 0; i + 1 < positions.size(); ++i) {
        const Vec2 a = positions[i], b = positions[i + 1];
        // The direction to the next cell in degrees: straight up gives 90, to the left 180.
        const float angle = std::atan2(b.y - a.y, b.x - a.x) * 180 / std::numbers::pi_v<float>;
        const std::string key = fmt::format("UI/Events/event_element{}", random.Next(1, 6));
        Image& link = Icon(key, 36 * layout.cellScale)
                          .Rotate(angle)
                          .At(anchor::Center, (a.x + b.x) / 2, (a.y + b.y) / 2)
                          .Name("Link")
                          .Instantiate(m_Container);
        link.GetNode().SetAsFirstSibling();
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        DiceEventBoardElement& cell = View<DiceEventBoardElement>()
                                          .Name(fmt::format("Cell{}", i))
                                          .At(anchor::Center, positions[i].x, positions[i].y)
                                          .Instantiate(m_Container);
        cell.GetNode().SetLocalScale(layout.cellScale);
        cell.Init(rows[i]->Reward);
        elements.emplace_back(&cell);
    }
    m_PlayerPosition->SetLocalScale(layout.cellScale);
    ResetPlayerPosition(currentCell);
}

void DiceEventBoard::SetHeight(float value) {
    height = value;
    GetNode().SetSizeDelta(Vec2(Width, height));
}

void DiceEventBoard::Assign(int currentCell, int bonus) {
    for (std::size_t i = 0; i < elements.size(); ++i)
        elements[i]->Assign(static_cast<int>(i) == currentCell, bonus);
}

void DiceEventBoard::ResetPlayerPosition(int currentCell) {
    if (positions.empty())
        return;
    // A cell outside the board is brought to its nearest end, so the index below stays valid.
    playerPosition = std::clamp(currentCell, 0, SizeOf(positions) - 1);
    m_PlayerPosition->SetAnchoredPosition(positions[static_cast<std::size_t>(playerPosition)]);
}

// Builds the whole walk first and then plays it, half a second a step. playerPosition therefore
// already holds the target while the pawn is still on its way.
Task<> DiceEventBoard::PlayMoveAnim(int count) {
    Sequence walk = Tweens::NewSequence();
    for (int step = 0; step < count; ++step) {
        ++playerPosition;
        if (playerPosition >= SizeOf(positions)) {
            // The walk never wraps: from index 18 on a board of 21, a count of 5 gives moves to 19
            // and 20 and stops there. Going back to the first cell is left to ResetPlayerPosition.
            playerPosition = SizeOf(positions) - 1;
            break;
        }
        walk = walk.Append(
            Tweens::AnchoredMove(m_PlayerPosition, positions[static_cast<std::size_t>(playerPosition)], 0.5f));
    }
    co_await walk.SetOwner(this).Play();
}

// The roll button.

void RollDiceButton::SetHintVisible(bool visible) {
    hintVisible = visible;
    UpdateUI();
}

void RollDiceButton::SetInteractable(bool interactable) {
    isInteractable = interactable;
    UpdateUI();
}

void RollDiceButton::SetRollAllAvailable(int count) {
    // Only stored; the hint follows at the next SetInteractable, SetHintVisible or UpdateUI, so
    // set the count first.
    diceCount = count;
}

bool RollDiceButton::HintShown() const {
    return m_LabelGroup && m_LabelGroup->Alpha > 0;
}

void RollDiceButton::UpdateUI() {
    m_Button->SetInteractable(isInteractable);
    const bool show = isInteractable && diceCount >= 2 && CanSeeHint();
    // The label's alpha serves as the record of whether the hint is shown, so a call that finds it
    // as wanted starts no fade.
    const bool hidden = m_LabelGroup->Alpha <= 0;
    if (show && hidden) {
        m_LabelGroup->Alpha = 0;
        _fade.Kill();
        _fade = Tweens::Fade(m_LabelGroup, 1, 0.5f).SetOwner(this).Play();
    } else if (!show && !hidden) {
        m_LabelGroup->Alpha = 1;
        _fade.Kill();
        _fade = Tweens::Fade(m_LabelGroup, 0, 0.5f).SetOwner(this).Play();
    }
}

void RollDiceButton::OnPointerDown(PointerEvent& event) {
    if (!CanRollAll())
        return;
    // A wait left from an earlier press is cancelled, so two presses can't both end in a roll of
    // everything.
    StopWait();
    _wait = WaitForLongPress(Ref<PointerEvent>(&event));
    // Grows for exactly as long as the wait, so the button reaches full size as the long press
    // takes effect.
    _grow = Tweens::Scale(m_TweenTarget, 1.25f, m_WaitForLongPressDuration).SetOwner(this).Play();
}

void RollDiceButton::OnPointerUp(PointerEvent&) {
    StopWait();
}

void RollDiceButton::OnDisabled() {
    StopWait();
}

void RollDiceButton::StopWait() {
    // The exchange empties _wait before anything else, so a second call does nothing. A wait that
    // has ended is left alone, as WaitForLongPress has already put the size back.
    if (auto wait = std::exchange(_wait, std::nullopt); wait && !wait->IsDone()) {
        wait->Cancel();
        _grow.Kill();
        if (m_TweenTarget)
            m_TweenTarget->SetLocalScale(1);
    }
}

// Turns a held press into a roll of all dice. A release before the time is up cancels it through
// StopWait and remains an ordinary tap.
Task<> RollDiceButton::WaitForLongPress(Ref<PointerEvent> press) {
    co_await DelayReal(m_WaitForLongPressDuration);
    _grow.Kill();
    m_TweenTarget->SetLocalScale(1);
    // Asked again, as the dice or the panel may have changed while the finger was down.
    if (!CanRollAll())
        co_return;
    // Otherwise letting go would also count as a tap and start a single roll on top.
    if (press)
        press->eligibleForClick = false;
    m_Button->EmitVariance(dice_board_code::RollAll, {});
}

// The dialog.

Element DiceEventBoardDialog::Build() {
    Elements faces;
    // The faces lie on top of one another in one box, hidden until ShowFace picks one; face n is
    // at index n - 1.
    for (std::size_t i = 0; i < m_DiceImages.size(); ++i)
        faces.push_back(Icon(FaceKey(static_cast<int>(i) + 1), DieSize)
                            .Name(fmt::format("Face{}", i + 1))
                            .Bind(m_DiceImages[i])
                            .Hidden());
    Elements steps;
    for (std::size_t i = 0; i < m_BonusPanels.size(); ++i)
        steps.push_back(Icon("UI/Events/event_progress_line1", 64).Bind(m_BonusPanels[i]));

    const Element middle =
        Column({Box(std::move(faces)).Size(DieSize).Name("Dice").Bind(m_DiceTransform),
                Literal("", theme::Number).Bind(m_DiceCountText).Name("DiceCount").NoWrap(),
                Box({Button<UIButton>("bt_roll", theme::Primary)
                         .Set(&UIButton::Variance, dice_board_code::Roll)
                         .Name("RollButton")
                         .Width(360)
                         .With<RollDiceButton>()
                         .Bind(m_RollButton)
                         .Do([](RollDiceButton& roll) {
                             // RollDiceButton sits on the same node as the button it drives and
                             // scales that node as a whole.
                             roll.m_Button = roll.GetNode().Get<UIButton>();
                             roll.m_TweenTarget = NodeRef(roll.GetNode());
                         }),
                     Box({Badge("!")}).Size(44, 44).CenterAt(anchor::TopRight, -10, -8).Name("RollBadge").Hidden()})
                    .Size(360, theme::ButtonSize.y)
                    .Name("Roll"),
                Label("dice_event_hold_hint", theme::Caption)
                    .With<CanvasGroup>()
                    .Name("HoldHint")
                    .Do([this](CanvasGroup& g) {
                        // Alpha 0 is what UpdateUI reads as hidden. The hint is placed after the
                        // roll button, because m_RollButton must be bound before it is written
                        // through here.
                        g.Alpha = 0;
                        m_RollButton->m_LabelGroup = Ref<CanvasGroup>(g);
                    }),
                Button<UIButton>("bt_roll_all", theme::Secondary)
                    .Set(&UIButton::Variance, dice_board_code::RollAll)
                    .Name("RollAllButton")
                    .Bind(m_RollAllButton)
                    .Width(360)})
            .Gap(theme::GapSmall)
            .AlignMiddle()
            .At(anchor::Center, 0, 20);

    const Element top =
        Row({RowPanel(theme::Pill, {Literal("", theme::Strong).Bind(m_TimerText).Name("TimerText").NoWrap()})
                 .Name("Timer"),
             Spacer(),
             Tappable<UIButton>(RowPanel(theme::Pill, {Label("dice_event_bonus", theme::Small),
                                                       Literal("", theme::Number).Bind(m_BonusLabel).Name("BonusLabel"),
                                                       Icon(theme::art::Info, 40)})
                                    .Gap(theme::GapSmall)
                                    .AlignMiddle())
                 .Set(&UIButton::Variance, dice_board_code::Bonus)
                 .Bind(m_BonusButton)
                 .Name("BonusButton")})
            .AlignMiddle()
            .FillWidth();

    // OnCreated reaches this box as the board's parent to scale it, so the board must stay its
    // direct child.
    const Element board = Box({View<DiceEventBoard>().Bind(m_DiceEventBoard), middle})
                              .Size(DiceEventBoard::Width, DiceEventBoard::Height)
                              .Name("BoardBox");

    const Element buttons = Row({BadgedButton("dice_event_quests", theme::Secondary, dice_board_code::Quests,
                                              m_QuestsButton, m_QuestsNotification, "QuestsButton"),
                                 BadgedButton("dice_event_add_dice", theme::Premium, dice_board_code::AddDice,
                                              m_AddDiceButton, m_AddDiceNotification, "AddDiceButton"),
                                 BadgedButton("dice_event_shop", theme::Secondary, dice_board_code::Shop, m_ShopButton,
                                              m_ShopNotification, "ShopButton")})
                                .Gap(theme::GapSmall)
                                .AlignMiddle();

    return Page("dice_event_board_title", {.close = &m_CloseButton},
                // On a tall phone the board stands in the middle of the height left under the top row; its buttons
                // stay at the foot of the page, where the quests page has its own.
                {top, Spacer(), board, BonusLine(std::move(steps)), Spacer(), buttons})
        .Gap(theme::GapSmall)
        .Name("DiceEventBoardDialog");
}

DiceEventBoardDialog* DiceEventBoardDialog::Open() {
    // Asked for from a page opened over it, such as the quests, the board is the one under that page.
    if (DiceEventBoardDialog* open = Dialogs::FindDialog<DiceEventBoardDialog>();
        open && open->Activity != DialogActivity::Closed)
        return open;
    const Prefab prefab("DiceEventBoardDialog",
                        [](Node& node) { View<DiceEventBoardDialog>().blueprint.BuildInto(node); });
    return Dialogs::ShowDialog<DiceEventBoardDialog>(prefab, std::make_shared<DiceEventBoardMediator>(), 0, false);
}

void DiceEventBoardDialog::OnCreated() {
    for (UIButton* button :
         {m_BonusButton.Get(), m_RollButton->m_Button.Get(), m_RollAllButton.Get(), m_AddDiceButton.Get()})
        button->IsChangeStateAppliesToText = false;
    // The board shrinks on a squat screen, so that the buttons under it stay in view, and stands taller on a tall one
    // rather than float between empty bands.
    const float room = Screen::Size().y - AroundBoard;
    // With room for 0.8 of the normal height the board is scaled to 0.8 and keeps its own height.
    // With 200 to spare the scale stays 1 and the height grows by 120, after TallMargin. Below
    // 0.55 it shrinks no further.
    const float scale = std::clamp(room / (DiceEventBoard::Height), 0.55f, 1.0f);
    const float height = std::max(room - TallMargin, DiceEventBoard::Height);
    m_DiceEventBoard->SetHeight(height);
    Node& box = *m_DiceEventBoard->GetNode().Parent();
    box.SetLocalScale(scale);
    box.SetSizeDelta(Vec2(DiceEventBoard::Width, height) * scale);
    OpenSound = "Sounds/UI/Open";
}

void DiceEventBoardDialog::OnEnabled() {
    BaseDialog::OnEnabled();
    _enabledConnections.push_back(Signal::Env().OnSecondPassed.Subscribe([this](double) { RefreshTimer(); }));
    _enabledConnections.push_back(
        GameEnv::DiceEventEnv().SeenAddDiceEvent.Subscribe([this] { RefreshAddDiceNotification(); }));
}

void DiceEventBoardDialog::OnDisabled() {
    _enabledConnections.clear();
    BaseDialog::OnDisabled();
}

void DiceEventBoardDialog::ShowFace(int face) {
    // A _visibleFace of 0 or less means there is none to hide. The clamp below keeps the index
    // between 0 and 5.
    if (_visibleFace > 0)
        m_DiceImages[static_cast<std::size_t>(_visibleFace - 1)]->GetNode().SetActive(false);
    _visibleFace = std::clamp(face, 1, 6);
    m_DiceImages[static_cast<std::size_t>(_visibleFace - 1)]->GetNode().SetActive(true);
}

void DiceEventBoardDialog::Init(const std::vector<const VODiceBoardElement*>& rows, int currentCell) {
    m_DiceEventBoard->Init(rows, currentCell);
    ShowFace(6);
    // The hint stays off until PlayRoll turns it on at the end of a roll.
    m_RollButton->SetHintVisible(false);
    m_RollButton->UpdateUI();
}

void DiceEventBoardDialog::Assign(const DiceEventBoardDialogData& data) {
    // With 2 laps finished the first two steps get the line2 picture, the others line1.
    for (std::size_t i = 0; i < m_BonusPanels.size(); ++i)
        m_BonusPanels[i]->SetSpriteByKey(std::string("UI/Events/event_progress_line") +
                                         (static_cast<int>(i) < data.CurrentCycle ? "2" : "1"));
    m_BonusLabel->SetText(fmt::format("{}%", data.CurrentCycleBonus));
    m_DiceEventBoard->Assign(data.CurrentCell, data.CurrentCycleBonus);
    // Switched on before AssignRollInteractable, which reads it. During a roll this would free the
    // roll buttons too early, which is why Refresh doesn't get here then.
    isPanelInteractable = true;
    AssignRollInteractable(data.DicesCount);
    RefreshTimer();
    m_QuestsNotification->SetActive(data.QuestsNotification);
    m_ShopNotification->SetActive(data.ShopNotification);
    RefreshAddDiceNotification();
}

void DiceEventBoardDialog::RefreshTimer() {
    if (const std::optional<double> left = GameEnv::DiceEventEnv().GetDiceEventRemainingTime())
        m_TimerText->SetText(LangHelper::getTimeDesc(static_cast<int>(std::max(0.0, *left)), true, false));
}

void DiceEventBoardDialog::AssignRollInteractable(int dicesCount) {
    // Remembered apart from isPanelInteractable, since the count can change during a roll. If the
    // last die goes then, ChangeInteractable(true) brings back the other buttons but leaves both
    // roll buttons off.
    isRollInteractable = dicesCount > 0;
    m_DiceCountText->SetText(fmt::format("x{}", dicesCount));
    m_RollButton->SetRollAllAvailable(dicesCount);
    m_RollButton->SetInteractable(dicesCount > 0 && isPanelInteractable);
    if (Node* badge = m_RollButton->GetNode().Parent()->Find("RollBadge"))
        badge->SetActive(dicesCount > 0);
    m_RollAllButton->SetInteractable(isPanelInteractable && isRollInteractable);
}

void DiceEventBoardDialog::ChangeInteractable(bool value) {
    isPanelInteractable = value;
    for (UIButton* button : {m_BonusButton.Get(), m_AddDiceButton.Get(), m_QuestsButton.Get(), m_ShopButton.Get()})
        button->SetInteractable(value);
    if (m_CloseButton)
        m_CloseButton->SetInteractable(value);
    m_RollButton->SetInteractable(value && isRollInteractable);
    m_RollAllButton->SetInteractable(value && isRollInteractable);
}

void DiceEventBoardDialog::RefreshAddDiceNotification() {
    m_AddDiceNotification->SetActive(GameEnv::DiceEventEnv().HasAddDiceNotification());
}

std::vector<int> DiceEventBoardDialog::GenerateSequence(int length) {
    Random& random = Random::ForViews();
    std::vector<int> faces;
    // Equal neighbours are drawn again, so each tick visibly turns the die. This needs at least
    // two different faces to choose from, or the loop would not end.
    while (SizeOf(faces) < length) {
        const int face = random.Next(DiceEventEnv::minRoll, DiceEventEnv::maxRoll + 1);
        if (faces.empty() || faces.back() != face)
            faces.push_back(face);
    }
    return faces;
}

// For a roll of 4: half a second to grow, 21 faces at 0.15 (3.15 in all), half a second to pop and
// settle, 2 for four steps and half a second of rest, about 6.65 seconds. A walk cut short at the
// last cell takes less.
Task<> DiceEventBoardDialog::PlayRollAnim(int roll) {
    std::vector<int> faces = GenerateSequence(20);
    faces.push_back(roll);
    co_await Tweens::Scale(m_DiceTransform, 1.5f, 0.5f).SetOwner(this).Play();
    for (int face : faces) {
        ShowFace(face);
        co_await Delay(0.15);
    }
    co_await Tweens::Scale(m_DiceTransform, 2.0f, 0.25f).SetOwner(this).Play();
    co_await Tweens::Scale(m_DiceTransform, 1.0f, 0.25f).SetOwner(this).Play();
    co_await m_DiceEventBoard->PlayMoveAnim(roll);
    co_await Delay(0.5);
}

// The mediator.

std::function<void()> DiceEventBoardMediator::RefreshLater() {
    // Holds the view, not the mediator, because both may be gone when the other page closes; the
    // mediator is then looked up afresh.
    return [view = Ref<DiceEventBoardDialog>(View())] {
        if (view)
            if (auto mediator = std::dynamic_pointer_cast<DiceEventBoardMediator>(view->Mediator()))
                mediator->Refresh();
    };
}

void DiceEventBoardMediator::OnInit(DiceEventBoardDialog& dialog) {
    dialog.VarianceHandler = [this](int variance, const std::any& data) { OnVariance(variance, data); };
    if (dialog.m_CloseButton)
        dialog.m_CloseButton->Clicked.Add(&dialog, [this] { OnVariance(dice_board_code::Close, {}); });
}

void DiceEventBoardMediator::OnShow() {
    std::vector<const VODiceBoardElement*> rows;
    for (const VODiceBoardElement& row : Conf::DiceBoardElements)
        rows.push_back(&row);
    DiceEventEnv& dice = GameEnv::DiceEventEnv();
    // Init comes before the subscriptions and Refresh, which need the cells in place.
    View().Init(rows, dice.CurrentCell());
    _connections.push_back(dice.DiceEventRefreshEvent.Subscribe([this] { Refresh(); }));
    _connections.push_back(dice.DailyQuestRefreshEvent.Subscribe([this] { Refresh(); }));
    _connections.push_back(GameEnv::UserEnv().CostChanged.Subscribe(
        [this](const std::string& kind, int oldValue, int newValue) { OnUserCostChanged(kind, oldValue, newValue); }));
    _shown = true;
    Refresh();
}

void DiceEventBoardMediator::OnPause(bool paused) {
    // While covered the marker may have moved elsewhere, as on a board opened from the quests; it must not show the
    // cell it stood on before.
    if (!paused && _shown)
        Refresh();
}

void DiceEventBoardMediator::OnRemove() {
    _connections.clear();
}

void DiceEventBoardMediator::Refresh() {
    const DiceEventEnv& dice = GameEnv::DiceEventEnv();
    // Checked before the guard for a running roll, so the end of the event closes the board even
    // in the middle of one.
    if (!dice.CurrentEvent()) {
        View().WeakClose();
        return;
    }
    // A roll that is playing refreshes the board as it ends; until then its buttons must stay off.
    if (!View().IsPanelInteractable())
        return;
    AssignBoard();
    // The next event after a clock jump, or a lap restarted by the rules, moves the marker without a roll.
    View().m_DiceEventBoard->ResetPlayerPosition(dice.CurrentCell());
}

void DiceEventBoardMediator::AssignBoard() {
    const DiceEventEnv& dice = GameEnv::DiceEventEnv();
    DiceEventBoardDialogData data;
    data.CurrentCycle = dice.CurrentCycle();
    data.CurrentCycleBonus = dice.GetCycleBonus();
    data.DicesCount = GameEnv::UserEnv().GetCost(VOCost::EVENT_DICE);
    data.CurrentCell = dice.CurrentCell();
    data.QuestsNotification = dice.HasAnyDailyQuestNotification();
    data.ShopNotification = dice.HasAnyShopNotification();
    View().Assign(data);
}

void DiceEventBoardMediator::OnUserCostChanged(const std::string& kind, int, int newValue) {
    // While the die rolls the count follows and the buttons stay off.
    if (kind == VOCost::EVENT_DICE)
        View().AssignRollInteractable(newValue);
}

void DiceEventBoardMediator::OnVariance(int variance, const std::any&) {
    switch (variance) {
    case dice_board_code::Close:
        View().Close();
        return;
    case dice_board_code::Roll:
        RollDice();
        return;
    case dice_board_code::RollAll:
        RollAllDices();
        return;
    case dice_board_code::Bonus:
        Dialogs::ShowAlert(Lang::GetString("dice_event_board_bonus_hint"), nullptr, "bt_ok");
        return;
    case dice_board_code::Shop:
        if (DiceEventShopDialog* shop = DiceEventShopDialog::Open(DiceEventShopDialog::TabType::Offers, {}))
            AfterClose(*shop, RefreshLater());
        return;
    case dice_board_code::Quests:
        if (DiceEventDailyQuestDialog* quests = DiceEventDailyQuestDialog::Open(true))
            AfterClose(*quests, RefreshLater());
        return;
    case dice_board_code::AddDice:
        BuyDiceDialog::Open();
        return;
    default:
        Log::Warning("DiceEventBoardMediator: unexpected variance {}", variance);
    }
}

namespace {

/// The die spins and the marker walks; the roll itself was settled before. The board may close meanwhile.
Task<> PlayRoll(Ref<DiceEventBoardDialog> view, int shownFace, std::vector<VOCost> rewards) {
    co_await BindTo{view->Token()};
    co_await view->PlayRollAnim(shownFace);
    GameEnv::ShowShopRewardsDialog(rewards, "");
    // Must come before Refresh, which returns at once while the panel is off.
    view->ChangeInteractable(true);
    if (auto mediator = std::dynamic_pointer_cast<DiceEventBoardMediator>(view->Mediator())) {
        mediator->Refresh();
        // Refresh closes the view if the event ended meanwhile, so it may be gone here.
        if (!view)
            co_return;
    }
    // PlayMoveAnim stops on the last cell, so after a finished lap the pawn has to be put back on
    // the first.
    if (GameEnv::DiceEventEnv().CurrentCell() == 0)
        view->m_DiceEventBoard->ResetPlayerPosition(0);
    view->m_RollButton->SetHintVisible(true);
}

} // namespace

void DiceEventBoardMediator::RollDice() {
    DiceEventBoardDialog& view = View();
    // Switched off before the roll is settled: if settling raises a refresh event, Refresh then
    // leaves the pawn where the animation is to start.
    view.ChangeInteractable(false);
    const DiceRollReceipt roll = EventService::RollDice();
    if (!roll.receipt) {
        view.ChangeInteractable(true);
        AssignBoard();
        return;
    }
    GameEnv::SendFactToStat("DiceEventBoardMed", "RollDice",
                            {{"roll", std::to_string(roll.shownFace)}, {"reward", RewardsText(roll.receipt.rewards)}});
    // The face and the rewards are passed by value, as roll is gone once this method returns and
    // the task runs on.
    PlayRoll(Ref<DiceEventBoardDialog>(view), roll.shownFace, roll.receipt.rewards).Forget();
}

void DiceEventBoardMediator::RollAllDices() {
    // Read before the roll spends the dice, to report how many were thrown.
    const int dice = GameEnv::UserEnv().GetCost(VOCost::EVENT_DICE);
    const Receipt receipt = EventService::RollAllDices();
    if (!receipt)
        return;
    GameEnv::SendFactToStat("DiceEventBoardMed", "RollAllDices",
                            {{"rolls", std::to_string(dice)}, {"reward", RewardsText(receipt.rewards)}});
    GameEnv::ShowShopRewardsDialog(receipt.rewards, "");
    AssignBoard();
    // AssignBoard refreshes the cells but doesn't move the pawn, and there is no walk here to do
    // it.
    View().m_DiceEventBoard->ResetPlayerPosition(GameEnv::DiceEventEnv().CurrentCell());
}

} // namespace vm::game

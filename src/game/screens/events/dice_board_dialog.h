#pragma once

#include "base/task.h"
#include "engine/input/pointer.h"
#include "engine/tween/tween.h"
#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"
#include "rules/config/cost.h"

#include <array>
#include <optional>
#include <vector>

namespace vm {
class Image;
class TextLabel;
class CanvasGroup;
struct VODiceBoardElement;
} // namespace vm

namespace vm::game {

class RewardPrefab;
class UIButton;

/// The numbers that the board's buttons hand to its mediator.
namespace dice_board_code {
inline constexpr int Close = 10;
inline constexpr int Roll = 20;
inline constexpr int RollAll = 21;
inline constexpr int Bonus = 30;
inline constexpr int Shop = 40;
inline constexpr int Quests = 50;
inline constexpr int AddDice = 60;
} // namespace dice_board_code

struct DiceEventBoardDialogData {
    int CurrentCycle = 0;
    /// In percent.
    int CurrentCycleBonus = 0;
    int CurrentCell = 0;
    int DicesCount = 0;
    bool QuestsNotification = false;
    bool ShopNotification = false;
};

/// One cell of the board and what landing on it pays.
class DiceEventBoardElement : public Component {
public:
    ui::Element Build();
    void Init(const std::optional<VOCost>& reward);
    /// The marker's cell hides its reward; the others show it raised by the lap bonus.
    void Assign(bool isCurrent, int bonus);

    Ref<RewardPrefab> m_Reward;
    std::optional<VOCost> elementReward;
};

/// The board: its cells around a ring, the links between them and the marker that walks over them.
class DiceEventBoard : public Component {
public:
    static constexpr float CellSize = 80;
    /// With its count below it.
    static constexpr float CellHeight = CellSize + 30;
    static constexpr float Width = 940;
    static constexpr float Height = 1180;

    ui::Element Build();
    struct Layout {
        /// Around the board's middle; the last is next to the first.
        std::vector<Vec2> positions;
        float cellScale = 1;
    };
    /// Where the cells of a board of that length stand, and how small they must be to stand apart.
    static Layout BoardLayout(int count, float height = Height);
    /// A tall phone gives the ring more height than the usual; set before `Init`.
    void SetHeight(float height);
    float BoardHeight() const { return height; }
    void Init(const std::vector<const VODiceBoardElement*>& rows, int currentCell);
    void Assign(int currentCell, int bonus);
    void ResetPlayerPosition(int currentCell);
    /// Walks the marker cell by cell; a count past the last cell stops there.
    Task<> PlayMoveAnim(int count);

    int PlayerPosition() const { return playerPosition; }
    const std::vector<Ref<DiceEventBoardElement>>& Elements() const { return elements; }
    Ref<Node> m_PlayerPosition;

private:
    Ref<Node> m_Container;
    std::vector<Ref<DiceEventBoardElement>> elements;
    std::vector<Vec2> positions;
    int playerPosition = 0;
    float height = Height;
};

/// The roll button: a tap rolls one die, a long press rolls them all.
class RollDiceButton : public Component, public IPressHandler {
public:
    static constexpr float m_WaitForLongPressDuration = 0.8f;

    bool CanRollAll() const { return isInteractable && diceCount > 1; }
    bool CanSeeHint() const { return hintVisible && diceCount > 8; }
    void UpdateUI();
    void SetHintVisible(bool visible);
    void SetInteractable(bool interactable);
    void SetRollAllAvailable(int count);
    bool HintShown() const;

    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;

    Ref<UIButton> m_Button;
    Ref<Node> m_TweenTarget;
    Ref<CanvasGroup> m_LabelGroup;
    Ref<Node> m_Notification;

protected:
    void OnDisabled() override;

private:
    Task<> WaitForLongPress(Ref<PointerEvent> press);
    void StopWait();

    bool isInteractable = false;
    int diceCount = 0;
    bool hintVisible = false;
    std::optional<Task<>> _wait;
    Tween _grow, _fade;
};

/// The board of the running dice event, its die, its lap bonus and the doors to its quests and shop. Its mediator
/// turns the buttons' numbers into actions; the rules roll, pay and save.
class DiceEventBoardDialog : public BaseDialog {
public:
    static constexpr int BonusSteps = 10;

    ui::Element Build();
    static DiceEventBoardDialog* Open();

    void Init(const std::vector<const VODiceBoardElement*>& rows, int currentCell);
    void Assign(const DiceEventBoardDialogData& data);
    void AssignRollInteractable(int dicesCount);
    void ChangeInteractable(bool value);
    void RefreshAddDiceNotification();
    void RefreshTimer();
    /// Spins the die through faces that end on the roll, then walks the marker.
    Task<> PlayRollAnim(int roll);
    /// Faces for the spin, none equal to the one before it.
    static std::vector<int> GenerateSequence(int length);

    bool IsPanelInteractable() const { return isPanelInteractable; }
    int VisibleFace() const { return _visibleFace; }

    Ref<DiceEventBoard> m_DiceEventBoard;
    Ref<RollDiceButton> m_RollButton;
    Ref<PushButton> m_CloseButton;
    Ref<UIButton> m_BonusButton, m_AddDiceButton, m_QuestsButton, m_ShopButton, m_RollAllButton;
    Ref<Node> m_DiceTransform;
    std::array<Ref<Image>, 6> m_DiceImages;
    std::array<Ref<Image>, BonusSteps> m_BonusPanels;
    Ref<TextLabel> m_TimerText, m_BonusLabel, m_DiceCountText;
    Ref<Node> m_AddDiceNotification, m_QuestsNotification, m_ShopNotification;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void ShowFace(int face);

    bool isRollInteractable = false;
    bool isPanelInteractable = true;
    int _visibleFace = 0;
    std::vector<Connection> _enabledConnections;
};

/// Says what the board shows and acts on its buttons.
class DiceEventBoardMediator : public DialogMediatorOf<DiceEventBoardDialog> {
public:
    void OnInit(DiceEventBoardDialog& dialog) override;
    void OnShow() override;
    void OnPause(bool paused) override;
    void OnRemove() override;

    void Refresh();
    void AssignBoard();
    void OnUserCostChanged(const std::string& kind, int oldValue, int newValue);
    void OnVariance(int variance, const std::any& data);

private:
    /// Refreshes the board, if it is still open.
    std::function<void()> RefreshLater();
    void RollDice();
    void RollAllDices();

    std::vector<Connection> _connections;
    bool _shown = false;
};

} // namespace vm::game

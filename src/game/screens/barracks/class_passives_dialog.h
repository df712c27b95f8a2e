#pragma once

#include "base/task.h"
#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"

#include <string>
#include <vector>

namespace vm {
class Image;
class TextLabel;
class VirtualGrid;
struct VOHeroPassiveUpgrade;
} // namespace vm

namespace vm::game {

class UIButton;

/// The passive track of one hero class: its steps in a scroll list, bought one at a time with hero tokens and magic
/// dust, three for each of the player's levels; every sixth reaches every hero. The side avatars browse the unlocked
/// classes.
class ClassPassivesDialog : public BaseDialog {
public:
    static constexpr int StepsPerUserLevel = 3;
    static constexpr int ForAllEveryN = 6;

    explicit ClassPassivesDialog(std::string heroClass = {}) : _curHeroClass(std::move(heroClass)) {}

    ui::Element Build();
    static ClassPassivesDialog* Open(const std::string& heroClass);

    void Assign(std::string heroClass);
    /// Browses by one class either way; any other direction throws.
    void OnChangeClassButtonClicked(int dir);
    const std::string& HeroClass() const { return _curHeroClass; }
    int Counter() const { return _counter; }
    /// The browsing order: unlocked classes, then locked, each in the table's order.
    static std::vector<std::string> ClassOrder();
    /// The step's effect, and the note that it reaches every hero.
    static std::string StepDescription(const VOHeroPassiveUpgrade& step);

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void FillCell(Node& cell, int index);
    /// The level line above a step that opens a player level; hidden on the others.
    void FillUserLevel(Node& marker, int index);
    /// The step that the list and its level lines centre on: the next to buy, or the last.
    int FocusIndex() const;
    void RefreshUpgradePanel();
    /// A frame on, once the list is laid out, moves the price and effect panel beside the next step and brings that
    /// step into view.
    Task<> PositionUpgradePanel();
    /// The error text when the next step cannot be bought, shown as a flight text; false when it can.
    bool TryShowCannotUpgrade();
    /// Buys the next step: its cell fills while presses wait, then the track shows the step after it.
    Task<> Purchase();
    /// Scrolls the list smoothly until the step is in the middle, as far as the ends allow.
    Task<> GlideTo(int index);
    /// During the passives step the dialog stays open until a step is bought, and the hand points at the purchase.
    Task<> RefreshTutorial();

    std::string _curHeroClass;
    std::vector<std::string> _classes;
    std::vector<const VOHeroPassiveUpgrade*> _steps;
    int _counter = 0;
    bool _canUpgrade = false;
    std::string _errorKey;
    int _fillingIndex = -1;
    bool _purchasing = false;
    bool _pointsAtClose = false;
    bool _overlayWasActive = false;

    Ref<Node> m_PrevClassPanel, m_NextClassPanel;
    Ref<Image> m_CurAvatar, m_PrevAvatar, m_NextAvatar, m_CurLock, m_PrevLock, m_NextLock, m_TokenIcon, m_Price1Icon,
        m_Price2Icon;
    Ref<Image> m_FullScreenLocker;
    Ref<Node> m_Price1Panel, m_Price2Panel;
    Ref<PushButton> m_PrevClassButton, m_NextClassButton;
    Ref<TextLabel> m_ClassLabel, m_TokenText, m_DescText, m_Price1Text, m_Price2Text, m_DoneLabel;
    Ref<Node> m_UpgradePanel;
    Ref<PushButton> m_UpgradeButton, m_LockedUpgradeButton;
    Ref<VirtualGrid> m_Cells;
};

} // namespace vm::game

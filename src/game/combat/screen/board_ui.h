#pragma once

#include "engine/input/pointer.h"
#include "engine/tween/tween.h"
#include "engine/ui/builder.h"
#include "game/combat/cards/card_aim.h"
#include "game/ui/section_dialog.h"
#include "rules/combat/actions/combat_action.h"
#include "rules/combat/engine/run_records.h"
#include "rules/model/map_progress.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vm {
class CombatEnv;
class TextLabel;
class Image;
class PushButton;
} // namespace vm

namespace vm::game {

class BoardUI;
class CombatBoard;
class EnemyBarsLayer;
class LootFlight;
class PauseDialog;
class RatingTimeOverDialog;
class RatingInfoPanel;
class RoundPanel;
class BoardSpellsPanel;
class BoardHeroPanel;
class CardTargetMarks;
class ActiveSpellHintPanel;
class EnemyHintPanel;
class CheatAddCardDialog;
class ResourcesGlobalPanel;

/// The combat screen over the board: the hero's bars, the hand, the turn buttons, the enemies' bars, the next cells
/// while exploring, the counters, and the pause dialog inside it. It decides nothing: the mediator drives it.
class BoardUI : public SectionDialog {
public:
    ui::Element Build();
    void OnShow() override;

    // What the mediator listens to.
    std::function<void(MapPos)> CellTapped;

    /// The next cells while exploring: the hero's own and those it can step onto.
    void ShowPath(const std::vector<BoardCellData>& cells, MapPos hero, const std::vector<MapPos>& forward,
                  bool clickable);
    void SetCombatMode(bool inCombat);
    /// With the run's board on show, its cells take the taps and the list of cells ahead stays hidden.
    void SetBoardShown(bool shown) {
        _boardShown = shown;
        SetCombatMode(_combatMode);
    }
    bool CombatMode() const { return _combatMode; }

    // Enemies.
    /// The bars follow the board's unit views; without a board they stand at their slots.
    void SetBoard(CombatBoard* board);
    void AddEnemyBar(const UpdateEnemyData& enemy);
    void RemoveEnemyBar(int unitIndex);
    /// A forced update from the snapshot of an action.
    void UpdateEnemyBar(const UpdateEnemyData& enemy, int incoming);
    /// A hit's update while a cast plays; dropped when the rules have played on since the last forced one.
    void UpdateEnemyBarAtHit(const UpdateEnemyData& enemy);
    /// The bar of the enemy at the slot, if it has one.
    Node* EnemySlot(CombatUnitPosition slot) const;
    /// How the foe at a place is seen at a point of the screen: its figure, its bar and the middle of its body.
    AimCandidate AimOf(CombatUnitPosition slot, Vec2 point) const;
    Node* EnemyBarOf(int unitIndex) const;
    bool HasEnemyBar(int unitIndex) const;
    void MarkTargets(const std::vector<int>& unitIndexes);
    EnemyBarsLayer& EnemyBars() {
        CreateLayers();
        return *_enemyBars;
    }

    // Loot.
    /// Flies the rewards from a point of the screen to the counters; the gold label counts up as gold lands.
    Task<> PlayDropAnimation(std::vector<VOCost> rewards, std::optional<Vec2> from);
    LootFlight& Loot() {
        CreateLayers();
        return *_loot;
    }

    // The hero and the hand.
    /// The run is read for what the snapshot does not carry.
    void UpdateHero(const UpdateHeroData& hero, int incoming, const CombatEnv* env);
    /// The hand slides up into the screen, or down out of it, under the hero's panel and the piles.
    void ShowCardBlock(bool show);
    /// Up at once, as for a fight that resumes.
    void ShowCardBlockNow();
    static constexpr float BottomSlideSeconds = 0.8f;
    /// How far the bottom block stands below its place while the hand is away: about the hand's height, so that the
    /// hero's panel and the piles, the deck's whole stack included, stay in sight.
    static float HeroPanelDownY();
    /// How far up the bottom block has come, from 0 (hand away) to 1 (hand shown).
    float BottomBlockShare() const;
    /// The screen between the row of buttons at the top and the hero's panel, where a hint covers nothing to press.
    Rect HintRoom() const;

    // Controls.
    /// 0 off, 1 a normal turn, 2 nothing left to do this turn. The big button stays away while the run still owes the
    /// player a resurrection or a rating round's offer, and without a run.
    void RefreshEndTurn(int mode, const CombatEnv* env);
    void RefreshUpdateCardsBt(bool forceHide);
    void UpdateResourceLabels(std::string_view kind, int value);
    int GoldValue() const { return _goldValue; }
    ResourcesGlobalPanel& Resources() const { return *_resources; }
    /// Where a text stands among others over the same place, and how long it waits to show.
    struct TextRow {
        int index = 0;
        float heightFactor = 1;
        float delay = 0;
    };
    /// A text that rises from just above what it belongs to, a bar or a panel, or from the middle of the board
    /// without one; texts that start while others still rise there stand above them.
    void FloatText(Node* over, const std::string& text, Color color);
    void FloatText(Node* over, const std::string& text, Color color, TextRow row);
    /// A word to the player, such as why a card or a step was turned away: on the notice's plate, always at one place,
    /// centred just above the hand and the hero's panel. A new one takes the place of the last one still shown.
    void ShowNotice(const std::string& text);
    /// A fighter's text: from its bar while it has one, then, as for a foe felled by the hit, from over its figure;
    /// from the middle of the board only when neither is left.
    void FloatUnitText(int unitIndex, Node* over, const std::string& text, Color color);
    /// Between a bar's top and the lower edge of a text that rises from it, and between two stacked texts.
    static constexpr float FloatGap = 6;
    /// Where texts float: over the screen's panels, under its pause and every dialog over the fight.
    Node& TextLayer() const { return *_textLayer; }
    /// The tutorial's word for the step the player is on; empty hides it. In a fight it stands at the top, clear of
    /// the hero, the foes in front of it and the hand.
    void ShowTutorialHint(const std::string& text, std::function<void()> dismiss, bool inFight = false);
    /// Where the tutorial's words stand on the board, above the hand.
    static constexpr int TutorialHintY = 450;
    /// What a held cell holds: just above a world point when one is given, else at the top of the screen.
    /// Tells what the cell holds, beside it.
    void ShowCellHint(const std::string& text, std::optional<Vec3> above, const Node* cell = nullptr);
    /// Below the top row of buttons.
    static constexpr int CellHintTopY = 180;

    Ref<PushButton> ExitButton, PauseButton, DropButton, EndTurnBt, EndTurnBigBt, UpdateCardsBt;
    /// Played as the player ends the turn.
    std::string m_EndTurnEvent = "Sounds/Combat/EndTurn";
    /// Shown while the dragged map has left the hero out of the lower middle of the screen.
    Ref<PushButton> ResetScrollToPlayerButton;
    Ref<Node> PauseDialog, RatingTimeOverDialog;
    Ref<PushButton> PauseLeaveBt, PauseCloseBt, PauseContinueBt, TimeOverLeaveBt;
    Ref<TextLabel> PauseDesc;
    /// Says when leaving opens, while the player has not come that far.
    Ref<Node> PauseLeaveNote;

    // The in-screen dialogs and the rating fight's panels.
    /// Says what waits: the fight, or the road when the hero is exploring.
    void ShowPause(bool inFight);
    /// Whether the pause's leave button takes a tap, and whether it says that leaving opens later.
    void SetPauseLeave(bool open, bool lockedByProgress);
    /// True when it opens now; false when it is open already or the screen has not made it yet.
    bool ShowTimeOver();
    bool IsPauseShown() const;
    bool IsTimeOverShown() const;
    /// A rating fight's new round: its banner, and the round and damage panel.
    void ShowNewRound(const CombatEnv& env);
    /// A rating fight's damage so far, as a hit's texts show; the first showing of the panel fills its round too.
    void ShowRatingDamage(const CombatEnv& env);
    /// The round and damage panel of a rating fight, shown while the fight is on and filled the first time.
    void SyncRatingInfo(const CombatEnv& env);
    RoundPanel& RoundBanner() const { return *_roundPanel; }
    RatingInfoPanel& RatingInfo() const { return *_ratingInfo; }
    Ref<Node> PathPanel, ArenaPanel, HeroPanel, BottomBlock, TargetingArea, TopBar;
    /// The hand and its piles, the hero's panel with the ability's button, the marks of an aimed card and the hints.
    Ref<BoardSpellsPanel> SpellsPanel;
    Ref<BoardHeroPanel> HeroPanelView;
    Ref<CardTargetMarks> TargetMarks;
    Ref<ActiveSpellHintPanel> ActiveSpellHint;
    Ref<EnemyHintPanel> EnemyHint;
    /// The developer's add-card panel and the button that opens it, shown only with the cheats on.
    Ref<CheatAddCardDialog> m_CheatAddCardDialog;
    Ref<PushButton> CheatAddCardBt;

protected:
    void OnCreated() override;

private:
    static ui::Element CellButton(int index);
    ui::Element PauseDialogTemplate();
    /// Dims the fight behind an in-screen dialog, and centres the dialog between the top bar and the hero's panel
    /// when it fits there, else on the screen.
    void PlaceInScreenDialog(Node& dialog) const;
    static ui::Element TimeOverDialogTemplate(Ref<PushButton>& leave);

    static int RunActionCounter();
    void CreateLayers();
    void CreateBottomSequence();
    void SyncCardBlock();

    Ref<TextLabel> _goldLabel, _pathTitle;
    Ref<ResourcesGlobalPanel> _resources;
    std::vector<Ref<Node>> _cellButtons;
    Ref<EnemyBarsLayer> _enemyBars;
    Ref<RoundPanel> _roundPanel;
    Ref<RatingInfoPanel> _ratingInfo;
    Ref<TextLabel> _roundText, _ratingRound, _ratingDamage;
    Ref<Node> _roundNode, _ratingNode;
    Ref<LootFlight> _loot;
    Ref<Node> _lootLayer, _cardsBox, _textLayer;
    /// Under the text layer, kept as far up or down as the bottom block is from its place.
    Ref<Node> _heroTextLayer;
    /// The texts still rising, with their sizes, on the text layer.
    struct RisingText {
        Ref<Node> node;
        Vec2 size{0};
    };
    std::vector<RisingText> _rising;
    Ref<Node> _notice;
    Ref<CombatBoard> _board;
    /// The point nearest that one of the text layer from which a text of that size pops and rises over none of the
    /// foes' bars, within the room between the top bar and the bottom block; that point itself when none is clear.
    Vec3 ClearOfBars(Vec3 at, Vec2 extent) const;
    /// Floats a text of that size from a point of a text layer, above the texts still rising there.
    void FloatFrom(Node& layer, Vec3 at, Vec2 extent, const std::string& text, Color color, TextRow row);
    /// The slide of the bottom block, kept after it ends so that it plays both ways.
    Sequence bottomSequence;
    Vec2 _bottomBlockUp{0};
    int _goldValue = 0;
    int _endTurnMode = 0;
    bool _combatMode = false;
    bool _cardBlockShown = false;
    bool _bigEndTurn = false;
    bool _boardShown = false;
};

} // namespace vm::game

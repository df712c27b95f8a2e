#pragma once

#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"
#include "rules/model/library_cards.h"

#include <any>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vm {
class ScrollView;
} // namespace vm

namespace vm::game {

class SortingMenuItem;
class SortingMenuPanel;
class SpellCardBase;

/// The library building's screen: the shown hero's eight deck slots over the player's cards. A tap on a card opens it;
/// from there it is upgraded, or chosen and then put into a slot with a tap on that slot.
class LibraryPage : public BaseDialog {
public:
    ui::Element Build();

    /// Opens the page over the custom section, once.
    static LibraryPage* Open();
    /// The card that waits for a slot, if any.
    const std::optional<std::string>& Choosing() const { return _choosing; }
    /// The card waits for a tap on a slot: the cards are shaded, the slots that take it lit and a cancel shown.
    void ChooseSlotFor(std::string kind);
    /// With a rarity the page waits for a slot of it; none ends the wait.
    void SetSelectionMode(std::optional<TRarity> rarity);
    /// Why the slot takes no card: the hero has not joined yet, or what opens the slot. Empty when open.
    std::string SlotLockText(int number) const;
    void Refresh();
    /// The hero whose deck is shown.
    const std::string& ShownHeroKind() const { return _heroKind; }
    void ShowHero(std::string heroKind);
    /// 300 opens the choice of all heroes; 301 with a hero's kind shows that hero's library and closes the choice.
    void OnVariance(int code, const std::any& data);
    static constexpr int OpenHeroSelectionVariance = 300;
    static constexpr int HeroChosenVariance = 301;
    /// Shows the hero before or after in the barracks' order; nothing past either end.
    void ChangeHero(int delta);
    /// Checks the drop in the deck's order and puts the card there, or says why not.
    void OnCardDraggedIntoSlot(const std::string& kind, int number);
    const std::string& CardKind(std::size_t index) const { return _kinds.at(index); }
    /// The dragged copy of a card, shown at that screen point; none hides it.
    void ShowDraggedCard(const std::string* kind, Vec2 screenPoint);
    void ShowLockHint(std::size_t index);
    void HideHint();
    /// The library's two tutorial steps: the first upgrade of "sp_attack", then "sp_icearrow" dragged into the deck.
    /// Meanwhile the other controls wait and the hand shows what to do.
    /// With the card dialog closing, its marks give way to the page's.
    void SyncTutorial(bool dialogClosing = false);
    /// Whether the card may be tapped, dragged or held now, as the tutorial step allows.
    bool AllowsTap(std::size_t index) const;
    bool AllowsDrag(std::size_t index) const;
    static bool IsLibraryStep();
    static constexpr const char* TutorialTapCardKind = "sp_attack";
    static constexpr const char* TutorialDragCardKind = "sp_icearrow";

    void OnRemove() override;

protected:
    void OnCreated() override;

private:
    void OnCardTapped(std::size_t index);
    void OnSlotTapped(int number);
    std::string HeroKind() const;
    void BuildKinds();
    void RefreshHeader();
    /// The line under the deck: what a tap does now, or that the tutorial wants a drag.
    void RefreshNote();
    void RefreshSort();
    void OnSortPicked(SortingMenuItem& item);
    void OnPresetPressed(int index);
    void OnInfoPressed();
    /// Dims the slots that cannot take a card of that rarity and tints the others in their own rarity's colour; none
    /// lights them all again.
    void HighlightSlots(std::optional<TRarity> rarity);
    /// Each group of cards starts a column of its own, over a titled background; an empty group has neither.
    void LayOutGroups();
    /// Puts the shown marks of a card one under the other.
    void StackMarks(std::size_t index);
    void ShowProgress(std::size_t index, const LibraryCardData& card);
    /// A card's name stands over its shard bar, at whatever size the grid draws the card.
    void KeepNameOverBar(std::size_t index);
    static void PlaceUpgradeMark(Node& mark, const SpellCardBase& face);
    /// The cards take as many rows as the screen's height leaves room for, two at least.
    static constexpr int MinCardRows = 2;
    static constexpr int MaxCardRows = 6;
    static constexpr float NotifIconPosY = 0;
    static constexpr float NotifIconOffsetY = -48;
    static constexpr float ShardBarHeight = 34;
    static constexpr float ShardBarInset = 8;
    /// Keeps each group's title over the part of the group that is in sight, inside the group.
    void PlaceGroupTitles();
    ScrollView* CardsScroll() const;
    /// The rows of cards that the cards' view holds, two at least.
    int FittingRows() const;
    /// How much larger than their least size the cards are drawn so that their rows fill the cards' view.
    float CardGrowth(int rows) const;
    /// Room in the cards' view for the rows, their spacing included.
    float RowsRoom() const;
    /// The room kept between a group's title and the group's end, in the title's widths.
    static constexpr float TitlePaddingFactor = 0.1f;

    std::string _heroKind;
    Ref<PushButton> _closeButton, _prevHero, _nextHero, _infoButton, _heroAvatarButton;
    Ref<Node> _infoBadge, _draggedCard, _selectionShade;
    Ref<PushButton> _cancelSelection;
    Ref<Image> _heroAvatar;
    Ref<TextLabel> _heroName;
    Ref<SortingMenuPanel> _sortMenu;
    Ref<SpellCardBase> _draggedFace;
    std::vector<Ref<PushButton>> _presetButtons;
    std::vector<Ref<Node>> _slotNodes, _cardNodes;
    Ref<TextLabel> _note;
    std::vector<Ref<SpellCardBase>> _slotFaces, _cardFaces;
    std::vector<Ref<Image>> _slotLocks, _cardLocks, _cardMarks, _slotTints, _slotMarks;
    /// The new-upgrade marks of the slots' cards.
    std::vector<Ref<Node>> _slotNews;
    /// The new-upgrade marks of the cards.
    std::vector<Ref<Node>> _cardNews;
    /// The cells that keep a group's last column short, and the groups' backgrounds.
    std::vector<Ref<Node>> _gaps, _groupBgs;
    std::vector<Ref<TextLabel>> _groupTitles;
    Ref<Node> _cardsGrid;
    /// The cards of each group, in order: available, for later, never for this hero.
    std::array<int, 3> _groupSizes{};
    /// The cards whose upgrade mark the player had seen when the list was built: the others show it as new.
    std::vector<std::string> _seenMarks;
    /// The cards were listed afresh: the next refresh marks the ready ones as seen.
    bool _marksToSee = false;
    std::vector<Ref<TextLabel>> _cardShards;
    /// Each card's shard bar: its panel, its fill and its shard icon, gold once the next level is paid in shards.
    std::vector<Ref<Node>> _cardBarPanels, _cardNotInDeck;
    std::vector<Ref<Image>> _cardBars, _cardShardIcons;
    std::vector<std::string> _kinds;
    std::optional<std::string> _choosing;
    bool _castleHand = false;
};

} // namespace vm::game

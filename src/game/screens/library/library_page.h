#pragma once

#include "base/task.h"
#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"
#include "rules/model/library_cards.h"

#include <optional>
#include <string>
#include <vector>

namespace vm::game {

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
    void ChooseSlotFor(std::string kind);
    void Refresh();

protected:
    void OnCreated() override;

private:
    void OnCardTapped(std::size_t index);
    void OnSlotTapped(int number);
    std::string HeroKind() const;

    Ref<PushButton> _closeButton;
    Ref<TextLabel> _resources, _note;
    std::vector<Ref<SpellCardBase>> _slotFaces, _cardFaces;
    std::vector<Ref<Image>> _slotLocks, _cardLocks, _cardMarks;
    std::vector<Ref<TextLabel>> _cardShards;
    std::vector<std::string> _kinds;
    std::optional<std::string> _choosing;
};

/// One card of the library, large: its text, the price of its next level, and the buttons to upgrade it and to put it
/// into the deck.
class LibraryCardDialog : public BaseDialog {
public:
    explicit LibraryCardDialog(std::string kind = {}) : _kind(std::move(kind)) {}

    ui::Element Build();
    static LibraryCardDialog* Open(const std::string& kind);

protected:
    void OnCreated() override;

private:
    void Refresh();
    void OnUpgrade();
    void OnSelect();
    Task<> HoldUpgrade();

    static constexpr double UpgradeHoldSeconds = 0.5;
    std::string _kind;
    bool _holding = false;
    Ref<SpellCardBase> _face;
    Ref<TextLabel> _level, _price, _requirement;
    Ref<PushButton> _upgradeButton, _selectButton;
};

/// The text that tells the player why a card cannot go into a slot or be upgraded.
std::string LibraryRefusalKey(DeckRefusal refusal);
std::string LibraryRefusalKey(CardUpgradeRefusal refusal);

} // namespace vm::game

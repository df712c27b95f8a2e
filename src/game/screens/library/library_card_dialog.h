#pragma once

#include "base/task.h"
#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"

#include <string>
#include <utility>

namespace vm {
struct LibraryCardData;
} // namespace vm

namespace vm::game {

struct TextSpriteData;
class SpellCardBase;

/// One card of the library, large: its text, the price of its next level, and the buttons to upgrade it and to put it
/// into the deck.
class LibraryCardDialog : public BaseDialog {
public:
    explicit LibraryCardDialog(std::string kind = {}) : _kind(std::move(kind)) {}

    ui::Element Build();
    static LibraryCardDialog* Open(const std::string& kind);

protected:
    void OnCreated() override;

    static constexpr const char* UpgradePrice1Kind = "mdust";
    static constexpr const char* UpgradePrice2Kind = "duranium";

private:
    /// One metal of the next level's price: its amount, red while the player has less, and the way to the shop then.
    struct PriceLine {
        Ref<Node> panel;
        Ref<TextLabel> text;
        Ref<PushButton> shop;
    };

    void Refresh();
    void RefreshUpgradeLine(const LibraryCardData& card);
    /// The card's kind of use, what it does at the next level, and whether it may go into the deck at all.
    static TextSpriteData Description(const LibraryCardData& card);
    void OnUpgrade();
    void OnSelect();
    Task<> HoldUpgrade();

    static constexpr double UpgradeHoldSeconds = 0.5;
    std::string _kind;
    bool _holding = false;
    Ref<SpellCardBase> _face;
    Ref<TextLabel> _name, _level, _desc, _price, _requirement;
    Ref<Node> _upgradePanel;
    PriceLine _dustLine, _duraniumLine;
    Ref<PushButton> _upgradeButton, _selectButton;
};

} // namespace vm::game

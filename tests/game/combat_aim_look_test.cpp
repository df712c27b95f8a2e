#include "cards_fixture.h"
#include "game/combat/cards/board_spells_panel.h"
#include "game/combat/cards/card_cast.h"
#include "game/combat/screen/board_ui.h"
#include "game/ui/dialogs.h"

namespace vm::test {
namespace {

/// Whether `later` is drawn after `earlier`: the one whose branch comes later under their common parent.
bool DrawnAfter(const Node& later, const Node& earlier) {
    std::vector<const Node*> chain;
    for (const Node* node = &earlier; node; node = node->Parent())
        chain.push_back(node);
    const Node* child = &later;
    for (const Node* node = later.Parent(); node; child = node, node = node->Parent()) {
        const auto found = std::ranges::find(chain, node);
        if (found == chain.end())
            continue;
        if (found == chain.begin())
            return true;
        return child->SiblingIndex() > (*(found - 1))->SiblingIndex();
    }
    return false;
}

class CombatAimLookTest : public CardsDialogTest {};

// A card dragged over a foe lies right where the foe's mark and its damage preview are: the dragged card goes to a
// layer over the hand and under the marks, so that the preview stays readable while the player aims.
TEST_F(CombatAimLookTest, TheTargetMarksAreDrawnOverTheDraggedCard) {
    static const Prefab prefab("BoardUI", [](Node& node) { ui::View<game::BoardUI>().blueprint.BuildInto(node); });
    game::BoardUI& screen = *game::Dialogs::ShowDialog<game::BoardUI>(prefab);
    Run(0.5f);
    const Node* layer = screen.GetNode().Find("DragLayer");
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(DrawnAfter(screen.TargetMarks->GetNode(), *layer));
    EXPECT_TRUE(DrawnAfter(*layer, *screen.BottomBlock));
    // A card that joins the deck flies through the same layer.
    const std::vector<SpellCardData> hand = run->CreateSpellCardData(Env().PlayerHand());
    ASSERT_FALSE(hand.empty());
    screen.SpellsPanel->PlayAddCardAnimation(hand.front(), {}).Forget();
    Frame();
    ASSERT_GT(layer->ChildCount(), 0);
    EXPECT_TRUE(DrawnAfter(screen.TargetMarks->GetNode(), layer->Child(layer->ChildCount() - 1)));
}

} // namespace
} // namespace vm::test

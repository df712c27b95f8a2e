/*
 * Checks that a pool of list items is filled from a vector of data, growing when there is too
 * little and hiding what is left over. InitItemPool must run first, as it collects the items
 * already in the list; RefreshItemPool then reuses those before it creates more from the prefab.
 */
#include "engine/text/text_label.h"
#include "game/ui/item_pool.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

using namespace ui;

class UiItemPoolTest : public UiTest {};

TEST_F(UiItemPoolTest, ThePoolGrowsToTheDataAndHidesWhatIsLeftOver) {
    Node& list = Build(Column({Literal("kept").Hidden()}).Name("List"));
    const Prefab row = Literal("", theme::Body).Name("Row").ToPrefab();
    std::vector<Ref<TextLabel>> items;
    game::ItemPoolUtils::InitItemPool(items, list);
    ASSERT_EQ(items.size(), 1u) << "a hidden item is collected too";
    const auto assign = [](TextLabel& label, const std::string& text) { label.SetText(text); };
    std::vector<TextLabel*> initialised;
    const auto init = [&](TextLabel& label) { initialised.push_back(&label); };
    const std::vector<std::string> three{"Ash", "Birch", "Cedar"};
    game::ItemPoolUtils::RefreshItemPool(items, three, row, list, assign, init);
    ASSERT_EQ(items.size(), 3u);
    // Item 0 was already in the list, so three texts need two new rows, and init sees those two in
    // order.
    EXPECT_EQ(initialised, (std::vector<TextLabel*>{items[1].Get(), items[2].Get()})) << "only the new ones";
    EXPECT_TRUE(items[0]->GetNode().IsActive());
    EXPECT_EQ(items[2]->GetText(), "Cedar");
    // Going from three texts to one must neither create nor destroy nodes, so the count stays
    // equal and the two surplus rows are merely switched off.
    const int nodes = Scene::NodeCount();
    const std::vector<std::string> one{"Oak"};
    game::ItemPoolUtils::RefreshItemPool(items, one, row, list, assign, init);
    EXPECT_EQ(Scene::NodeCount(), nodes);
    EXPECT_EQ(items[0]->GetText(), "Oak");
    EXPECT_FALSE(items[1]->GetNode().IsActive());
    EXPECT_FALSE(items[2]->GetNode().IsActive());
    EXPECT_EQ(initialised.size(), 2u);
}

} // namespace
} // namespace vm::test

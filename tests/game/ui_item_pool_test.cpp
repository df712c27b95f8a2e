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
    std::vector<TextLabel*> items;
    game::ItemPoolUtils::InitItemPool<TextLabel>(items, list);
    ASSERT_EQ(items.size(), 1u) << "a hidden item is collected too";
    const auto assign = [](TextLabel& label, const std::string& text) { label.SetText(text); };
    const std::vector<std::string> three{"Ash", "Birch", "Cedar"};
    game::ItemPoolUtils::RefreshItemPool<TextLabel, std::string>(items, three, row, list, assign);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[0]->GetNode().IsActive());
    EXPECT_EQ(items[2]->GetText(), "Cedar");
    const int nodes = Scene::NodeCount();
    const std::vector<std::string> one{"Oak"};
    game::ItemPoolUtils::RefreshItemPool<TextLabel, std::string>(items, one, row, list, assign);
    EXPECT_EQ(Scene::NodeCount(), nodes);
    EXPECT_EQ(items[0]->GetText(), "Oak");
    EXPECT_FALSE(items[1]->GetNode().IsActive());
    EXPECT_FALSE(items[2]->GetNode().IsActive());
}

} // namespace
} // namespace vm::test

/*
 * Builds the widget gallery page at a phone size and a tablet size, saves a picture of each as a
 * PNG in the test temp directory, and checks prices, label fit and the number of live grid cells.
 * The fixture first starts a session over an in-memory save and sets the gold, crystal and mdust
 * amounts, so the page is filled from a known player.
 */
#include "engine/render/renderer.h"
#include "game/ui/widgets/cost_panel.h"
#include "game/ui/widgets/widget_gallery.h"
#include "kit/storage/filesystem.h"
#include "rules/config/conf.h"
#include "rules/game_rules.h"
#include "rules/game_session.h"
#include "rules/model/castle_env.h"
#include "rules/model/user_env.h"
#include "support/engine/ui_fixture.h"
#include "support/rules/player_fixture.h"

namespace vm::test {
namespace {

using namespace game;

/// A player with some of everything, and the gallery over the reference screen.
class WidgetGalleryTest : public UiTest {
protected:
    WidgetGalleryTest() {
        LoadSmallTables();
        Launch(session, save);
        Building& store = *GameRules::CastleEnv().GetBuilding("bl_store_mdust");
        // The level is set before InitBuildingData so that the call works on a level 1 store.
        store.Level = 1;
        CastleEnv::InitBuildingData(store);
        GameRules::UserEnv().SetCost("gold", 1250);
        GameRules::UserEnv().SetCost("crystal", 40);
        GameRules::UserEnv().SetCost("mdust", 640);
    }
    ~WidgetGalleryTest() override {
        // Teardown reverses the setup: widgets go while the session and the tables still exist.
        Scene::Reset();
        session.reset();
        Conf::Reset();
    }

    std::shared_ptr<kit::MemoryFilesystem> save = std::make_shared<kit::MemoryFilesystem>();
    std::optional<GameSession> session;
};

TEST_F(WidgetGalleryTest, EveryWidgetLooksFinishedOnPhoneAndTablet) {
    for (const Vec2i size : {Vec2i(540, 960), Vec2i(768, 1024)}) {
        Scene::Reset();
        Screen::SetSize(Vec2(size));
        // The scene was just emptied, so the inherited pointer must name a new canvas before the
        // page is built.
        canvas = &Node::Create("Canvas");
        canvas->Add<Canvas>();
        Node& page = Build(ui::View<WidgetGallery>());
        WidgetGallery& gallery = *page.Get<WidgetGallery>();
        gallery.Fill();
        Frame();
        Frame();

        const Bitmap picture = Renderer::Capture(size);
        picture.SavePng(Path(testing::TempDir()) / fmt::format("vellmoor_widgets_{}x{}.png", size.x, size.y));
        const std::vector<CostPanel*> prices = page.GetAllInChildren<CostPanel>();
        EXPECT_TRUE(prices[0]->IsEnough());
        EXPECT_FALSE(prices[1]->IsEnough());
        for (TextLabel* label : page.GetAllInChildren<TextLabel>(false))
            EXPECT_FALSE(label->Overflows()) << label->GetNode().FullName() << " " << label->GetText();
        // Three across, and only the rows in sight of the 500.
        EXPECT_GT(gallery.Grid()->LiveCount(), 0);
        // Twelve is four lines of three; the remainder check below shows that no line is partly
        // filled.
        EXPECT_LE(gallery.Grid()->LiveCount(), 12);
        EXPECT_EQ(gallery.Grid()->LiveCount() % 3, 0);
    }
}

} // namespace
} // namespace vm::test

#include "engine/render/renderer.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_grid.h"
#include "game/ui/widgets/cost_panel.h"
#include "game/ui/widgets/resource_view.h"
#include "game/ui/widgets/reward_icon.h"
#include "game/ui/widgets/sorting_menu.h"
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

using namespace ui;
using namespace game;

/// A few rewards in a centred grid.
struct Rewards : IGridDataSource {
    std::vector<std::string> kinds{"gold", "crystal", "mdust", "energy", "card_random", "equip_random"};
    int GetItemCount() override { return static_cast<int>(kinds.size()); }
    void SetCell(GridCell& cell, int index) override {
        cell.GetNode().GetInChildren<RewardIcon>()->Assign(kinds[static_cast<std::size_t>(index)]);
    }
};

class WidgetGalleryTest : public UiTest {
protected:
    WidgetGalleryTest() {
        LoadSmallTables();
        Launch(session, save);
        Building& store = *GameRules::CastleEnv().GetBuilding("bl_store_mdust");
        store.Level = 1;
        CastleEnv::InitBuildingData(store);
        GameRules::UserEnv().SetCost("gold", 1250);
        GameRules::UserEnv().SetCost("crystal", 40);
        GameRules::UserEnv().SetCost("mdust", 640);
    }
    ~WidgetGalleryTest() override {
        Scene::Reset();
        session.reset();
        Conf::Reset();
    }

    static Element Section(std::string title, Elements children) {
        return Column({SectionTitle(std::move(title)), Row(std::move(children)).AlignMiddle()}).Gap(theme::GapSmall);
    }

    Element Gallery() {
        return Page(
            "Widgets", {},
            {Section("Prices",
                     {ComponentPrefabs::CostPanel().Bind(_affordable), ComponentPrefabs::CostPanel().Bind(_dear),
                      ComponentPrefabs::GroupCostPanel().Bind(_group)}),
             Section(
                 "Treasury",
                 {ResourceView::Template("gold", true), ResourceView::Template("crystal"),
                  Column({ResourceView::Template("mdust"),
                          Box({Picture(theme::art::BarTrack).Stretch(),
                               Picture(theme::art::BarFill).Tint(theme::Amber).DockLeft(6, 6).Width(0).Name("Fill")})
                              .Size(260, theme::BarHeight)
                              .Name("MdustBar")})
                      .Gap(theme::GapSmall)}),
             Section("Rewards", Repeat(5, [](int) { return RewardIcon::Template(150); })).Bind(_rewards),
             Section("Buttons", {Button<UIButton>("Claim"), Button<UIButton>("Upgrade", theme::Premium).Bind(_disabled),
                                 ButtonWith<UISwapButton>({Literal("Swap", theme::ButtonText)}, theme::Quiet)
                                     .Size(theme::ButtonSize)
                                     .Do([](UISwapButton& swap) {
                                         swap.m_NormalSprite = theme::Quiet.sprite;
                                         swap.m_DisabledSprite = theme::Danger.sprite;
                                         swap.SetInteractable(false);
                                     })}),
             Row({SortingMenuPanel::Template(2).Bind(_sorting), Spacer(),
                  Scroll(Box()).Size(560, 360).Name("RewardGrid").Bind(_grid)})
                 .AlignTop()
                 .Height(500)});
    }

    std::shared_ptr<kit::MemoryFilesystem> save = std::make_shared<kit::MemoryFilesystem>();
    std::optional<GameSession> session;
    Ref<CostPanel> _affordable, _dear;
    Ref<GroupCostPanel> _group;
    Ref<Node> _rewards;
    Ref<PushButton> _disabled;
    Ref<SortingMenuPanel> _sorting;
    Ref<Node> _grid;
    Rewards _rewardKinds;
};

TEST_F(WidgetGalleryTest, EveryWidgetLooksFinishedOnPhoneAndTablet) {
    for (const Vec2i size : {Vec2i(540, 960), Vec2i(768, 1024)}) {
        Scene::Reset();
        Screen::SetSize(Vec2(size));
        canvas = &Node::Create("Canvas");
        canvas->Add<Canvas>();
        Node& page = Build(Gallery());
        _affordable->Assign(VOCost("gold", 150), true);
        _dear->Assign(VOCost("crystal", 9999), true);
        _group->Assign({VOCost("gold", 500), VOCost("mdust", 900), VOCost("crystal", 5)}, true);
        const std::vector<std::string> kinds{"gold", "hero_card_random", "sp_attack", "am_amber", "key_lb_chest_2"};
        const std::vector<RewardIcon*> icons = _rewards->GetAllInChildren<RewardIcon>();
        for (std::size_t i = 0; i < icons.size(); ++i)
            icons[i]->Assign(kinds[i]);
        _disabled->SetInteractable(false);
        _sorting->Assign({"equip_sort_best", "equip_sort_level"}, "equip_sort_level", true);
        auto& grid = _grid->Add<UIGrid>();
        grid.CellPrefab = RewardIcon::Template(150).ToPrefab();
        grid.Mode = UIGridMode::REWARD;
        grid.m_GridSize = 3;
        grid.m_HorizontalSpacing = static_cast<int>(theme::GapSmall);
        grid.m_VerticalSpacing = static_cast<int>(theme::GapSmall);
        grid.Init(_rewardKinds);

        Node& bar = *page.Find("MdustBar");
        bar.SetActive(false);
        auto& progress = bar.Add<ResourceProgressbar>();
        progress.m_ResourceView = page.GetAllInChildren<ResourceView>()[2];
        progress.m_FillerMaxArea = &bar;
        progress.m_Filler = bar.Find("Fill");
        bar.SetActive(true);
        Frame();
        Frame();

        const Bitmap picture = Renderer::Capture(size);
        picture.SavePng(Path(testing::TempDir()) / fmt::format("vellmoor_widgets_{}x{}.png", size.x, size.y));
        EXPECT_FALSE(_dear->IsEnough());
        EXPECT_TRUE(_affordable->IsEnough());
        for (TextLabel* label : page.GetAllInChildren<TextLabel>(false))
            EXPECT_FALSE(label->Overflows()) << label->GetNode().FullName() << " " << label->GetText();
        EXPECT_EQ(grid.LiveCount(), 6);
    }
}

} // namespace
} // namespace vm::test

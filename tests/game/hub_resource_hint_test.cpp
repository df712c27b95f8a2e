#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "game/screens/hub/castle_resource_hint.h"
#include "support/engine/ui_fixture.h"

namespace vm::game {
namespace {

using namespace ui;

struct ResourceHint : test::UiTest {
    void Pass(double seconds) {
        for (double t = 0; t < seconds; t += 0.05)
            Frame(0.05);
    }
};

TEST_F(ResourceHint, GrowsAtTheAnchorAndATapShrinksItAwayPressingAListedButtonBelow) {
    Ref<PushButton> below;
    Node& root = Build(Box({Button("bt_ok").Bind(below).Name("Below").Size(300, 120).At(anchor::BottomLeft, 100, 100),
                            Box({}).Name("Anchor").Size(10).At(anchor::TopLeft, 400, -400),
                            View<CastleResourceHint>().Name("Hint").Stretch()}));
    CastleResourceHint& hint = *root.Find("Hint")->Get<CastleResourceHint>();
    hint.Init();
    EXPECT_FALSE(hint.GetNode().IsActive());
    int pressed = 0;
    below->Clicked.Add(&hint, [&] { ++pressed; });

    hint.Show(*root.Find("Anchor"), 3, 10, {below});
    EXPECT_EQ(hint.m_ProgressbarText->GetText(), "3/10");
    EXPECT_EQ(hint.m_ProgressbarPanel->LocalScale().y, 0.f) << "it starts flat";
    Pass(1.1);
    EXPECT_FLOAT_EQ(hint.m_ProgressbarPanel->LocalScale().y, 1.f);

    Tap(CenterOf(*root.Find("Below")));
    EXPECT_EQ(pressed, 1) << "the closing tap passes on to the listed button under it";
    Pass(1.1);
    EXPECT_FALSE(hint.GetNode().IsActive());

    // Shown again while shrinking, it grows again from flat.
    hint.Show(*root.Find("Anchor"), 5, 10);
    Tap(CenterOf(*root.Find("Anchor")));
    Pass(0.3);
    hint.Show(*root.Find("Anchor"), 5, 10);
    EXPECT_EQ(hint.m_ProgressbarPanel->LocalScale().y, 0.f);
    Tap(CenterOf(*root.Find("Below")));
    EXPECT_EQ(pressed, 1) << "with no list, a tap only closes it";
}

} // namespace
} // namespace vm::game

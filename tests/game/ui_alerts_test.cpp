/*
 * Drives alerts and dialogs through the Dialogs stack: which buttons, title and looks an alert
 * shows, how icon words in its text become sprites, and how the stack copes with refusals,
 * failures and closing. The fixture starts the stack on its own root node and adds the manager
 * that holds the icon patterns. Loading and closing take frames, so the tests call Settle before
 * they read late results, and read at once what must hold immediately. The stack and the sprite
 * state are process-wide, so the fixture resets them after each test.
 */
#include "engine/assets/catalogue.h"
#include "engine/render/renderer.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/layout.h"
#include "game/content/addressable_image.h"
#include "game/content/sprite_item.h"
#include "game/content/text_sprite_manager.h"
#include "game/ui/dialogs.h"
#include "game/ui/option_dialog.h"
#include "kit/lang.h"
#include "rules/model/rating/rating_room.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

using game::BaseDialog;
using game::DialogActivity;
using game::Dialogs;
using game::OptionDialog;
using game::SpriteItem;
namespace mode = game::dialog_mode;

/// Alerts over the dialog stack, with the icon manager that their texts use.
class UiAlertsTest : public UiTest {
protected:
    // Sprites start from a reset state and the stack gets its root before any dialog is shown. The
    // two patterns are the only icon words that the tests use.
    UiAlertsTest() {
        SpriteItem::Reset();
        root = &Area();
        Dialogs::Start(*root);
        manager = &Node::Create("TextSprites").Add<game::TextSpriteManager>();
        manager->m_PatternsList = {{"{gold}", "UI/Text/gold", false}, {"{crystal}", "UI/Text/crystal", false}};
    }
    // The stack goes first, so that the sprite state is not cleared beneath dialogs that still
    // show images.
    ~UiAlertsTest() override {
        Dialogs::Reset();
        SpriteItem::Reset();
    }
    // A fixed allowance of frames, not a wait for a condition: a load or a closing that needed
    // more than 30 would be read too early.
    static void Settle() {
        for (int i = 0; i < 30; ++i)
            Frame();
    }
    // Dereferences the result unchecked, so an OptionDialog must be open when this is called.
    static OptionDialog& Top() { return *Dialogs::FindDialog<OptionDialog>(); }

    Node* root = nullptr;
    game::TextSpriteManager* manager = nullptr;
};

TEST_F(UiAlertsTest, TheThreeAlertsShowTheirButtonsTitleAndRows) {
    // The final true asks for the privacy panel, which the next alert, shown without it, must not
    // inherit.
    OptionDialog& alert = Dialogs::ShowAlert("Saved.", nullptr, "bt_ok", "", true);
    EXPECT_FALSE(alert.IsTitleShown()) << "an empty title hides its panel";
    EXPECT_TRUE(alert.YesButton().IsActive());
    EXPECT_FALSE(alert.NoButton().IsActive());
    EXPECT_FALSE(alert.CancelButton().IsActive());
    EXPECT_TRUE(alert.PrivacyPanel().IsActive());
    EXPECT_FALSE(alert.HelpButtonsPanel().IsActive());
    EXPECT_FALSE(alert.ForSpacingEmptyButton().IsActive());
    EXPECT_EQ(alert.YesButtonImage().ShownKey(), "UI/Theme/button_green") << "an acknowledgement is no refusal";

    OptionDialog& question = Dialogs::ShowYesNoAlert("Leave?", nullptr, nullptr, " ", 1);
    EXPECT_TRUE(question.IsTitleShown()) << "a blank is a title";
    EXPECT_FALSE(question.PrivacyPanel().IsActive()) << "each alert is a fresh copy";
    EXPECT_TRUE(question.NoButton().IsActive());
    EXPECT_EQ(question.YesButtonImage().ShownKey(), "UI/Theme/button_green") << "mode 1 swaps the looks";
    EXPECT_EQ(question.NoButtonImage().ShownKey(), "UI/Theme/button_red");

    OptionDialog& three = Dialogs::ShowCancelableAlert("Sell it?", nullptr, nullptr, nullptr);
    EXPECT_TRUE(three.CancelButton().IsActive());
    EXPECT_EQ(three.YesButtonImage().ShownKey(), "UI/Theme/button_red");

    // The look is recorded first, so the check for an unknown style does not depend on which key
    // is the default.
    const std::string before = three.NoButtonImage().ShownKey();
    three.YesNoAlert("Sell it?", "", 7);
    EXPECT_EQ(three.NoButtonImage().ShownKey(), before) << "an unknown style keeps the looks";
    EXPECT_FALSE(sandbox.log.errors.empty());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test and the rest of the message is free.
    EXPECT_EQ(sandbox.log.errors.back().rfind("unexpected mode: '7'", 0), 0u);
}

TEST_F(UiAlertsTest, AnAlertsTitleHangsAcrossTheTopOfItsFrameAsEveryDialogsDoes) {
    OptionDialog& titled = Dialogs::ShowYesNoAlert("Leave the level?", nullptr, nullptr, "Leave");
    OptionDialog& plain = Dialogs::ShowAlert("Saved.", nullptr, "bt_ok");
    Settle();
    // The rectangles below are meaningful only once the layout is up to date.
    Layout::Rebuild(NodeRef(*root));
    const Rect frame = titled.GetNode().Find("Frame")->WorldRect();
    const Rect ribbon = titled.GetNode().Find("Heading")->WorldRect();
    // Y grows upwards, so max.y is a top edge, and the ribbon has to straddle the top of the
    // frame. With that top at 500, a ribbon from 470 to 530 passes both checks, while one from 510
    // to 570 fails the first.
    EXPECT_LT(ribbon.min.y, frame.max.y) << "the ribbon stands clear above the frame";
    EXPECT_GT(ribbon.max.y, frame.max.y) << "the ribbon sits inside the frame";
    EXPECT_GT(ribbon.min.y, titled.MainText().GetNode().WorldRect().max.y) << "the ribbon covers the text";
    // Without a title there is no ribbon, and no room kept for one over the text.
    const float room = plain.GetNode().Find("Frame")->WorldRect().max.y - plain.MainText().GetNode().WorldRect().max.y;
    EXPECT_LT(room, ui::theme::DialogPanel.padding.top + 35);
}

TEST_F(UiAlertsTest, AnAlertWithSpritesTurnsItsIconWordsIntoIcons) {
    // The last argument turns the icon words on. "{gold}" is listed as "UI/Text/gold", and the
    // last part of that key becomes the name in the sprite tag.
    OptionDialog& alert = Dialogs::ShowAlert("You found 50 {gold} and 3 {crystal}.", nullptr, "bt_ok", "", false, true);
    EXPECT_EQ(alert.Text(), "You found 50     and 3    .") << "blank room while the icons load";
    Settle();
    EXPECT_EQ(alert.Text(), "You found 50 <sprite=\"gold\" index=0> and 3 <sprite=\"crystal\" index=0>.");
    EXPECT_EQ(alert.MainText().PlainText().find('{'), std::string::npos);
}

TEST_F(UiAlertsTest, AServerErrorIsReportedAndAnsweredWithoutRetry) {
    // Stands for a caller waiting on the reply: the handler has to complete it with a failed
    // response, or that caller would wait forever.
    CompletionSource<Response> source;
    const ServerError error{ServerErrorKind::ProtocolError, 500, "boom"};
    const auto [retry, reply] = Dialogs::OnServerError<Response>(error, &source);
    EXPECT_FALSE(retry);
    ASSERT_TRUE(reply.ServerError);
    EXPECT_EQ(reply.ServerError->Message, "boom");
    ASSERT_TRUE(source.IsDone());
    EXPECT_FALSE(source.GetTask().Result().IsOk());
    const auto [again, unsent] = Dialogs::OnServerError<Response>(error);
    EXPECT_FALSE(again) << "no source: only the answer";
    EXPECT_FALSE(unsent.IsOk());
}

TEST_F(UiAlertsTest, WithoutAShopTheMissingPriceIsTold) {
    Dialogs::ShowShopOrAlert("crystal");
    ASSERT_EQ(Dialogs::OpenCount(), 1u);
    // The expected text goes through the same translation as a label would, so no wording is fixed
    // here.
    EXPECT_EQ(Top().Text(), TextLabel::Translate("lb_not_enough_crystal"));
    EXPECT_EQ(Top().YesButton().GetNode().GetInChildren<TextLabel>()->GetKey(), "bt_ok");
}

TEST_F(UiAlertsTest, AMessageKeepsItsIconWhenItNamesNoneOrOneThatIsMissing) {
    game::MessageDialog& message = Dialogs::ShowMessage("Saved.", "");
    // The icon that the dialog came with is the reference. An empty name and a missing file must
    // both leave this very sprite in place, the missing file with a warning.
    const SpritePtr own = message.Icon().GetSprite();
    ASSERT_TRUE(own);
    EXPECT_TRUE(message.Icon().GetNode().IsActive());
    message.Change("Again.", "Icons/NoSuchIcon.png");
    EXPECT_EQ(message.Icon().GetSprite(), own);
    EXPECT_EQ(message.Text(), "Again.");
    EXPECT_FALSE(sandbox.log.warnings.empty());
    // The extension belongs to the request, not to the sprite's name: "UI/Text/gold.asset" yields
    // "gold".
    message.Change("Gold.", "UI/Text/gold.asset");
    EXPECT_EQ(message.Icon().GetSprite()->Name(), "gold");
}

/// A dialog that cannot open.
class BrokenDialog : public BaseDialog {
public:
    ui::Element Build() { return ui::Box({ui::Literal("Broken")}).Name("Broken"); }
    // Fails only on being shown, after Build has described the dialog's content, so the stack has
    // a half-opened dialog to take back.
    void OnShow() override { Fail("The dialog's data is missing"); }
};

TEST_F(UiAlertsTest, ADialogThatFailsToOpenLeavesTheStack) {
    // The prefab builds the view's blueprint into the node it is given, which lets ShowDialog open
    // a class that exists only in this test.
    const Prefab broken("Broken", [](Node& node) { ui::View<BrokenDialog>().blueprint.BuildInto(node); });
    Dialogs::ShowAlert("Under it.", nullptr);
    // The error reaches the caller, and by then the broken dialog must already be off the stack.
    EXPECT_THROW(Dialogs::ShowDialog<BrokenDialog>(broken), Error);
    EXPECT_EQ(Dialogs::OpenCount(), 1u);
    EXPECT_EQ(Top().Activity, DialogActivity::Normal) << "the alert below takes input again";
    Dialogs::CloseAllDialogs();
    Settle();
    EXPECT_EQ(Dialogs::OpenCount(), 0u);
    EXPECT_EQ(root->ChildCount(), 1u) << "only the dim is left";
}

/// A whole screen with an icon that may be freed once it closes.
class IconSection : public BaseDialog {
public:
    ui::Element Build() { return ui::Box({ui::Icon<game::AddressableImage>(120).Bind(icon)}).Name("IconSection"); }
    // The weak mode is set before Load so that it already applies to this request.
    void OnShow() override {
        Mode |= mode::Main;
        icon->SetFittingMode(game::fitting_mode::ASSET_WEAK);
        icon->Load("UI/Text/gold.asset");
    }
    // Filled through Bind in Build, so OnShow can use it without a check.
    Ref<game::AddressableImage> icon;
};

TEST_F(UiAlertsTest, WeakLayersFollowTheStackAndAMainDialogTakesItsSpritesAlong) {
    const Prefab section("IconSection", [](Node& node) { ui::View<IconSection>().blueprint.BuildInto(node); });
    // Later layers are compared with this value, so the test does not depend on where the
    // numbering begins.
    const std::uint16_t start = SpriteItem::CurWeakLayer();
    auto* opened = Dialogs::ShowDialog<IconSection>(section, nullptr, 0, true);
    ASSERT_TRUE(opened);
    EXPECT_EQ(SpriteItem::CurWeakLayer(), start + 1);
    EXPECT_EQ(SpriteItem::MainWeakLayer(), start + 1);
    // The final true allows a single copy at a time, so a second call while the first is open
    // returns null.
    EXPECT_FALSE(Dialogs::ShowDialog<IconSection>(section, nullptr, 0, true));
    EXPECT_EQ(SpriteItem::CurWeakLayer(), start + 1) << "a refused single dialog takes no layer";
    Settle();
    // The cache is keyed by the full path: "UI/Text/gold.asset" is found under
    // "Assets/GameData/UI/Text/gold.asset".
    EXPECT_TRUE(SpriteItem::Cache().contains("Assets/GameData/UI/Text/gold.asset"));
    opened->Close();
    Settle();
    EXPECT_FALSE(SpriteItem::Cache().contains("Assets/GameData/UI/Text/gold.asset"));
}

TEST_F(UiAlertsTest, AlertsLookFinished) {
    // The translator is shared by all labels, so it is set back to null at the end to keep it out
    // of later tests.
    TextLabel::SetTranslator([](std::string_view key) { return kit::Lang::GetString(key); });
    Dialogs::ShowAlert("The caravan brought 250 {gold} and 12 {crystal} from the southern moors.", nullptr, "bt_ok",
                       "A caravan", true, true);
    Settle();
    for (const Vec2i size : {Vec2i(540, 960), Vec2i(768, 1024)}) {
        const Bitmap picture = Renderer::Capture(size);
        // Each picture is saved under its size, such as 540x960, for a look by eye; the test
        // itself judges only one corner pixel.
        picture.SavePng(Path(testing::TempDir()) / fmt::format("vellmoor_alert_{}x{}.png", size.x, size.y));
        const Color corner = picture.Pixel(5, 5);
        // A sum below 0.9 means an average under 0.3 per channel: 0.2, 0.3 and 0.3 add up to 0.8
        // and pass.
        EXPECT_LT(corner.r + corner.g + corner.b, 0.9f) << "dimmed";
    }
    const OptionDialog& alert = Top();
    EXPECT_FALSE(alert.MainText().Overflows());
    EXPECT_FLOAT_EQ(alert.GetNode().Size().x, ui::theme::DialogWidth) << "an alert is as wide as a dialog";
    TextLabel::SetTranslator(nullptr);
}

} // namespace
} // namespace vm::test

/*
 * Builds notices with and without a readable plate behind their words and checks which ones are
 * reported as bare. Words and Plate place the pieces, and a Notice component marks the node whose
 * words must stand on a plate of its own. FindBareNotices reads the live scene and gives the bare
 * labels and the number of notices read. CheckNotices turns such a finding into an Error that
 * names the words and where they are.
 */
#include "base/error.h"
#include "engine/script/notice_check.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/notice.h"
#include "support/engine/engine_fixture.h"

#include <gmock/gmock.h>

namespace vm::test {
namespace {

using testing::HasSubstr;

// The text is also the node's name, which is how Bare can list labels by their words. It is moved
// into the label only after Placed has had its copy.
Node& Words(Node& parent, std::string text, Vec2 corner, Vec2 box) {
    Node& node = Placed(parent, text, corner, box);
    auto& label = node.Add<TextLabel>();
    label.SetFontSize(40);
    label.SetText(std::move(text));
    return node;
}

Node& Plate(Node& parent, std::string name, Vec2 corner, Vec2 size, float alpha = 1) {
    Node& node = Placed(parent, std::move(name), corner, size);
    node.Add<Image>().SetColor(Color::Black().WithAlpha(alpha));
    return node;
}

class NoticeCheckTest : public EngineTest {
protected:
    NoticeCheckTest() : ui(Node::Create("Ui")) { ui.Add<Canvas>(); }

    static std::vector<std::string> Bare() {
        std::vector<std::string> found;
        for (const script::BareNotice& each : script::FindBareNotices().bare)
            found.push_back(each.label->GetNode().Name());
        return found;
    }

    Node& ui;
};

TEST_F(NoticeCheckTest, ANoticeWhoseWordsStandOnNoPlateOfItsOwnIsFound) {
    // On its plate; bare over the fight; on a plate too faint to read on; on a plate too small for its words; over a
    // plate of the screen's that is not its own; on a plate drawn after its words.
    Node& plated = Plate(ui, "Plated", {100, 100}, {600, 80});
    plated.Add<Notice>();
    Words(plated, "No target for this card", {20, 10}, {560, 60});
    // Words returns the label's node, so Parent leads back to the empty node around it, which
    // becomes the notice. OverPanel below is built the same way.
    Words(Placed(ui, "Bare", {100, 200}, {600, 80}), "Not enough action points", {0, 0}, {600, 80})
        .Parent()
        ->Add<Notice>();
    Node& faint = Plate(ui, "Faint", {100, 300}, {600, 80}, 0.3f);
    faint.Add<Notice>();
    Words(faint, "Too far", {20, 10}, {560, 60});
    Node& small = Plate(ui, "Small", {100, 400}, {200, 80});
    small.Add<Notice>();
    // The box for the words is 800 wide and the plate 200, so the text runs out over its right
    // edge.
    Words(small, "Wait until the last move has played out", {0, 10}, {800, 60});
    Plate(ui, "Panel", {100, 500}, {800, 100});
    Words(Placed(ui, "OverPanel", {100, 500}, {800, 100}), "Over a panel", {20, 20}, {600, 60}).Parent()->Add<Notice>();
    Node& late = Placed(ui, "Late", {100, 700}, {600, 80});
    late.Add<Notice>();
    Words(late, "Under its plate", {20, 10}, {560, 60});
    // Large and opaque enough, but added after the words, so it is drawn over them and does not
    // count as their plate.
    Plate(late, "After", {0, 0}, {600, 80});
    // Words of the screen that are no notice are not read.
    Words(ui, "A title", {100, 900}, {600, 60});

    EXPECT_EQ(Bare(),
              (std::vector<std::string>{"Not enough action points", "Too far",
                                        "Wait until the last move has played out", "Over a panel", "Under its plate"}));
    // Six nodes carry a Notice, the plated one among them; five of these are bare.
    EXPECT_EQ(script::FindBareNotices().notices, 6);

    try {
        script::CheckNotices("fight.png", true);
        ADD_FAILURE() << "the check did not fail";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), HasSubstr("\"Not enough action points\" (Ui/Bare/Not enough action points) at ("));
        EXPECT_THAT(error.what(), HasSubstr("stands on no plate of its own"));
        // Of the five bare notices the message names four and only counts the last.
        EXPECT_THAT(error.what(), HasSubstr("and 1 more"));
    }
}

} // namespace
} // namespace vm::test

/*
 * Finds words shown under a running `Notice` that no single plate under the same mark, drawn
 * before them, holds whole. One walk over the drawn nodes gathers plates and words in draw order,
 * and a second pass matches them once the walk has ended. The check then either prints the bare
 * ones or fails with their descriptions, and does nothing when there are none.
 */
#include "engine/script/notice_check.h"

#include "base/error.h"
#include "base/text.h"
#include "engine/script/drawn_walk.h"
#include "engine/script/script_commands.h"
#include "engine/text/text_label.h"
#include "engine/ui/graphic.h"
#include "engine/ui/notice.h"

#include <cstdio>

namespace vm::script {
namespace {

// Climbs from the node itself, so the innermost running mark wins: words under a notice nested in
// another need a plate under the inner one.
const Node* NoticeOver(const Node& node) {
    for (const Node* step = &node; step; step = step->Parent())
        if (const Notice* mark = step->Get<Notice>(); mark && mark->IsRunning())
            return step;
    return nullptr;
}

struct Plate {
    const Node* notice;
    Rect area;
};

struct Words {
    TextLabel* label;
    const Node* notice;
    Rect lines;
    /// How many plates of the screen were drawn before them.
    std::size_t platesBefore;
};

} // namespace

std::string BareNotice::Describe() const {
    return fmt::format("\"{}\" ({}) at {} stands on no plate of its own", Trim(label->PlainText()),
                       label->GetNode().FullName(), Span(lines));
}

NoticeRead FindBareNotices() {
    std::vector<Plate> plates;
    std::vector<Words> words;
    std::vector<const Node*> notices;
    WalkDrawn(false, [&](const WalkedNode& walked) {
        const Node& node = walked.node;
        const Node* notice = NoticeOver(node);
        if (!notice)
            return;
        // Only the marked node is its own answer here, so the pictures and words beneath it do not
        // raise the count.
        if (notice == &node)
            notices.push_back(notice);
        // The plate fades with its words, so its own colour tells how much of the screen behind it shows through.
        if (const Image* image = node.Get<Image>(); image && image->IsRunning() && image->Alpha() >= PlateAlpha &&
                                                    (image->GetSprite() || image->SolidWithoutSprite))
            plates.push_back({notice, node.WorldBounds(image->SpriteRect())});
        TextLabel* label = node.Get<TextLabel>();
        if (!label || !label->IsRunning() || walked.alpha * label->GetColor().a < LeastAlpha ||
            Trim(label->PlainText()).empty())
            return;
        // Taken after this node's own image was added, so a picture on the label's node counts as
        // drawn before it. With two plates gathered so far the count is 2, and plates 0 and 1 are
        // searched.
        if (const Rect local = label->TextBounds(); !local.IsEmpty())
            words.push_back({label, notice, node.WorldBounds(local), plates.size()});
    });
    NoticeRead read;
    read.notices = static_cast<int>(notices.size());
    for (const Words& each : words) {
        // One plate must hold the whole area; two that cover it only together do not count.
        const auto holds = [&](const Plate& plate) {
            return plate.notice == each.notice && plate.area.Holds(each.lines);
        };
        // Over an empty range `none_of` is true, so words drawn before the first plate are bare.
        if (std::none_of(plates.begin(), plates.begin() + static_cast<std::ptrdiff_t>(each.platesBefore), holds))
            read.bare.push_back({each.label, each.notice, each.lines});
    }
    return read;
}

void CheckNotices(std::string_view screen, bool failing) {
    const std::vector<BareNotice> bare = FindBareNotices().bare;
    if (bare.empty())
        return;
    if (!failing) {
        for (const BareNotice& each : bare)
            fmt::print("notice\t{}\t{}\t{}\t{}\n", CurrentPlace(), screen, each.label->GetNode().FullName(),
                       Trim(each.label->PlainText()));
        std::fflush(stdout);
        return;
    }
    std::vector<std::string> told;
    for (const BareNotice& each : bare)
        told.push_back(each.Describe());
    FailNamingTheFirst(told);
}

NoticeMode NoticeModeFromEnvironment() {
    return CheckModeFromEnvironment("VM_NOTICES");
}

} // namespace vm::script

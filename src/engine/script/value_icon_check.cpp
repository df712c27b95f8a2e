#include "engine/script/value_icon_check.h"

#include "base/error.h"
#include "base/text.h"
#include "engine/scene/screen.h"
#include "engine/script/script_commands.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/theme.h"
#include "engine/ui/veil.h"

#include <cmath>
#include <cstdio>

namespace vm::script {
namespace {

/// A veil is a dim over the screen, not a shade over a card.
constexpr float LeastVeilShare = 0.9f;
/// An icon paler than this is not looked at for its value.
constexpr float LeastIconAlpha = 0.5f;
/// An icon is no larger than this many times the height of the value beside it.
constexpr float LargestIconShare = 2.5f;

struct SeenIcon {
    const Node* node;
    Rect area;
};

struct SeenValue {
    const TextLabel* label;
    Rect area;
};

/// A line of children that holds icons and numbers side by side.
struct SeenRow {
    const Node* row;
    std::vector<SeenIcon> icons;
    std::vector<SeenValue> values;
};

bool IsScreenVeil(const Node& node, const Rect& area) {
    const Veil* veil = node.Get<Veil>();
    const Rect screen = Screen::Bounds();
    return veil && veil->IsRunning() &&
           area.Width() * area.Height() >= screen.Width() * screen.Height() * LeastVeilShare;
}

bool IsShown(const Node& child) {
    return child.IsActive() && !child.IsDestroyed();
}

/// A picture of its own on the child, not a button's face nor a panel behind words.
std::optional<Rect> IconOf(const Node& child, float alpha) {
    const Image* image = child.Get<Image>();
    if (!image || !image->IsRunning() || !image->GetSprite() || image->FillAmount() <= 0 ||
        alpha * image->Alpha() < LeastIconAlpha || child.Get<PushButton>() || child.Get<TextLabel>())
        return std::nullopt;
    return child.WorldBounds(image->SpriteRect());
}

/// A label on the child that shows a number alone, with at most signs beside its digits.
std::optional<SeenValue> ValueOf(const Node& child, float alpha) {
    const TextLabel* label = child.Get<TextLabel>();
    if (!label || !label->IsRunning() || alpha * label->GetColor().a < LeastAlpha)
        return std::nullopt;
    const std::string text = Trim(label->PlainText());
    if (text.empty() || ui::theme::LeastSizeFor(text) != ui::theme::LeastNumberSize)
        return std::nullopt;
    const Rect bounds = const_cast<TextLabel*>(label)->TextBounds();
    if (bounds.IsEmpty())
        return std::nullopt;
    return SeenValue{label, child.WorldBounds(bounds)};
}

std::optional<SeenRow> ReadRow(const WalkedNode& walked) {
    const auto* line = walked.node.Get<LinearLayout>();
    if (!line || !line->IsRunning() || line->Direction != Axis::Horizontal)
        return std::nullopt;
    // What a scroll's mask or the screen's edge cuts away is not seen beside anything.
    const auto inSight = [&walked](Rect area) {
        area = area.Intersection(Screen::Bounds());
        return walked.clip ? area.Intersection(*walked.clip) : area;
    };
    SeenRow row{&walked.node, {}, {}};
    for (const auto& child : walked.node.ChildList()) {
        if (!IsShown(*child))
            continue;
        if (const std::optional<Rect> icon = IconOf(*child, walked.alpha)) {
            if (const Rect seen = inSight(*icon); !seen.IsEmpty())
                row.icons.push_back({child.get(), seen});
        } else if (std::optional<SeenValue> value = ValueOf(*child, walked.alpha)) {
            value->area = inSight(value->area);
            if (!value->area.IsEmpty())
                row.values.push_back(*value);
        }
    }
    if (row.values.empty())
        return std::nullopt;
    // An icon stands about as high as the words beside it; a larger picture, as an item's cell with its level on a
    // corner, is a thing of its own.
    float tallest = 0;
    for (const SeenValue& value : row.values)
        tallest = std::max(tallest, value.area.Height());
    std::erase_if(row.icons, [tallest](const SeenIcon& icon) {
        return std::max(icon.area.Width(), icon.area.Height()) > tallest * LargestIconShare;
    });
    if (row.icons.empty())
        return std::nullopt;
    return row;
}

/// The gap between two rectangles, nothing where they meet.
float Distance(const Rect& a, const Rect& b) {
    const float across = std::max({0.f, a.min.x - b.max.x, b.min.x - a.max.x});
    const float up = std::max({0.f, a.min.y - b.max.y, b.min.y - a.max.y});
    return std::hypot(across, up);
}

/// Whether the icon stands on the value's line, or in its column on the next line up or down: one off both, or
/// lines away down a table, is not read with it.
bool InLine(const Rect& value, const Rect& icon) {
    const auto overlap = [](float lowA, float highA, float lowB, float highB) { return lowA < highB && lowB < highA; };
    if (overlap(value.min.y, value.max.y, icon.min.y, icon.max.y))
        return true;
    const float apart = std::max(value.min.y - icon.max.y, icon.min.y - value.max.y);
    return overlap(value.min.x, value.max.x, icon.min.x, icon.max.x) && apart < value.Height();
}

const SeenIcon* Nearest(const Rect& area, const std::vector<SeenIcon>& icons, bool inLine, float& distance) {
    const SeenIcon* nearest = nullptr;
    for (const SeenIcon& icon : icons) {
        if (inLine && !InLine(area, icon.area))
            continue;
        if (const float apart = Distance(area, icon.area); !nearest || apart < distance) {
            nearest = &icon;
            distance = apart;
        }
    }
    return nearest;
}

struct Tally {
    int screens = 0;
    int values = 0;
    int faults = 0;
};

Tally& Counted() {
    static Tally tally;
    return tally;
}

} // namespace

std::string ValueIconFault::Describe() const {
    return fmt::format("\"{}\" ({}) stands {:.0f} from {} of another row and {:.0f} from its own {}",
                       Trim(value->PlainText()), value->GetNode().FullName(), otherDistance, other->FullName(),
                       ownDistance, own->FullName());
}

ValueIconRead FindValueIconFaults() {
    std::vector<SeenRow> rows;
    WalkDrawn(false, [&rows](const WalkedNode& walked) {
        if (IsScreenVeil(walked.node, walked.node.WorldRect().Intersection(Screen::Bounds())))
            rows.clear();
        else if (std::optional<SeenRow> row = ReadRow(walked))
            rows.push_back(std::move(*row));
    });
    ValueIconRead read;
    for (const SeenRow& row : rows)
        for (const SeenValue& value : row.values) {
            ++read.values;
            float ownDistance = 0;
            const SeenIcon* own = Nearest(value.area, row.icons, false, ownDistance);
            for (const SeenRow& other : rows) {
                if (&other == &row)
                    continue;
                float otherDistance = 0;
                const SeenIcon* near = Nearest(value.area, other.icons, true, otherDistance);
                if (near && otherDistance + ValueIconTolerance < ownDistance) {
                    read.faults.push_back({value.label, own->node, near->node, ownDistance, otherDistance});
                    break;
                }
            }
        }
    return read;
}

void CheckValueIcons(std::string_view screen, bool failing) {
    const ValueIconRead read = FindValueIconFaults();
    ++Counted().screens;
    Counted().values += read.values;
    Counted().faults += static_cast<int>(read.faults.size());
    std::vector<std::string> faults;
    for (const ValueIconFault& fault : read.faults) {
        if (!failing)
            fmt::print("value_icon\t{}\t{}\t{}\t{}\t{}\n", CurrentPlace(), screen, fault.value->GetNode().FullName(),
                       fault.own->FullName(), fault.other->FullName());
        faults.push_back(fault.Describe());
    }
    std::fflush(stdout);
    if (!failing || faults.empty())
        return;
    FailNamingTheFirst(faults);
}

void EndValueIcons() {
    const Tally tally = Counted();
    if (tally.screens > 0) {
        fmt::print("value icons: {} values beside icons on {} screens, {} nearer another row's icon\n", tally.values,
                   tally.screens, tally.faults);
        std::fflush(stdout);
    }
    Counted() = {};
}

ValueIconMode ValueIconModeFromEnvironment() {
    return CheckModeFromEnvironment("VM_VALUE_ICONS");
}

} // namespace vm::script

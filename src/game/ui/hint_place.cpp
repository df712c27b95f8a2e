#include "game/ui/hint_place.h"

#include "engine/scene/node.h"
#include "engine/scene/screen.h"
#include "engine/script/drawn_walk.h"
#include "engine/script/script_targets.h"
#include "engine/text/text_label.h"
#include "engine/ui/hint_mark.h"
#include "engine/ui/veil.h"

#include <limits>
#include <vector>

namespace vm::game {
namespace {

/// The room left between a hint and what it stands beside, in screen units at the reference scale.
constexpr float Gap = 16;
/// What a hint must not lie on weighs more than any amount of words.
constexpr float SubjectWeight = 1000;

struct Obstacles {
    std::vector<Rect> words;
    std::vector<Rect> heroes;
};

bool IsWithin(const Node& node, const Node& root) {
    for (const Node* step = &node; step; step = step->Parent())
        if (step == &root)
            return true;
    return false;
}

/// The lines of the words in sight, from the front-most veil on, but for the hint's own; and what no hint may cover.
Obstacles Gather(const Node& hint) {
    Obstacles found;
    const Rect screen = Screen::Bounds();
    script::WalkDrawn(false, [&](const script::WalkedNode& walked) {
        const Node& node = walked.node;
        if (const Veil* veil = node.Get<Veil>(); veil && veil->IsRunning()) {
            const Rect area = node.WorldRect().Intersection(screen);
            if (area.Width() * area.Height() >= screen.Width() * screen.Height() * 0.9f) {
                found.words.clear();
                return;
            }
        }
        if (IsWithin(node, hint) || walked.alpha < 0.1f)
            return;
        if (TextLabel* label = const_cast<Node&>(node).Get<TextLabel>();
            label && label->IsRunning() && !label->PlainText().empty()) {
            Rect lines = node.WorldBounds(label->TextBounds()).Intersection(screen);
            if (walked.clip)
                lines = lines.Intersection(*walked.clip);
            if (!lines.IsEmpty())
                found.words.push_back(lines);
        }
    });
    for (const ClearOfHints* clear : ClearOfHints::Running())
        if (clear->GetNode().IsActive())
            if (const std::optional<Rect> seen = script::SeenRect(*clear))
                found.heroes.push_back(*seen);
    return found;
}

float Shared(const Rect& a, const Rect& b) {
    const Rect both = a.Intersection(b);
    return both.IsEmpty() ? 0 : both.Width() * both.Height();
}

/// Moved inside the safe part of the screen, as far as it fits.
Rect Kept(Rect at, const Rect& safe) {
    const Vec2 size = at.Size();
    Vec2 shift(0);
    if (at.min.x < safe.min.x)
        shift.x = safe.min.x - at.min.x;
    else if (at.max.x > safe.max.x)
        shift.x = std::max(safe.max.x - at.max.x, safe.min.x - at.min.x);
    if (at.max.y > safe.max.y)
        shift.y = safe.max.y - at.max.y;
    else if (at.min.y < safe.min.y)
        shift.y = std::min(safe.min.y - at.min.y, safe.max.y - at.max.y);
    return {at.min + shift, at.min + shift + size};
}

} // namespace

void MoveBeside(Node& plate, const Node& hint) {
    const HintMark* mark = hint.Get<HintMark>();
    const std::optional<Rect> about = mark && mark->About ? SeenOnScreen(*mark->About) : std::nullopt;
    const Rect wanted = plate.WorldRect();
    const Rect chosen = PlaceBeside(hint, wanted, about);
    if (chosen.min != wanted.min)
        plate.SetPosition(plate.Position() + Vec3(chosen.min - wanted.min, 0));
}

std::optional<Rect> SeenOnScreen(const Node& node) {
    return script::SeenRect(node);
}

Rect PlaceBeside(const Node& hint, Rect wanted, std::optional<Rect> about, float rise) {
    const float scale = Screen::Size().x / Screen::ReferenceSize.x;
    const float gap = Gap * scale;
    const Rect safe = Screen::SafeArea();
    const Vec2 size = wanted.Size();
    const Obstacles obstacles = Gather(hint);
    const auto cost = [&](const Rect& at) {
        // The whole way that it rises must be clear.
        const Rect swept{at.min, {at.max.x, at.max.y + rise}};
        float sum = 0;
        if (about)
            sum += SubjectWeight * Shared(swept, *about);
        for (const Rect& hero : obstacles.heroes)
            sum += SubjectWeight * Shared(swept, hero);
        for (const Rect& words : obstacles.words)
            sum += Shared(swept, words);
        return sum;
    };
    // Beside what it speaks of: above, below, right and left; then where it was put.
    std::vector<Rect> sides;
    if (about) {
        const float middle = about->Center().x - size.x / 2;
        sides.push_back({{middle, about->max.y + gap}, {middle + size.x, about->max.y + gap + size.y}});
        sides.push_back({{middle, about->min.y - gap - size.y - rise}, {middle + size.x, about->min.y - gap - rise}});
        const float level = about->Center().y - size.y / 2;
        sides.push_back({{about->max.x + gap, level}, {about->max.x + gap + size.x, level + size.y}});
        sides.push_back({{about->min.x - gap - size.x, level}, {about->min.x - gap, level + size.y}});
    }
    sides.push_back(wanted);
    for (const Rect& side : sides)
        if (const Rect at = Kept(side, safe); cost(at) <= 0)
            return at;
    // Else the clear place nearest to what it speaks of, or failing one the place that covers least.
    const Vec2 near = about ? about->Center() : wanted.Center();
    const float step = 24 * scale;
    std::optional<Rect> best;
    float least = std::numeric_limits<float>::max();
    float nearest = std::numeric_limits<float>::max();
    for (float y = safe.min.y; y + size.y <= safe.max.y; y += step)
        for (float x = safe.min.x; x + size.x <= safe.max.x; x += step) {
            const Rect at{{x, y}, {x + size.x, y + size.y}};
            const float covered = cost(at);
            const float distance = glm::length(at.Center() - near);
            if (covered < least || (covered == least && distance < nearest)) {
                least = covered;
                nearest = distance;
                best = at;
            }
        }
    return best.value_or(Kept(wanted, safe));
}

} // namespace vm::game

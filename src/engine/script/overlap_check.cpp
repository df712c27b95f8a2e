#include "engine/script/overlap_check.h"

#include "base/error.h"
#include "base/text.h"
#include "engine/assets/sprite.h"
#include "engine/scene/screen.h"
#include "engine/script/drawn_walk.h"
#include "engine/script/legibility.h"
#include "engine/script/script_commands.h"
#include "engine/script/script_targets.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/hint_mark.h"
#include "engine/ui/over_text.h"
#include "engine/ui/veil.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace vm::script {
namespace {

/// A veil is a dim over the screen, not a shade over a card.
constexpr float LeastVeilShare = 0.9f;
/// How far apart the points are at most where a picture is looked through, in reference units.
constexpr float SampleStep = 6;

struct SeenText {
    const TextLabel* label;
    /// Its lines on the screen, within the masks above it.
    std::vector<Rect> lines;
    std::size_t order;
    /// The hint that it belongs to, by its place among those seen; -1 for none.
    int hint = -1;
};

struct SeenPicture {
    const Image* image;
    /// The fading of the groups above it and of its own colour.
    float alpha;
    Rect area;
    std::size_t order;
    int hint = -1;
};

/// A hint or a notice, read as one with the pictures and words under its mark.
struct SeenHint {
    const HintMark* mark;
    /// Whether a veil lies under it: what the veil dims, the hero too, is not the hint's to keep clear of.
    bool overVeil;
};

/// In the label's space, a rectangle for each line that shows something: across its letters, from the tails below
/// the baseline to the tops of the capitals, at the label's size.
std::vector<Rect> LineBounds(TextLabel& label) {
    // Of an em, where the letters' ink reaches: the tails of "g" and "у" below the baseline, the accent of "Й" above.
    constexpr float below = 0.22f;
    constexpr float above = 0.76f;
    const TextLayout& layout = label.Lines();
    std::vector<Rect> bounds;
    for (const TextLayout::Line& line : layout.lines) {
        if (line.end <= line.begin || line.width <= 0)
            continue;
        // A caret after the line's first symbol belongs to this line alone, and stands that symbol's advance past
        // where the line starts.
        const std::size_t second = line.begin + 1;
        const float offset =
            second < line.end ? layout.offsets[second] : layout.offsets[line.begin] + layout.advances[line.begin];
        const Vec2 caret = label.CaretPosition(second);
        const Vec2 origin(caret.x - offset, caret.y);
        const float size = layout.fontSize;
        bounds.push_back({{origin.x, origin.y - below * size}, {origin.x + line.width, origin.y + above * size}});
    }
    return bounds;
}

/// A button's picture that words drawn later may lie over.
struct SeenButton {
    const PushButton* button;
    Rect area;
    std::size_t order;
};

/// What the walk has seen so far, back to front.
struct Drawing {
    std::vector<SeenText> texts;
    std::vector<SeenPicture> pictures;
    std::vector<SeenButton> buttons;
    std::vector<SeenHint> hints;
    bool veiled = false;

    void Clear() {
        texts.clear();
        pictures.clear();
        buttons.clear();
        hints.clear();
    }
};

bool CoversScreen(const Rect& area) {
    const Rect screen = Screen::Bounds();
    return area.Width() * area.Height() >= screen.Width() * screen.Height() * LeastVeilShare;
}

bool IsVeil(const Node& node, const Rect& area) {
    const Veil* veil = node.Get<Veil>();
    return veil && veil->IsRunning() && CoversScreen(area);
}

Rect InSight(Rect area, const std::optional<Rect>& clip) {
    area = area.Intersection(Screen::Bounds());
    return clip ? area.Intersection(*clip) : area;
}

/// Where two rectangles reach into each other by more than the tolerance either way.
std::optional<Rect> Meeting(const Rect& a, const Rect& b) {
    const Rect both = a.Intersection(b);
    if (both.IsEmpty() || both.Width() <= OverlapTolerance || both.Height() <= OverlapTolerance)
        return std::nullopt;
    return both;
}

/// From 0 to 1 along one side of a stretched sprite: its borders keep their size and its middle is stretched.
float Sliced(float at, float length, float size, float low, float high) {
    if (size <= 0 || length <= 0)
        return 0;
    if (low + high >= length || low + high >= size)
        return at / length;
    if (at < low)
        return at / size;
    if (at > length - high)
        return (size - (length - at)) / size;
    return (low + (at - low) / (length - low - high) * (size - low - high)) / size;
}

/// How opaque the picture is drawn at a point of the screen.
float OpacityAt(const SeenPicture& picture, Vec2 point) {
    const Image& image = *picture.image;
    const Vec2 local(image.GetNode().InverseTransformPoint(Vec3(point, 0)));
    const Rect area = image.SpriteRect();
    if (!area.Contains(local))
        return 0;
    const SpritePtr& sprite = image.GetSprite();
    if (!sprite)
        return picture.alpha;
    const Vec2 at = local - area.min;
    Vec2 share = at / area.Size();
    if (image.Fitting == Image::Fit::Stretch && image.BorderScale > 0) {
        const Vec4 border = sprite->Border() * image.BorderScale;
        share = {Sliced(at.x, area.Width(), sprite->Size().x, border.x, border.z),
                 Sliced(at.y, area.Height(), sprite->Size().y, border.y, border.w)};
    }
    return picture.alpha * sprite->AlphaAt(share);
}

/// Whether the picture hides any of that part of the screen: a ring or a frame is clear inside, a round badge at its
/// corners.
bool Hides(const SeenPicture& picture, const Rect& part) {
    const int across = std::clamp(static_cast<int>(std::ceil(part.Width() / SampleStep)), 1, 16);
    const int up = std::clamp(static_cast<int>(std::ceil(part.Height() / SampleStep)), 1, 8);
    for (int x = 0; x < across; ++x)
        for (int y = 0; y < up; ++y)
            if (OpacityAt(picture, part.min + part.Size() * Vec2((x + 0.5f) / across, (y + 0.5f) / up)) >= HidingAlpha)
                return true;
    return false;
}

/// Whether an `OverText` on the node or above it lets it meet the other.
bool MayMeet(const Node& node, const Node& other) {
    for (const Node* step = &node; step; step = step->Parent())
        if (const OverText* mark = step->Get<OverText>(); mark && mark->IsRunning() && mark->Meets(other))
            return true;
    return false;
}

bool IsMeant(const Node& a, const Node& b) {
    return MayMeet(a, b) || MayMeet(b, a);
}

bool IsWithin(const Node& node, const Node& root) {
    for (const Node* step = &node; step; step = step->Parent())
        if (step == &root)
            return true;
    return false;
}

/// The innermost hint seen so far that holds the node; -1 for none.
int HintOf(const Node& node, const Drawing& drawing) {
    for (std::size_t i = drawing.hints.size(); i-- > 0;)
        if (IsWithin(node, drawing.hints[i].mark->GetNode()))
            return static_cast<int>(i);
    return -1;
}

void Read(const WalkedNode& walked, std::size_t order, Drawing& drawing) {
    const Node& node = walked.node;
    const Rect area = InSight(node.WorldRect(), walked.clip);
    // What lies under the front-most veil is dimmed behind a dialog, the veil check's to read.
    if (IsVeil(node, area)) {
        drawing.Clear();
        drawing.veiled = true;
        return;
    }
    if (const HintMark* mark = node.Get<HintMark>(); mark && mark->IsRunning())
        drawing.hints.push_back({mark, drawing.veiled});
    const int hint = HintOf(node, drawing);
    if (const PushButton* button = node.Get<PushButton>(); button && button->IsRunning())
        if (const std::optional<Rect> box = ButtonBox(*button))
            if (const Rect shown = InSight(*box, walked.clip); !shown.IsEmpty())
                drawing.buttons.push_back({button, shown, order});
    for (const auto& component : node.ComponentList()) {
        if (!component->IsRunning())
            continue;
        if (auto* label = dynamic_cast<TextLabel*>(component.get())) {
            if (walked.alpha * label->GetColor().a < LeastAlpha || Trim(label->PlainText()).empty())
                continue;
            // Letters shrunk to nothing, as by a scale that hides them, are not seen.
            if (const std::optional<float> size = ScreenFontSize(*label); !size || *size < 1)
                continue;
            SeenText seen{label, {}, order, hint};
            for (const Rect& line : LineBounds(*label))
                if (const Rect shown = InSight(node.WorldBounds(line), walked.clip); !shown.IsEmpty())
                    seen.lines.push_back(shown);
            if (!seen.lines.empty())
                drawing.texts.push_back(std::move(seen));
        } else if (const auto* image = dynamic_cast<const Image*>(component.get())) {
            const float alpha = walked.alpha * image->Alpha();
            if (alpha < HidingAlpha || image->FillAmount() <= 0 || (!image->GetSprite() && !image->SolidWithoutSprite))
                continue;
            Rect drawn = node.WorldBounds(image->SpriteRect());
            if (image->Fitting == Image::Fit::Cover)
                drawn = drawn.Intersection(node.WorldRect());
            drawn = InSight(drawn, walked.clip);
            if (drawn.IsEmpty())
                continue;
            const SeenPicture picture{image, alpha, drawn, order, hint};
            // A picture over the whole screen, as a loading screen's backdrop, hides all that is drawn before it:
            // nothing is left there to read.
            if (hint < 0 && CoversScreen(drawn) && OpacityAt(picture, drawn.Center()) >= HidingAlpha) {
                drawing.Clear();
                continue;
            }
            // A button that a picture in front covers whole is not seen, nor are the words on that picture over it.
            std::erase_if(drawing.buttons, [&](const SeenButton& seen) {
                return &seen.button->GetNode() != &node && drawn.Holds(seen.area, 0) &&
                       OpacityAt(picture, seen.area.Center()) >= HidingAlpha;
            });
            drawing.pictures.push_back(picture);
        }
    }
}

std::optional<Rect> TextsMeet(const SeenText& a, const SeenText& b) {
    for (const Rect& line : a.lines)
        for (const Rect& other : b.lines)
            if (const std::optional<Rect> both = Meeting(line, other))
                return both;
    return std::nullopt;
}

/// Whether a picture in front covers every line of the label: a player sees none of it, as of a screen behind a
/// panel, so nothing of it meets anything.
bool IsHiddenWhole(const SeenText& text, const std::vector<SeenPicture>& pictures) {
    return std::ranges::any_of(pictures, [&](const SeenPicture& picture) {
        // Words under a hint are the hint's fault, not a screen behind a panel.
        return picture.hint < 0 && picture.order > text.order && std::ranges::all_of(text.lines, [&](const Rect& line) {
                   return picture.area.Holds(line, 0) && OpacityAt(picture, line.min) >= HidingAlpha &&
                          OpacityAt(picture, line.max) >= HidingAlpha &&
                          OpacityAt(picture, {line.min.x, line.max.y}) >= HidingAlpha &&
                          OpacityAt(picture, {line.max.x, line.min.y}) >= HidingAlpha;
               });
    });
}

bool ShowsAPicture(const Node& node) {
    const Image* image = node.Get<Image>();
    return node.IsActive() && image && image->IsRunning() && image->Alpha() >= HidingAlpha;
}

/// Whether the label stands on a badge of its own, a picture no larger than the button, hung on that button's corner:
/// the picture is on a node above the label, or drawn behind the label within one, as a circle under its number.
bool IsOnABadgeOf(const Node& label, const Node& button) {
    const Rect box = button.WorldRect();
    const Vec2 middle = label.WorldRect().Center();
    const auto small = [&](const Node& badge) {
        const Rect area = badge.WorldRect();
        return area.Width() * area.Height() <= box.Width() * box.Height();
    };
    const Node* below = nullptr;
    for (const Node* step = &label; step && !IsWithin(button, *step); below = step, step = step->Parent()) {
        if (ShowsAPicture(*step))
            return small(*step);
        for (const auto& child : step->ChildList()) {
            if (child.get() == below)
                break;
            if (ShowsAPicture(*child) && child->WorldRect().Contains(middle))
                return small(*child);
        }
    }
    return false;
}

std::optional<Rect> Hidden(const SeenText& text, const SeenPicture& picture) {
    for (const Rect& line : text.lines)
        if (const std::optional<Rect> both = Meeting(line, picture.area); both && Hides(picture, *both))
            return both;
    return std::nullopt;
}

std::optional<Rect> LiesOver(const SeenText& text, const Rect& area) {
    for (const Rect& line : text.lines)
        if (const std::optional<Rect> both = Meeting(line, area))
            return both;
    return std::nullopt;
}

/// Where the hint stands: its pictures, or for bare words its lines.
std::vector<Rect> HintParts(int hint, const std::vector<SeenText>& texts, const Drawing& drawing) {
    std::vector<Rect> parts;
    for (const SeenPicture& picture : drawing.pictures)
        if (picture.hint == hint)
            parts.push_back(picture.area);
    if (parts.empty())
        for (const SeenText& text : texts)
            if (text.hint == hint)
                parts.insert(parts.end(), text.lines.begin(), text.lines.end());
    return parts;
}

/// Whether the hint covers that part of the screen: a picture of it hides it, or its bare words lie on it.
std::optional<Rect> HintCovers(int hint, const Rect& part, const std::vector<SeenText>& texts, const Drawing& drawing) {
    bool pictured = false;
    for (const SeenPicture& picture : drawing.pictures) {
        if (picture.hint != hint)
            continue;
        pictured = true;
        if (const std::optional<Rect> both = Meeting(part, picture.area); both && Hides(picture, *both))
            return both;
    }
    if (!pictured)
        for (const SeenText& text : texts)
            if (text.hint == hint)
                if (const std::optional<Rect> both = LiesOver(text, part))
                    return both;
    return std::nullopt;
}

/// Each hint against what it speaks of, what no hint may cover, and the words that are not its own.
void FindHintOverlaps(const std::vector<SeenText>& texts, const Drawing& drawing, OverlapRead& read) {
    for (std::size_t h = 0; h < drawing.hints.size(); ++h) {
        const int hint = static_cast<int>(h);
        const Node& marked = drawing.hints[h].mark->GetNode();
        const auto own = std::ranges::find_if(texts, [&](const SeenText& text) { return text.hint == hint; });
        if (own == texts.end())
            continue;
        const std::vector<Rect> parts = HintParts(hint, texts, drawing);
        const auto lies = [&](const Node& what, Overlap::Kind kind, std::optional<Rect> seen) {
            if (!seen || IsMeant(marked, what))
                return;
            for (const Rect& part : parts)
                if (const std::optional<Rect> where = Meeting(part, InSight(*seen, std::nullopt))) {
                    read.overlaps.push_back({kind, own->label, &what, *where});
                    return;
                }
        };
        if (const Node* about = drawing.hints[h].mark->About.Get(); about && about->IsActive())
            lies(*about, Overlap::Kind::HintOnSubject, SeenRect(*about));
        if (!drawing.hints[h].overVeil)
            for (const ClearOfHints* clear : ClearOfHints::Running())
                if (clear->GetNode().IsActive())
                    lies(clear->GetNode(), Overlap::Kind::HintOnHero, SeenRect(*clear));
        for (const SeenText& text : texts) {
            if (text.hint == hint || IsMeant(text.label->GetNode(), marked))
                continue;
            for (const Rect& line : text.lines)
                if (const std::optional<Rect> where = HintCovers(hint, line, texts, drawing)) {
                    read.overlaps.push_back({Overlap::Kind::HintOnText, text.label, &marked, *where});
                    break;
                }
        }
    }
}

std::string OneLine(std::string_view text) {
    return ReplaceAll(ReplaceAll(Trim(text), "\n", "\\n"), "\t", " ");
}

std::string_view KindName(Overlap::Kind kind) {
    switch (kind) {
    case Overlap::Kind::Text:
        return "text";
    case Overlap::Kind::Under:
        return "under";
    case Overlap::Kind::Over:
        return "over";
    case Overlap::Kind::HintOnSubject:
        return "hint-subject";
    case Overlap::Kind::HintOnHero:
        return "hint-hero";
    case Overlap::Kind::HintOnText:
        return "hint-text";
    }
    return "";
}

/// The text of the label on the node, or of a hint's first label under it.
std::string TextOf(const Node& node) {
    if (const TextLabel* label = node.Get<TextLabel>(); label && label->IsRunning())
        return OneLine(label->PlainText());
    if (node.Get<HintMark>())
        for (const auto& child : node.ChildList())
            if (const std::string text = TextOf(*child); !text.empty() && child->IsActive())
                return text;
    return "";
}

struct Tally {
    int screens = 0;
    int labels = 0;
    int texts = 0;
    int unders = 0;
    int overs = 0;
    int hints = 0;
    int listed = 0;
};

Tally& Counted() {
    static Tally tally;
    return tally;
}

/// The script's file without its folder and extension, from the place of the line that runs.
std::string ScriptStem() {
    std::string place = CurrentPlace();
    if (const std::size_t colon = place.rfind(':'); colon != std::string::npos)
        place.resize(colon);
    return std::filesystem::path(place).stem().string();
}

/// The allow-list that VM_OVERLAPS_ALLOWED names, read once; none without the variable.
const std::vector<AllowedOverlap>& Allowed() {
    static std::map<std::string, std::vector<AllowedOverlap>> read;
    const char* path = std::getenv("VM_OVERLAPS_ALLOWED");
    if (!path || !*path)
        return read[""];
    const auto found = read.find(path);
    if (found != read.end())
        return found->second;
    std::ifstream file(path);
    if (!file)
        Fail("the list of known overlaps {} cannot be read", path);
    std::stringstream text;
    text << file.rdbuf();
    return read[path] = ReadAllowedOverlaps(text.str());
}

/// Whether the name fits the pattern, where "*" stands for any run of letters, as "Slot*" for every slot of a deck.
bool Fits(std::string_view name, std::string_view pattern) {
    const std::size_t star = pattern.find('*');
    if (star == std::string_view::npos)
        return name == pattern;
    if (!name.starts_with(pattern.substr(0, star)))
        return false;
    const std::string_view rest = pattern.substr(star + 1);
    for (std::size_t from = star; from <= name.size(); ++from)
        if (Fits(name.substr(from), rest))
            return true;
    return false;
}

} // namespace

std::string Overlap::Describe() const {
    const std::string_view verb = kind == Kind::Text            ? "runs into"
                                  : kind == Kind::Under         ? "lies under"
                                  : kind == Kind::Over          ? "lies over the button"
                                  : kind == Kind::HintOnSubject ? "is a hint that lies on what it speaks of,"
                                  : kind == Kind::HintOnHero    ? "is a hint that lies on the hero,"
                                                                : "lies under the hint";
    const std::string text = TextOf(*other);
    return fmt::format("\"{}\" ({}) {} {}{} at {}", OneLine(label->PlainText()), label->GetNode().FullName(), verb,
                       text.empty() ? "" : fmt::format("\"{}\" ", text),
                       text.empty() ? other->FullName() : fmt::format("({})", other->FullName()), Span(where));
}

OverlapRead FindOverlaps() {
    Drawing drawing;
    std::size_t order = 0;
    WalkDrawn(false, [&](const WalkedNode& walked) { Read(walked, order++, drawing); });
    std::vector<SeenText> texts;
    for (SeenText& text : drawing.texts)
        if (!IsHiddenWhole(text, drawing.pictures))
            texts.push_back(std::move(text));
    OverlapRead read{static_cast<int>(texts.size()), {}};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // A hint's words are read with the hint, against all that it lies on.
        if (texts[i].hint >= 0)
            continue;
        const Node& node = texts[i].label->GetNode();
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (const std::optional<Rect> where = TextsMeet(texts[i], texts[j]);
                where && texts[j].hint < 0 && !IsMeant(node, texts[j].label->GetNode()))
                read.overlaps.push_back({Overlap::Kind::Text, texts[i].label, &texts[j].label->GetNode(), *where});
        for (const SeenButton& button : drawing.buttons) {
            // Words on their own button belong there; those laid over another button, as a note over the corner
            // buttons of a screen, keep a player from seeing and pressing it.
            if (button.order >= texts[i].order || IsWithin(node, button.button->GetNode()) ||
                IsOnABadgeOf(node, button.button->GetNode()))
                continue;
            if (const std::optional<Rect> where = LiesOver(texts[i], button.area);
                where && !IsMeant(node, button.button->GetNode())) {
                read.overlaps.push_back({Overlap::Kind::Over, texts[i].label, &button.button->GetNode(), *where});
                break;
            }
        }
        for (const SeenPicture& picture : drawing.pictures) {
            // What is drawn before the label is behind it, as its own pill or badge.
            if (picture.order <= texts[i].order || picture.hint >= 0)
                continue;
            if (const std::optional<Rect> where = Hidden(texts[i], picture);
                where && !IsMeant(node, picture.image->GetNode())) {
                read.overlaps.push_back({Overlap::Kind::Under, texts[i].label, &picture.image->GetNode(), *where});
                // Of a stack of pictures over the same words, the first in front tells enough.
                break;
            }
        }
    }
    FindHintOverlaps(texts, drawing, read);
    return read;
}

bool AllowedOverlap::Allows(std::string_view running, std::string_view screen, const Overlap& overlap) const {
    const std::string first = overlap.label->GetNode().FullName();
    const std::string second = overlap.other->FullName();
    return (Fits(running, script) || Fits(screen, script)) &&
           ((Fits(first, label) && Fits(second, other)) || (Fits(second, label) && Fits(first, other)));
}

std::vector<AllowedOverlap> ReadAllowedOverlaps(std::string_view text) {
    std::vector<AllowedOverlap> entries;
    int number = 0;
    for (const std::string& line : Split(text, '\n')) {
        ++number;
        const std::string kept = Trim(line);
        if (kept.empty() || kept.starts_with('#'))
            continue;
        std::vector<std::string> fields;
        for (const std::string& field : Split(kept, '|'))
            fields.push_back(Trim(field));
        if (fields.size() != 4 || fields[0].empty() || fields[1].empty() || fields[2].empty() || fields[3].empty())
            Fail("line {} of the known overlaps is not \"script | label | other | why\": {}", number, kept);
        entries.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
    return entries;
}

void CheckOverlaps(std::string_view screen, bool failing) {
    const OverlapRead read = FindOverlaps();
    const std::string script = ScriptStem();
    ++Counted().screens;
    Counted().labels += read.labels;
    std::vector<std::string> faults;
    for (const Overlap& overlap : read.overlaps) {
        ++(overlap.kind == Overlap::Kind::Text    ? Counted().texts
           : overlap.kind == Overlap::Kind::Under ? Counted().unders
           : overlap.kind == Overlap::Kind::Over  ? Counted().overs
                                                  : Counted().hints);
        const bool listed = std::ranges::any_of(
            Allowed(), [&](const AllowedOverlap& entry) { return entry.Allows(script, screen, overlap); });
        Counted().listed += listed ? 1 : 0;
        if (!failing)
            fmt::print("overlap {}\t{}\t{}\t{}\t{}\t{}\t{}{}\n", KindName(overlap.kind), CurrentPlace(), screen,
                       overlap.label->GetNode().FullName(), overlap.other->FullName(),
                       OneLine(overlap.label->PlainText()), TextOf(*overlap.other), listed ? "\tlisted" : "");
        else if (!listed)
            faults.push_back(overlap.Describe());
    }
    std::fflush(stdout);
    if (faults.empty())
        return;
    FailNamingTheFirst(faults);
}

void EndOverlaps() {
    const Tally tally = Counted();
    if (tally.screens > 0) {
        fmt::print("overlaps: {} labels on {} screens; {} of text on text, {} of text under a picture, {} of text over "
                   "a button, {} of a hint on what it should stand beside, {} of them listed as known\n",
                   tally.labels, tally.screens, tally.texts, tally.unders, tally.overs, tally.hints, tally.listed);
        std::fflush(stdout);
    }
    Counted() = {};
}

OverlapMode OverlapModeFromEnvironment() {
    return CheckModeFromEnvironment("VM_OVERLAPS");
}

} // namespace vm::script

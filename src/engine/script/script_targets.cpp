/*
 * Turns the names and texts that a script writes into nodes and places on the screen. Searches
 * walk the scene tree, gather nodes matched by name apart from labels matched by text, and sort
 * the result front-most first. Places come from a node's own rectangle if it has a size, and
 * otherwise from projecting its position, its colliders or a given box through the main camera.
 * The one state kept between calls is the game's readings function, asked whenever a written text
 * is compared with a shown one.
 */
#include "engine/script/script_targets.h"

#include "base/collections.h"
#include "base/text.h"
#include "engine/input/collider.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/script/legibility.h"
#include "engine/text/text_label.h"
#include "engine/text/text_layout.h"
#include "engine/ui/canvas.h"
#include "engine/ui/hint_mark.h"
#include "engine/ui/layout.h"

#include <cxxabi.h>

namespace vm::script {
namespace {

// Holds an empty function until one is set. Calling an empty std::function throws, so TextsReadAs
// tests it first.
TextReadings& Readings() {
    static TextReadings readings;
    return readings;
}

/// The written text and its readings, each as a label's plain text would be.
std::vector<std::string> TextsReadAs(std::string_view written) {
    std::vector<std::string> texts{std::string(written)};
    // A reading that comes out equal to a text already listed is dropped, so each text stands
    // once.
    if (Readings())
        for (const std::string& reading : Readings()(written))
            if (std::string plain = Trim(PlainRichText(reading)); !Contains(texts, plain))
                texts.push_back(std::move(plain));
    return texts;
}

// A name with a slash also matches the end of a full name, but only from a slash on: "Dialog/Ok"
// fits "Root/Dialog/Ok", where index 14 - 9 - 1 = 4 is a slash, and not "Root/MyDialog/Ok", where
// index 6 is "y". The size test comes first to keep that index from wrapping below zero.
bool HasName(const Node& node, std::string_view name) {
    if (node.Name() == name)
        return true;
    if (!ContainsText(name, "/"))
        return false;
    const std::string full = node.FullName();
    return full == name ||
           (full.size() > name.size() && full.ends_with(name) && full[full.size() - name.size() - 1] == '/');
}

const TextLabel* RunningLabel(const Node& node) {
    const TextLabel* label = node.Get<TextLabel>();
    return label && label->IsRunning() ? label : nullptr;
}

/// The place of the node's layer among the canvases, back to front; 3D nodes lie behind them all.
int LayerOf(const Node& node) {
    const std::vector<Canvas*> layers = Canvas::Layers();
    // Climbs from the node itself, so the nearest listed canvas wins and a nested canvas counts by
    // its own place. The -1 for none sorts behind layer 0.
    for (const Node* step = &node; step; step = step->Parent())
        for (std::size_t i = 0; i < layers.size(); ++i)
            if (&layers[i]->GetNode() == step)
                return static_cast<int>(i);
    return -1;
}

/// Front-most first: a later layer, then later in the tree, is drawn over the rest. The nodes come in tree order.
void SortFrontFirst(std::vector<Node*>& nodes) {
    // The reversal puts later nodes first, and the sort must be stable to keep that order within a
    // layer. Layers 2, 0 and -1 get the keys -2, 0 and 1.
    std::ranges::reverse(nodes);
    StableSortBy(nodes, [](const Node* node) { return -LayerOf(*node); });
}

std::string ShortClassName(const Component& component) {
    const char* mangled = typeid(component).name();
    int status = 0;
    // The demangler allocates its result with malloc, so it is released with free, not delete. If
    // demangling fails, the mangled name is used.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                          &std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Keeps what follows the last "::": in "vm::TextLabel" it is found at 2, and the name starts
    // at 4.
    const std::size_t colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

void Describe(const Node& node, int depth, std::string& out) {
    // Returning here leaves out the whole subtree, since children are reached only through their
    // parent.
    if (!node.IsActive())
        return;
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += node.Name().empty() ? std::string("(unnamed)") : node.Name();
    std::vector<std::string> kinds;
    for (const auto& component : node.ComponentList())
        if (component->IsRunning())
            kinds.push_back(ShortClassName(*component));
    if (!kinds.empty())
        out += " [" + Join(kinds, ", ") + "]";
    if (const TextLabel* label = RunningLabel(node)) {
        // Line breaks in the text are written out as "\n" to keep one node on one line.
        out += fmt::format(" \"{}\"", ReplaceAll(label->PlainText(), "\n", "\\n"));
        if (const std::optional<float> size = ScreenFontSize(*label))
            out += fmt::format(" font {:.0f}", *size);
    }
    if (node.Size() != Vec2(0)) {
        const Rect rect = node.WorldRect();
        // A node without a size gets a world position only if no canvas is above it; under a
        // canvas it gets neither.
        out += fmt::format(" at {:.0f},{:.0f} size {:.0f}x{:.0f}", rect.min.x, rect.min.y, rect.Width(), rect.Height());
    } else if (!node.GetInParents<Canvas>()) {
        const Vec3 position = node.Position();
        out += fmt::format(" in the world at {:.2f},{:.2f},{:.2f}", position.x, position.y, position.z);
    }
    out += '\n';
    for (const auto& child : node.ChildList())
        Describe(*child, depth + 1, out);
}

} // namespace

void SetTextReadings(TextReadings readings) {
    Readings() = std::move(readings);
}

bool ReadsAs(std::string_view shown, std::string_view written) {
    return Contains(TextsReadAs(written), Trim(shown));
}

bool IsShown(const Node& node) {
    if (!node.IsActiveInHierarchy() || node.IsDestroyed())
        return false;
    // A group fades everything below it, so the node and each of its ancestors are asked. Any
    // alpha above 0 still counts as shown.
    for (const Node* step = &node; step; step = step->Parent())
        if (const CanvasGroup* group = step->Get<CanvasGroup>(); group && group->IsRunning() && group->Alpha <= 0)
            return false;
    return true;
}

std::vector<Node*> FindShown(std::string_view name) {
    std::vector<Node*> named;
    std::vector<Node*> reading;
    // Read once before the walk, as the game's function would otherwise run for every label.
    const std::vector<std::string> texts = TextsReadAs(name);
    Scene::Root().Visit(
        [&](Node& node) {
            if (!IsShown(node))
                return;
            if (HasName(node, name))
                named.push_back(&node);
            else if (const TextLabel* label = RunningLabel(node); label && Contains(texts, Trim(label->PlainText())))
                reading.push_back(&node);
        },
        false);
    // One match by name is enough to discard all matches by text.
    std::vector<Node*>& found = named.empty() ? reading : named;
    SortFrontFirst(found);
    return found;
}

Node& RequireShown(std::string_view name) {
    const std::vector<Node*> found = FindShown(name);
    if (found.empty())
        Fail("nothing shown is named or reads \"{}\"", name);
    return *found.front();
}

std::optional<std::string> ShownText(const Node& node) {
    // The node's own label wins, then the children depth first in order. A running label with
    // empty text ends the search too, giving an empty string rather than nothing.
    if (const TextLabel* label = RunningLabel(node))
        return label->PlainText();
    for (const auto& child : node.ChildList())
        if (child->IsActive())
            if (auto text = ShownText(*child))
                return text;
    return std::nullopt;
}

// Throws for a node without a size if there is no camera or the node is not in front of it; the
// monkey catches this and passes over the node.
Vec2 TouchPoint(const Node& node) {
    Layout::Flush();
    if (node.Size() != Vec2(0))
        return node.WorldRect().Center();
    const Camera* camera = Camera::Main();
    if (!camera)
        Fail("\"{}\" has no rectangle and there is no camera to see it through", node.FullName());
    const Vec3 point = camera->WorldToScreenPoint(node.Position());
    if (point.z <= 0)
        Fail("\"{}\" is behind the camera", node.FullName());
    return Vec2(point);
}

namespace {

/// Widens the bounds by the corners of a box in the node's space that lie in front of the camera.
void AddBox(const Camera& camera, const Node& node, Vec3 center, Vec3 size, std::optional<Rect>& bounds) {
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of the number picks a side on one axis: corner 5, binary 101, gives +0.5, -0.5,
        // +0.5, which the size then scales.
        const Vec3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f);
        const Vec3 point = camera.WorldToScreenPoint(node.TransformPoint(center + sign * size));
        // A point behind the camera has no true place on the screen, so a box partly behind is
        // measured by its remaining corners alone.
        if (point.z <= 0)
            continue;
        const Vec2 seen(point);
        // The first corner seen starts a rectangle of no size at its own point, and later ones
        // stretch it.
        bounds = bounds ? Rect{glm::min(bounds->min, seen), glm::max(bounds->max, seen)} : Rect{seen, seen};
    }
}

} // namespace

std::optional<Rect> SeenRect(const Node& node) {
    Layout::Flush();
    if (node.Size() != Vec2(0))
        return node.WorldRect();
    const Camera* camera = Camera::Main();
    if (!camera)
        return std::nullopt;
    std::optional<Rect> bounds;
    // The lambda is handed itself as an argument because it cannot name itself to recurse.
    const auto add = [&](const Node& part, const auto& self) -> void {
        if (!part.IsActive())
            return;
        if (const Collider* collider = part.Get<Collider>(); collider && collider->IsRunning())
            AddBox(*camera, part, collider->Center, collider->Size, bounds);
        for (const auto& child : part.ChildList())
            self(*child, self);
    };
    add(node, add);
    return bounds;
}

std::optional<Rect> SeenBox(const Node& node, Vec3 center, Vec3 size) {
    const Camera* camera = Camera::Main();
    if (!camera)
        return std::nullopt;
    std::optional<Rect> bounds;
    // With all eight corners behind the camera the bounds stay unset, and the caller gets nothing.
    AddBox(*camera, node, center, size, bounds);
    return bounds;
}

std::optional<Rect> SeenRect(const ClearOfHints& clear) {
    // A size other than zero on any axis makes the component's own box count instead of the node's
    // rectangle or colliders.
    if (clear.Size != Vec3(0))
        return SeenBox(clear.GetNode(), clear.Center, clear.Size);
    return SeenRect(clear.GetNode());
}

Rect ScreenRect(const Node& node) {
    if (const std::optional<Rect> seen = SeenRect(node))
        return *seen;
    // SeenRect gives nothing for either cause, so the camera is asked again to choose the message.
    // Both paths end by throwing.
    if (!Camera::Main())
        Fail("\"{}\" has no rectangle and there is no camera to see it through", node.FullName());
    Fail("\"{}\" has no rectangle and no collider in front of the camera", node.FullName());
}

std::string DescribeShownTree() {
    Layout::Flush();
    std::string out;
    // Starts at the root's children, so the root has no line and they stand unindented.
    for (const auto& child : Scene::Root().ChildList())
        Describe(*child, 0, out);
    return out;
}

} // namespace vm::script

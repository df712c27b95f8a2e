#pragma once

#include "engine/scene/prefab.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/scroll_view.h"

namespace vm::ui {

/// Points of the parent, for At.
namespace anchor {
inline constexpr Vec2 TopLeft{0, 1}, Top{0.5f, 1}, TopRight{1, 1};
inline constexpr Vec2 Left{0, 0.5f}, Center{0.5f, 0.5f}, Right{1, 0.5f};
inline constexpr Vec2 BottomLeft{0, 0}, Bottom{0.5f, 0}, BottomRight{1, 0};
} // namespace anchor

template <class T>
class Of;
/// Any piece of a screen.
using Element = Of<Node>;
using Elements = std::vector<Element>;

/// What an element says about its node. Screens use it only through Of.
struct Blueprint {
    /// How one axis is sized. `Wide` fills across a column, and otherwise hugs.
    enum class Rule { Keep, Fixed, Hug, Wide, Fill };
    struct Placement {
        Vec2 anchorMin, anchorMax, pivot, position;
        /// Used on the axes whose anchors are apart.
        Insets margins;
    };
    using Step = std::function<void(Node&)>;

    std::string name;
    /// Adds the main components; for a view, builds all of it.
    Step create;
    /// Shared between copies, which keeps a chain of modifiers cheap.
    std::vector<std::shared_ptr<const Blueprint>> children;
    /// The child that further children and the group's settings go to, when that is not the node itself.
    std::string body;
    /// The descendant that holds the main component, when that is not the first one found from the node down.
    std::string main;
    /// Run in order once the children are built.
    std::vector<Step> steps;

    std::array<Rule, 2> rule{Rule::Keep, Rule::Keep};
    Vec2 size{0};
    std::optional<Vec2> min, max, pivot;
    std::optional<float> weight;
    std::optional<Placement> placement;
    bool hidden = false;

    Blueprint();
    Blueprint(const Blueprint&);
    Blueprint(Blueprint&&) noexcept;
    Blueprint& operator=(const Blueprint&);
    Blueprint& operator=(Blueprint&&) noexcept;
    ~Blueprint();

    void BuildInto(Node& node) const;
    /// Changes the body, or this if it has none.
    void EditBody(const std::function<void(Blueprint&)>& edit);
    void Append(Elements more);
    void AddStep(Step step);
    void AddBodyStep(Step step);
    void SetSize(Axis axis, Rule how, float value);
    void Dock(Axis along, float side, float inset, float margin);
};

namespace detail {
LayoutGroup& GroupOf(Node& node);
TextLabel& LabelOf(Node& node);
void AddClickHandler(Node& node, std::function<void()> handler);
void MakeHittable(Node& node);
void SetAlignment(Node& node, Axis axis, Align align);
void SetTint(Node& node, Color color);
} // namespace detail

/// The description of a node whose main component is a T. It is a plain value: nothing exists until it is instantiated,
/// which can be done many times. Each modifier returns the changed description.
///
/// In a Row or Column an element takes its turn, unless it is given a place with At, Stretch, Span or a Dock. Elsewhere
/// one with no place is centred if it has a size and covers its parent if not.
template <class T>
class [[nodiscard]] Of {
    using Rule = Blueprint::Rule;

public:
    explicit Of(Blueprint description) : blueprint(std::move(description)) {}
    template <class U>
        requires(std::same_as<T, Node> || std::derived_from<U, T>)
    Of(Of<U> other) : blueprint(std::move(other.blueprint)) {}

    /// Stores the main component, or the node, in a field. Binding also into a vector appends.
    template <class U>
        requires(std::same_as<U, Node> || std::convertible_to<T*, U*>)
    Of Bind(Ref<U>& field) const {
        return Step([&field, main = blueprint.main](Node& node) { field = Part<U>(node, main); });
    }
    template <class U>
        requires(std::same_as<U, Node> || std::convertible_to<T*, U*>)
    Of Bind(std::vector<Ref<U>>& fields) const {
        return Step([&fields, main = blueprint.main](Node& node) { fields.emplace_back(Part<U>(node, main)); });
    }
    /// Stores the first component of the field's class on or below the node; throws when built if there is none.
    template <class U>
    Of BindInner(Ref<U>& field) const {
        return Step([&field](Node& node) { field = Require(node.GetInChildren<U>(), "The part to bind"); });
    }
    /// Adds a component, which is the main one from here on.
    template <class U, class... Args>
    Of<U> With(Args... args) const {
        return Of<U>(Step([args...](Node& node) { node.Add<U>(args...); }).blueprint);
    }
    /// Sets a public field of the main component.
    template <class Field, class Owner, class Value>
        requires std::derived_from<T, Owner>
    Of Set(Field Owner::* field, Value value) const {
        return Step([field, value, main = blueprint.main](Node& node) { Part<T>(node, main).*field = value; });
    }
    /// Runs code on the main component once its children are built, before any hook.
    Of Do(std::function<void(T&)> action) const {
        return Step([action, main = blueprint.main](Node& node) { action(Part<T>(node, main)); });
    }
    /// Appends children. In a dialog frame or a scroll view they go to its body.
    Of Add(Elements children) const { return Changed(&Blueprint::Append, std::move(children)); }

    /// Scripts and Find go by this name.
    Of Name(std::string name) const { return Having(&Blueprint::name, std::move(name)); }
    Of Hidden(bool hidden = true) const { return Having(&Blueprint::hidden, hidden); }

    Of Width(float width) const { return Changed(&Blueprint::SetSize, Horizontal, Rule::Fixed, width); }
    Of Height(float height) const { return Changed(&Blueprint::SetSize, Vertical, Rule::Fixed, height); }
    Of Size(float width, float height) const { return Width(width).Height(height); }
    Of Size(Vec2 size) const { return Size(size.x, size.y); }
    Of Size(float side) const { return Size(side, side); }
    /// Takes the free room in that direction, shared by weight.
    Of FillWidth(float weight = 1) const { return Changed(&Blueprint::SetSize, Horizontal, Rule::Fill, weight); }
    Of FillHeight(float weight = 1) const { return Changed(&Blueprint::SetSize, Vertical, Rule::Fill, weight); }
    Of HugWidth() const { return Changed(&Blueprint::SetSize, Horizontal, Rule::Hug, 0.0f); }
    Of HugHeight() const { return Changed(&Blueprint::SetSize, Vertical, Rule::Hug, 0.0f); }
    Of Hug() const { return HugWidth().HugHeight(); }
    Of MinSize(float width, float height) const { return Having(&Blueprint::min, Vec2(width, height)); }
    Of MaxSize(float width, float height) const { return Having(&Blueprint::max, Vec2(width, height)); }

    /// Puts its own point of that name on the parent's, then moves it; y is up.
    Of At(Vec2 point, float x = 0, float y = 0) const { return Place({point, point, point, {x, y}}); }
    /// Puts its centre on the parent's point: a badge on a corner.
    Of CenterAt(Vec2 point, float x = 0, float y = 0) const { return Place({point, point, anchor::Center, {x, y}}); }
    Of Stretch(Insets margins) const { return Span(Vec2(0), Vec2(1), margins); }
    Of Stretch(float margin = 0) const { return Stretch(Insets::All(margin)); }
    /// Covers that fraction of the parent.
    Of Span(Vec2 min, Vec2 max, Insets margins = {}) const {
        return Place({min, max, anchor::Center, Vec2(0), margins});
    }
    /// Runs along an edge of the parent, `inset` away from it and `margin` short of both ends.
    Of DockTop(float inset = 0, float margin = 0) const {
        return Changed(&Blueprint::Dock, Horizontal, 1.0f, inset, margin);
    }
    Of DockBottom(float inset = 0, float margin = 0) const {
        return Changed(&Blueprint::Dock, Horizontal, 0.0f, inset, margin);
    }
    Of DockLeft(float inset = 0, float margin = 0) const {
        return Changed(&Blueprint::Dock, Vertical, 0.0f, inset, margin);
    }
    Of DockRight(float inset = 0, float margin = 0) const {
        return Changed(&Blueprint::Dock, Vertical, 1.0f, inset, margin);
    }
    Of Pivot(Vec2 pivot) const { return Having(&Blueprint::pivot, pivot); }
    Of Scale(float scale) const {
        return Step([=](Node& node) { node.SetLocalScale(scale); });
    }
    /// Counter-clockwise.
    Of Rotate(float degrees) const {
        return Step([=](Node& node) { node.SetLocalEuler({0, 0, degrees}); });
    }

    // For rows, columns, grids, panels, buttons, dialog frames and scroll views.
    Of Gap(float gap) const {
        return BodyStep([=](Node& node) { detail::GroupOf(node).Spacing = gap; });
    }
    Of Pad(Insets padding) const {
        return BodyStep([=](Node& node) { detail::GroupOf(node).Padding = padding; });
    }
    Of Pad(float x, float y) const { return Pad(Insets::Sides(x, y)); }
    Of Pad(float all) const { return Pad(Insets::All(all)); }
    // For those, and for labels.
    Of AlignLeft() const { return Aligned(Horizontal, Align::Start); }
    Of AlignRight() const { return Aligned(Horizontal, Align::End); }
    Of AlignTop() const { return Aligned(Vertical, Align::Start); }
    Of AlignMiddle() const { return Aligned(Vertical, Align::Center); }
    Of AlignBottom() const { return Aligned(Vertical, Align::End); }

    // For a label, or the first one inside.
    Of Style(TextStyle style) const {
        return Step([=](Node& node) { detail::LabelOf(node).SetStyle(style); });
    }
    Of FontSize(float size) const {
        return Step([=](Node& node) { detail::LabelOf(node).SetFontSize(size); });
    }
    Of NoWrap() const {
        return Step([](Node& node) { detail::LabelOf(node).SetWrap(false); });
    }
    /// One line, unless it would shrink past reading.
    Of WrapWhenCramped() const {
        return Step([](Node& node) {
            TextLabel& label = detail::LabelOf(node);
            label.SetWrap(false);
            label.SetWrapWhenCramped(true);
        });
    }

    /// Colours its own graphic; on a bar, the fill.
    Of Tint(Color color) const {
        return Step([=](Node& node) { detail::SetTint(node, color); });
    }
    /// Fades it with all inside, through a CanvasGroup.
    Of Opacity(float alpha) const {
        return Step([=](Node& node) { node.GetOrAdd<CanvasGroup>().Alpha = alpha; });
    }
    Of Clip() const {
        return Step([](Node& node) { node.GetOrAdd<RectMask>(); });
    }
    /// Makes its rectangle take hits, so that handlers on it hear of them and nothing behind does. Panels and controls
    /// do already; labels and icons do not.
    Of Hittable() const { return Step(detail::MakeHittable); }
    /// Lets hits through it and all inside.
    Of PassThrough() const {
        return Step([](Node& node) { node.GetOrAdd<CanvasGroup>().BlocksRaycasts = false; });
    }
    /// Works on anything, not only on buttons.
    Of OnClick(std::function<void()> handler) const {
        return Step([handler](Node& node) { detail::AddClickHandler(node, handler); });
    }

    PrefabOf<T> ToPrefab() const {
        return PrefabOf<T>(Prefab(blueprint.name, [copy = blueprint](Node& node) { copy.BuildInto(node); }));
    }
    T& Instantiate(const NodeRef& parent) const {
        return Part<T>(Prefab(blueprint.name, [this](Node& node) { blueprint.BuildInto(node); }).Instantiate(parent),
                       blueprint.main);
    }
    /// Builds it on a node that exists, as a template of the catalogue does.
    void BuildInto(Node& node) const { blueprint.BuildInto(node); }

    Blueprint blueprint;

private:
    template <class U>
    static U& Part(Node& node, const std::string& main) {
        Node& holder = main.empty() ? node : Require(node.Find(main), "The element's main part");
        if constexpr (std::same_as<U, Node>)
            return node;
        else
            return Require(holder.GetInChildren<T>(), "The element's main component");
    }
    template <class Change, class... Args>
    Of Changed(Change change, Args... args) const {
        Of copy = *this;
        (copy.blueprint.*change)(std::move(args)...);
        return copy;
    }
    template <class Field, class Value>
    Of Having(Field Blueprint::* field, Value value) const {
        Of copy = *this;
        copy.blueprint.*field = std::move(value);
        return copy;
    }
    Of Step(Blueprint::Step step) const { return Changed(&Blueprint::AddStep, std::move(step)); }
    Of BodyStep(Blueprint::Step step) const { return Changed(&Blueprint::AddBodyStep, std::move(step)); }
    Of Place(Blueprint::Placement placement) const { return Having(&Blueprint::placement, placement); }
    Of Aligned(Axis axis, Align align) const {
        return BodyStep([=](Node& node) { detail::SetAlignment(node, axis, align); });
    }
};

} // namespace vm::ui

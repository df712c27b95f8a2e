#pragma once

#include "engine/ui/element.h"
#include "engine/ui/theme.h"
#include "engine/ui/virtual_grid.h"

#include <typeinfo>

/// The pieces that screens are made of; see docs/ui.md. A template argument puts a subclass in place of the usual
/// component, as in Button<UIButton>("bt_ok").
namespace vm::ui {

/// Adds a component to the node and returns it.
template <class Base>
using Maker = Base& (*)(Node&);

/// The classes that pieces are made of, inner ones too, when no template argument says otherwise. The game sets its
/// own.
struct DefaultClasses {
    Maker<TextLabel> label;
    Maker<Image> image;
    Maker<PushButton> button;

    static DefaultClasses& Instance();
};

template <class T, class Base = T>
Base& AddComponent(Node& node) {
    return node.Add<T>();
}

namespace detail {
/// Null for the base class itself, which means the default.
template <class T, class Base>
constexpr Maker<Base> MakerOf = std::same_as<T, Base> ? nullptr : &AddComponent<T, Base>;

std::string ClassName(const std::type_info& type);
Blueprint Label(Maker<TextLabel> make, std::string text, bool isKey, const TextStyle& style);
Blueprint Picture(Maker<Image> make, std::string key, Image::Fit fit);
Blueprint Button(Maker<PushButton> make, Elements content, const theme::Frame& frame);
Blueprint TitledButton(Maker<PushButton> make, std::string key, const theme::Frame& frame);
Blueprint IconButton(Maker<PushButton> make, std::string iconKey, float size);
Blueprint Tappable(Maker<PushButton> make, Blueprint look);
Blueprint Scroll(Maker<ScrollView> make, Axis direction, Element content);
Blueprint VirtualScroll(Maker<VirtualGrid> make, Vec2 cellSize, int across, Axis direction);
Blueprint Embedded(std::string name, Blueprint::Step create);
} // namespace detail

/// Children on top of each other, each at its own place.
Element Box(Elements children = {});
Element Row(Elements children = {});
Element Column(Elements children = {});
/// With 0 columns, as many as fit.
Of<GridLayout> Grid(int columns, Vec2 cellSize, Elements children = {});
/// Takes the free room of a row or column.
Element Spacer();
/// A gap of that size.
Element Space(float size);
/// A Box that keeps clear of the screen's notches.
Element SafeBox(Elements children = {});

/// A framed column, row or box.
Of<Image> Panel(const theme::Frame& frame, Elements children = {});
Of<Image> RowPanel(const theme::Frame& frame, Elements children = {});
Of<Image> BoxPanel(const theme::Frame& frame, Elements children = {});
Of<Image> Solid(Color color);
Element Divider();
/// A heading between two ornaments.
Element SectionTitle(std::string key);

/// The text of a localisation key; with no key, a label for code to fill.
template <class T = TextLabel>
Of<T> Label(std::string key = {}, const TextStyle& style = theme::Body) {
    return Of<T>(detail::Label(detail::MakerOf<T, TextLabel>, std::move(key), true, style));
}
template <class T = TextLabel>
Of<T> Label(const TextStyle& style) {
    return Label<T>(std::string(), style);
}
/// A text that is not translated.
template <class T = TextLabel>
Of<T> Literal(std::string text, const TextStyle& style = theme::Body) {
    return Of<T>(detail::Label(detail::MakerOf<T, TextLabel>, std::move(text), false, style));
}

/// A sprite in a square, keeping its shape. With no key it is blank until code gives it a sprite.
template <class T = Image>
Of<T> Icon(std::string key = {}, float size = theme::IconMedium) {
    return Of<T>(detail::Picture(detail::MakerOf<T, Image>, std::move(key), Image::Fit::Contain)).Size(size);
}
template <class T = Image>
Of<T> Icon(float size) {
    return Icon<T>(std::string(), size);
}
/// A sprite over the whole rectangle.
template <class T = Image>
Of<T> Picture(std::string key = {}, Image::Fit fit = Image::Fit::Stretch) {
    return Of<T>(detail::Picture(detail::MakerOf<T, Image>, std::move(key), fit));
}

/// A button with a title, named after its key.
template <class T = PushButton>
Of<T> Button(std::string key, const theme::Frame& frame = theme::Primary) {
    return Of<T>(detail::TitledButton(detail::MakerOf<T, PushButton>, std::move(key), frame));
}
/// A button around a row of anything: an icon and a price.
template <class T = PushButton>
Of<T> ButtonWith(Elements content, const theme::Frame& frame = theme::Primary) {
    return Of<T>(detail::Button(detail::MakerOf<T, PushButton>, std::move(content), frame));
}
/// An icon on a round medallion.
template <class T = PushButton>
Of<T> IconButton(std::string iconKey, float size = 112) {
    return Of<T>(detail::IconButton(detail::MakerOf<T, PushButton>, std::move(iconKey), size));
}
/// Makes a button of any element, as it looks.
template <class T = PushButton>
Of<T> Tappable(Element look) {
    return Of<T>(detail::Tappable(detail::MakerOf<T, PushButton>, std::move(look.blueprint)));
}
/// The round red button, named "Close".
template <class T = PushButton>
Of<T> CloseButton() {
    return Tappable<T>(Icon(theme::art::Close, theme::CloseSize)).Name("Close");
}

/// A progress bar. Its main component is the fill: bind that and call SetFillAmount. Add a label to write on it.
Of<Image> Bar(Color color = theme::Green, float amount = 0);
/// A red dot on its parent's top right corner, with a label inside.
Element Badge(std::string text = "!");

/// Scrolls a Column, a Grid or, for a subclass that sizes its own content, a Box. It fills the room that it is given.
template <class T = ScrollView>
Of<T> Scroll(Element content) {
    return Of<T>(detail::Scroll(&AddComponent<T, ScrollView>, Vertical, std::move(content)));
}
template <class T = ScrollView>
Of<T> ScrollSideways(Element content) {
    return Of<T>(detail::Scroll(&AddComponent<T, ScrollView>, Horizontal, std::move(content)));
}

/// A scroll view over a long run of equal cells, of which only those in sight exist: bind it and call Init.
template <class T = VirtualGrid>
Of<T> VirtualScroll(Vec2 cellSize, int across = 0, Axis direction = Vertical) {
    return Of<T>(detail::VirtualScroll(&AddComponent<T, VirtualGrid>, cellSize, across, direction));
}

Of<TabBar> Tabs(const std::vector<std::string>& keys);
Of<Toggle> Checkbox(std::string key = {});
Of<Slider> SliderBar(float min = 0, float max = 1);
Of<Dropdown> Select(std::vector<std::string> options = {}, std::string placeholder = {});
Of<TextField> TextInput(std::string placeholderKey = {});

/// The title's ribbon, with a label named "Title".
Element TitleRibbon(std::string key);
/// What a dialog's code needs of its frame.
struct DialogParts {
    /// Without a field for it there is no close button.
    Ref<PushButton>* close = nullptr;
    Ref<TextLabel>* title = nullptr;
};
/// The room that a titled dialog's frame leaves over its column for the ribbon across its top edge.
constexpr float RibbonRoom = 70;
/// A centred panel with a title ribbon over a column, and a veil behind it that takes the taps that miss it. It is
/// as wide as the theme's dialogs and as high as its content unless given a width or a height.
Element DialogFrame(std::string titleKey, DialogParts parts, Elements children);
/// The same for a whole screen: a backdrop, a title band and a column over the safe area, with `bottomRoom` left free.
Element Page(std::string titleKey, DialogParts parts, Elements children, float bottomRoom = 0);

/// A component that describes its own look in `Element Build()`, binding its fields as it goes. The root of that
/// description is the component's node.
template <class T, class... Args>
Of<T> View(Args... args) {
    return Of<T>(detail::Embedded(detail::ClassName(typeid(T)), [args...](Node& node) {
        // The view's own name stands over that of the root of its description.
        std::string name = node.Name();
        node.Add<T>(args...).Build().BuildInto(node);
        node.SetName(std::move(name));
    }));
}
/// A template inside another.
Element Embed(Prefab prefab);
template <class T>
Of<T> Embed(PrefabOf<T> prefab) {
    return Of<T>(Embed(Prefab(std::move(prefab))).blueprint);
}

/// One element for each index.
Elements Repeat(int count, const std::function<Element(int)>& make);

} // namespace vm::ui

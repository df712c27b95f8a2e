/*
 * Describes pieces of a user interface as Blueprints: a name, a step that adds components, size
 * rules, a placement, children and later steps. No node is made when these functions are called;
 * the captured steps run when a node is built, so they hold copies of what they need. Larger
 * pieces are put together from smaller ones, and some wrap the create step of the piece they start
 * from. Later steps look up child nodes by name or position, so names such as "Fill", "Mark" and
 * "Caption" and the order of children have to match between the description and the step.
 */
#include "engine/ui/builder.h"

#include "base/log.h"
#include "engine/assets/catalogue.h"
#include "engine/ui/veil.h"

#include <cxxabi.h>

namespace vm::ui {
namespace {

using Rule = Blueprint::Rule;

// Sets the basic parts; callers fill in size, placement and children afterwards. A null step
// describes a node with no components of its own, as in Box and Spacer, which is why Tappable
// tests the step before it calls it.
Blueprint Described(std::string name, Blueprint::Step create, Rule width = Rule::Keep, Rule height = Rule::Keep) {
    Blueprint blueprint;
    blueprint.name = std::move(name);
    blueprint.create = std::move(create);
    blueprint.rule = {width, height};
    return blueprint;
}

// Moves each child's blueprint into a shared constant one. Copies of the parent then share the
// same children, so a child has to be complete before it is appended.
void AppendAll(Blueprint& blueprint, Elements children) {
    for (Element& child : children)
        blueprint.children.push_back(std::make_shared<const Blueprint>(std::move(child.blueprint)));
}

// The default class is looked up while the node is built, not when the blueprint is described, so
// a change to DefaultClasses also reaches blueprints that already exist. AddImage and AddButton do
// the same.
TextLabel& AddLabel(Maker<TextLabel> make, Node& node) {
    return (make ? make : DefaultClasses::Instance().label)(node);
}

Image& AddImage(Maker<Image> make, Node& node) {
    return (make ? make : DefaultClasses::Instance().image)(node);
}

PushButton& AddButton(Maker<PushButton> make, Node& node) {
    return (make ? make : DefaultClasses::Instance().button)(node);
}

/// A missing picture is a fault of the content, not a reason to lose the whole screen.
void ShowSprite(Image& image, std::string_view key) {
    if (key.empty())
        return;
    if (auto sprite = Catalogue::Find<Sprite>(key))
        image.SetSprite(std::move(sprite));
    else
        Log::Error("There is no sprite '{}' for \"{}\"", key, image.GetNode().FullName());
}

Image& AddFrame(Node& node, const theme::Frame& frame, Maker<Image> make = nullptr) {
    Image& image = AddImage(make, node);
    ShowSprite(image, frame.sprite);
    image.RaycastTarget = true;
    return image;
}

LinearLayout& AddLine(Node& node, Axis direction, Insets padding, float spacing) {
    auto& line = node.Add<LinearLayout>(direction);
    line.Padding = padding;
    line.Spacing = spacing;
    return line;
}

Blueprint Line(std::string name, Axis direction, Elements children) {
    Blueprint blueprint =
        Described(std::move(name), [direction](Node& node) { AddLine(node, direction, {}, 0); }, Rule::Wide, Rule::Hug);
    AppendAll(blueprint, std::move(children));
    return blueprint;
}

Blueprint Framed(const theme::Frame& frame, Axis direction, Elements children) {
    Blueprint blueprint = Described(
        "Panel",
        [frame, direction](Node& node) {
            AddFrame(node, frame);
            AddLine(node, direction, frame.padding, theme::Gap);
        },
        Rule::Wide, Rule::Hug);
    AppendAll(blueprint, std::move(children));
    return blueprint;
}

/// The last part of a key: "sword" for "Icons/sword".
std::string Stem(std::string_view key) {
    // Cuts at the last slash or opening bracket, so "Sheets/icons[sword]" gives "sword]", and the
    // bracket left at the end is dropped below. A key without either is used whole.
    const std::size_t slash = key.find_last_of("/[");
    std::string stem(slash == std::string_view::npos ? key : key.substr(slash + 1));
    if (!stem.empty() && stem.back() == ']')
        stem.pop_back();
    return stem;
}

} // namespace

DefaultClasses& DefaultClasses::Instance() {
    static DefaultClasses classes{&AddComponent<TextLabel>, &AddComponent<Image>, &AddComponent<PushButton>};
    return classes;
}

namespace detail {

LayoutGroup& GroupOf(Node& node) {
    return Require(node.Get<LayoutGroup>(), "A row, column or grid");
}

TextLabel& LabelOf(Node& node) {
    return Require(node.GetInChildren<TextLabel>(), "A label");
}

// A button reports clicks itself. Another node is first given something to hit and then a
// ClickEvents, which a second handler would share; the handler is wrapped because it takes no
// event.
void AddClickHandler(Node& node, std::function<void()> handler) {
    if (auto* button = node.Get<PushButton>())
        return button->Clicked.Add(button, std::move(handler));
    MakeHittable(node);
    auto& events = node.GetOrAdd<ClickEvents>();
    events.Clicked.Add(&events, [handler = std::move(handler)](PointerEvent&) { handler(); });
}

void MakeHittable(Node& node) {
    if (auto* graphic = node.Get<Graphic>())
        graphic->RaycastTarget = true;
    else
        node.Add<HitArea>();
}

void SetAlignment(Node& node, Axis axis, Align align) {
    if (auto* group = node.Get<LayoutGroup>())
        group->Alignment[axis] = align;
    if (auto* label = node.Get<TextLabel>())
        label->SetAlignment(axis, align);
}

void SetTint(Node& node, Color color) {
    Node* fill = node.Find("Fill");
    // A child called "Fill" comes first, so tinting a Bar colours the filled part and leaves the
    // track alone. Without such a child, or if it has no graphic, the node's own graphic is taken.
    Graphic* graphic = fill && fill->Get<Graphic>() ? fill->Get<Graphic>() : node.Get<Graphic>();
    if (!graphic)
        Fail("\"{}\" has nothing to tint", node.FullName());
    graphic->SetColor(color);
    if (auto* control = node.Get<Selectable>())
        control->NormalColor = color;
}

std::string ClassName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle hands over memory from malloc, hence the release with free. If it fails, the
    // raw name is used; the pointer is then null and nothing is freed.
    const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                      std::free);
    std::string text = status == 0 && name ? name.get() : type.name();
    const std::size_t colons = text.rfind("::");
    return colons == std::string::npos ? text : text.substr(colons + 2);
}

Blueprint Label(Maker<TextLabel> make, std::string text, bool isKey, const TextStyle& style) {
    // The name is copied out before the text moves into the step. A keyed label is named after its
    // key, while literal or empty text gives "Label".
    std::string name = isKey && !text.empty() ? text : "Label";
    return Described(
        std::move(name),
        [make, text = std::move(text), isKey, style](Node& node) {
            TextLabel& label = AddLabel(make, node);
            label.SetStyle(style);
            if (isKey && !text.empty())
                label.SetKey(text);
            else
                label.SetText(text);
        },
        Rule::Hug, Rule::Hug);
}

Blueprint Picture(Maker<Image> make, std::string key, Image::Fit fit) {
    std::string name = key.empty() ? "Picture" : Stem(key);
    return Described(std::move(name), [make, key = std::move(key), fit](Node& node) {
        Image& image = AddImage(make, node);
        image.Fitting = fit;
        image.SolidWithoutSprite = false;
        ShowSprite(image, key);
    });
}

Blueprint Button(Maker<PushButton> make, Elements content, const theme::Frame& frame) {
    Blueprint blueprint = Described(
        "Button",
        [make, frame](Node& node) {
            AddFrame(node, frame);
            AddLine(node, Horizontal, frame.padding, theme::GapSmall);
            AddButton(make, node);
        },
        Rule::Hug, Rule::Hug);
    // Hug lets a long title widen the button, and this minimum holds it at the usual size when the
    // title is short.
    blueprint.min = theme::ButtonSize;
    AppendAll(blueprint, std::move(content));
    return blueprint;
}

Blueprint TitledButton(Maker<PushButton> make, std::string key, const theme::Frame& frame) {
    std::string name = key;
    Blueprint blueprint = Button(make, {ui::Label(std::move(key), theme::ButtonText).NoWrap()}, frame);
    blueprint.name = std::move(name);
    return blueprint;
}

Blueprint IconButton(Maker<PushButton> make, std::string iconKey, float size) {
    Blueprint blueprint = Described(
        Stem(iconKey),
        [make](Node& node) {
            Image& medallion = AddImage(nullptr, node);
            ShowSprite(medallion, theme::art::Medallion);
            medallion.RaycastTarget = true;
            AddButton(make, node).FadesIcon = true;
        },
        Rule::Fixed, Rule::Fixed);
    blueprint.size = Vec2(size);
    // The icon takes 60% of the button, so a size of 100 gives an icon of 60. PassThrough lets a
    // press on the icon reach the medallion, which takes the hits.
    AppendAll(blueprint, {Icon(std::move(iconKey), size * 0.6f).PassThrough()});
    return blueprint;
}

Blueprint Tappable(Maker<PushButton> make, Blueprint look) {
    // Wraps the step that the look already has. That step runs first, so that MakeHittable finds a
    // graphic it added and turns that on instead of adding a HitArea.
    look.create = [make, create = std::move(look.create)](Node& node) {
        if (create)
            create(node);
        MakeHittable(node);
        AddButton(make, node);
    };
    return look;
}

// Builds a view with three children in a fixed order: content, track, thumb. The view itself is
// clipped, and it takes hits also where the content leaves gaps.
Blueprint Scroll(Maker<ScrollView> make, Axis direction, Element content) {
    Blueprint blueprint = Described(
        "Scroll",
        [make, direction](Node& node) {
            node.Add<HitArea>();
            node.Add<RectMask>();
            ScrollView& view = make(node);
            view.ScrollsVertically = direction == Vertical;
            view.ScrollsHorizontally = direction == Horizontal;
        },
        Rule::Fill, Rule::Fill);
    Blueprint inner = std::move(content.blueprint);
    inner.name = "Content";
    // The content runs from the start of the view and is as long as it needs to be.
    Blueprint::Placement placement{Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0), {}};
    if (direction == Horizontal)
        placement = {Vec2(0, 0), Vec2(0, 1), Vec2(0, 0.5f), Vec2(0), {}};
    inner.placement = placement;
    // Along the scroll axis the content is as long as its children need. Across it, the placement
    // stretches it over the view, so the rule must leave that size alone.
    inner.rule[direction] = Rule::Hug;
    inner.rule[direction == Vertical ? Horizontal : Vertical] = Rule::Keep;
    blueprint.children.push_back(std::make_shared<const Blueprint>(std::move(inner)));
    // A gold thumb in a dark groove along the far edge shows where the view is, while the content does not fit; the
    // groove makes it read as a scroll bar rather than a stray line.
    const auto edgeBar = [direction](const char* name, float width, float inset, Color color) {
        Blueprint bar = Described(name, [color](Node& node) {
            Image& image = node.Add<Image>();
            ShowSprite(image, theme::Rounded.sprite);
            image.SetColor(color);
        });
        // The bar has a fixed thickness across the scroll axis. Along it the placement spans the
        // view and sets the length, so the size there is just 0.
        if (direction == Vertical) {
            bar.rule = {Rule::Fixed, Rule::Keep};
            bar.size = {width, 0};
            bar.placement = Blueprint::Placement{Vec2(1, 0), Vec2(1, 1), Vec2(1, 0.5f), Vec2(-inset, 0), {}};
        } else {
            bar.rule = {Rule::Keep, Rule::Fixed};
            bar.size = {0, width};
            bar.placement = Blueprint::Placement{Vec2(0, 0), Vec2(1, 0), Vec2(0.5f, 0), Vec2(0, inset), {}};
        }
        return std::make_shared<const Blueprint>(std::move(bar));
    };
    constexpr float ThumbWidth = 10, TrackWidth = 16, Inset = 4;
    // Centres the thumb in the groove: 4 - (16 - 10) / 2 = 1, so the track covers 1 to 17 from the
    // edge and the thumb 4 to 14, both with their middle at 9.
    blueprint.children.push_back(
        edgeBar("Track", TrackWidth, Inset - (TrackWidth - ThumbWidth) / 2, theme::Lilac.WithAlpha(0.22f)));
    blueprint.children.push_back(edgeBar("Thumb", ThumbWidth, Inset, theme::Gold));
    blueprint.body = "Content";
    // Runs on the built node, where the content is the first child and the track and thumb are the
    // last two. A child added after the thumb would shift these positions.
    blueprint.steps.push_back([](Node& node) {
        ScrollView& view = *node.Get<ScrollView>();
        view.Content = &node.Child(0);
        view.Track = &node.Child(node.ChildCount() - 2);
        view.Thumb = &node.Child(node.ChildCount() - 1);
    });
    return blueprint;
}

Blueprint VirtualScroll(Maker<VirtualGrid> make, Vec2 cellSize, int across, Axis direction) {
    Blueprint blueprint = Scroll(&AddComponent<ScrollView>, direction, Box());
    blueprint.name = "VirtualScroll";
    // The step from Scroll is kept inside and runs first, so the ScrollView is already on the node
    // when the grid is made there.
    blueprint.create = [make, create = std::move(blueprint.create), cellSize, across](Node& node) {
        create(node);
        VirtualGrid& grid = make(node);
        grid.CellSize = cellSize;
        grid.Across = across;
        grid.Spacing = Vec2(theme::Gap);
    };
    return blueprint;
}

Blueprint Embedded(std::string name, Blueprint::Step create) {
    return Described(std::move(name), std::move(create));
}

} // namespace detail

Element Box(Elements children) {
    Blueprint blueprint = Described("Box", nullptr);
    AppendAll(blueprint, std::move(children));
    return Element(std::move(blueprint));
}

Element Row(Elements children) {
    // Line sets a gap of 0, so the usual one is given here; a caller may still change it with a
    // further Gap, as Tabs does.
    return Element(Line("Row", Horizontal, std::move(children))).Gap(theme::Gap);
}

Element Column(Elements children) {
    return Element(Line("Column", Vertical, std::move(children))).Gap(theme::Gap);
}

Of<GridLayout> Grid(int columns, Vec2 cellSize, Elements children) {
    Blueprint blueprint = Described(
        "Grid", [columns, cellSize](Node& node) { node.Add<GridLayout>(columns, cellSize).Spacing = theme::Gap; },
        Rule::Wide, Rule::Hug);
    AppendAll(blueprint, std::move(children));
    return Of<GridLayout>(std::move(blueprint));
}

Element Spacer() {
    Blueprint blueprint = Described("Spacer", nullptr, Rule::Fill, Rule::Fill);
    // It fills what the other children leave over, and the minimum of 0 lets it shrink to nothing
    // when there is no room to spare.
    blueprint.weight = 1;
    blueprint.min = Vec2(0);
    return Element(std::move(blueprint));
}

Element Space(float size) {
    Blueprint blueprint = Described("Space", nullptr, Rule::Fixed, Rule::Fixed);
    blueprint.size = Vec2(size);
    return Element(std::move(blueprint));
}

Element SafeBox(Elements children) {
    Blueprint blueprint = Described("SafeBox", [](Node& node) { node.Add<SafeAreaFitter>(); });
    AppendAll(blueprint, std::move(children));
    return Element(std::move(blueprint));
}

Of<Image> Panel(const theme::Frame& frame, Elements children) {
    return Of<Image>(Framed(frame, Vertical, std::move(children)));
}

Of<Image> RowPanel(const theme::Frame& frame, Elements children) {
    return Of<Image>(Framed(frame, Horizontal, std::move(children)));
}

// Unlike Panel and RowPanel it adds no layout, so its children have to bring their own placement,
// for example through Stretch.
Of<Image> BoxPanel(const theme::Frame& frame, Elements children) {
    Blueprint blueprint = Described("Panel", [frame](Node& node) { AddFrame(node, frame); });
    AppendAll(blueprint, std::move(children));
    return Of<Image>(std::move(blueprint));
}

Of<Image> Solid(Color color) {
    return Of<Image>(Described("Solid", [color](Node& node) { node.Add<Image>().SetColor(color); }));
}

Element Divider() {
    return Picture(theme::art::Divider).Name("Divider").Height(28).FillWidth().MaxSize(760, 28);
}

Element SectionTitle(std::string key) {
    // A function rather than a value, because each side of the title needs an ornament of its own.
    const auto ornament = [] { return Picture(theme::art::Divider, Image::Fit::Contain).Size(150, 28); };
    return Row({ornament(), Label(std::move(key), theme::Heading).NoWrap(), ornament()}).Name("SectionTitle");
}

Of<Image> Bar(Color color, float amount) {
    Blueprint blueprint = Described(
        "Bar",
        [](Node& node) {
            Image& track = node.Add<Image>();
            ShowSprite(track, theme::art::BarTrack);
        },
        Rule::Wide, Rule::Fixed);
    blueprint.size = {0, theme::BarHeight};
    blueprint.main = "Fill";
    // A second picture on top of the track, inset by 5 on each side so that the track shows around
    // it. An amount of 0.25 fills a quarter of it from the left.
    Blueprint fill = Described("Fill", [color, amount](Node& node) {
        Image& image = node.Add<Image>();
        ShowSprite(image, theme::art::BarFill);
        image.SetColor(color);
        image.FillOrigin = Image::FillFrom::Left;
        image.SetFillAmount(amount);
    });
    fill.placement = Blueprint::Placement{Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Insets::All(5)};
    blueprint.children.push_back(std::make_shared<const Blueprint>(std::move(fill)));
    return Of<Image>(std::move(blueprint));
}

Element Badge(std::string text) {
    // The centre lies 8 inside the top right corner both ways. With a size of 52, half of which is
    // 26, the badge sticks out by 18 beyond the corner.
    return BoxPanel(theme::Rounded, {Literal(std::move(text), theme::Small).Stretch(Insets::Sides(6, 2))})
        .Name("Badge")
        .Tint(theme::Red)
        .Size(52)
        .CenterAt(anchor::TopRight, -8, -8)
        .PassThrough();
}

Of<TabBar> Tabs(const std::vector<std::string>& keys) {
    Elements tabs;
    // Each button carries its own mark for the chosen tab, hidden at first and reaching 6 beyond
    // the button on all sides.
    for (const std::string& key : keys)
        tabs.push_back(Button(key, theme::Quiet).Add({BoxPanel(theme::Selection).Name("Chosen").Stretch(-6).Hidden()}));
    Blueprint blueprint = Row(std::move(tabs)).Gap(theme::GapSmall).blueprint;
    blueprint.name = "Tabs";
    // Replacing the step outright would lose the row's layout, so the old one is kept inside and
    // runs first.
    blueprint.create = [create = blueprint.create](Node& node) {
        create(node);
        node.Add<TabBar>();
    };
    return Of<TabBar>(std::move(blueprint));
}

Of<Toggle> Checkbox(std::string key) {
    Element box = BoxPanel(theme::Slot, {Icon(theme::art::Check, 56).Name("Mark").Tint(theme::Gold)})
                      .Name("Box")
                      .Tint(theme::Lilac)
                      .Size(72);
    Elements content{std::move(box)};
    // Without a key there is just the box, and no empty label beside it.
    if (!key.empty())
        content.push_back(Label(std::move(key)).AlignLeft());
    Blueprint blueprint = Row(std::move(content)).Gap(theme::Gap).AlignLeft().blueprint;
    blueprint.name = "Checkbox";
    blueprint.create = [create = blueprint.create](Node& node) {
        create(node);
        // Makes the whole row take the press, the label included.
        node.Add<HitArea>();
        node.Add<Toggle>();
    };
    blueprint.steps.push_back([](Node& node) {
        auto& toggle = *node.Get<Toggle>();
        toggle.Mark = Require(node.Find("Mark"), "A mark");
        toggle.TargetGraphic = Require(node.Find("Box"), "A box").Get<Graphic>();
        // Taken from the box as built, so that the tint given above is also the control's resting
        // colour.
        toggle.NormalColor = toggle.TargetGraphic->GetColor();
    });
    return Of<Toggle>(std::move(blueprint));
}

Of<Slider> SliderBar(float min, float max) {
    Blueprint blueprint = Described(
        "Slider",
        [min, max](Node& node) {
            Image& track = node.Add<Image>();
            ShowSprite(track, theme::art::BarTrack);
            track.RaycastTarget = true;
            track.HitMargin = 24;
            node.Add<Slider>().SetRange(min, max);
        },
        Rule::Wide, Rule::Fixed);
    blueprint.size = {0, theme::BarHeight};
    blueprint.min = Vec2(300, theme::BarHeight);
    Blueprint fill = Described("Fill", [](Node& node) {
        Image& image = node.Add<Image>();
        ShowSprite(image, theme::art::BarFill);
        image.SetColor(theme::Gold);
    });
    fill.placement = Blueprint::Placement{Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Insets::All(5)};
    Blueprint handle = Described("Handle", [](Node& node) {
        Image& image = node.Add<Image>();
        ShowSprite(image, theme::art::Knob);
    });
    handle.rule = {Rule::Fixed, Rule::Fixed};
    handle.size = Vec2(theme::BarHeight * 1.6f);
    handle.placement = Blueprint::Placement{Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(0.5f), Vec2(0), {}};
    // The handle's centre runs between points half its width in from the ends, so that it stays on the track.
    Blueprint area = Described("HandleArea", nullptr);
    // With a bar height of 50 the handle would be 80 wide, and the area would be inset by 40 at
    // each end. The width is read here, before the handle is moved into the area.
    area.placement = Blueprint::Placement{Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Insets::Sides(handle.size.x / 2, 0)};
    area.children.push_back(std::make_shared<const Blueprint>(std::move(handle)));
    blueprint.children = {std::make_shared<const Blueprint>(std::move(fill)),
                          std::make_shared<const Blueprint>(std::move(area))};
    blueprint.steps.push_back([](Node& node) {
        auto& slider = *node.Get<Slider>();
        slider.Fill = node.Find("Fill");
        slider.Handle = node.Find("Handle");
        slider.TargetGraphic = node.Find("Handle")->Get<Graphic>();
        slider.NormalColor = Color::White();
        // SetRange ran before the fill and the handle were known, so setting the same value again
        // lets them show it, without telling listeners.
        slider.SetValueWithoutNotify(slider.Value());
    });
    return Of<Slider>(std::move(blueprint));
}

Of<Dropdown> Select(std::vector<std::string> options, std::string placeholder) {
    Blueprint blueprint = Described(
        "Select",
        [](Node& node) {
            AddFrame(node, theme::Well);
            node.Add<Dropdown>();
        },
        Rule::Wide, Rule::Fixed);
    blueprint.size = {0, theme::FieldHeight};
    blueprint.min = Vec2(320, theme::FieldHeight);
    // The right inset of 96 keeps the text clear of the arrow, which is 48 wide and 30 from that
    // edge: 30 + 48 = 78.
    Element caption = Label(theme::Body).AlignLeft().NoWrap().Name("Caption").Stretch({28, 6, 96, 6}).PassThrough();
    Element arrow = Icon(theme::art::ArrowDown, 48).Tint(theme::Gold).At(anchor::Right, -30, 0).PassThrough();
    AppendAll(blueprint, {std::move(caption), std::move(arrow)});
    blueprint.steps.push_back([options = std::move(options), placeholder = std::move(placeholder)](Node& node) {
        auto& dropdown = *node.Get<Dropdown>();
        dropdown.Caption = Require(node.Find("Caption"), "A caption").Get<TextLabel>();
        dropdown.Placeholder = TextLabel::Translate(placeholder);
        dropdown.SetOptions(options);
        // The first option is chosen when there is no placeholder. With a placeholder, or with no
        // options, the index is -1 and nothing is chosen.
        dropdown.SetValueWithoutNotify(placeholder.empty() && !options.empty() ? 0 : -1);
    });
    return Of<Dropdown>(std::move(blueprint));
}

Of<TextField> TextInput(std::string placeholderKey) {
    Blueprint blueprint = Described(
        "TextInput",
        [](Node& node) {
            AddFrame(node, theme::Well);
            node.Add<TextField>();
        },
        Rule::Wide, Rule::Fixed);
    blueprint.size = {0, theme::FieldHeight};
    blueprint.min = Vec2(320, theme::FieldHeight);
    const Insets inside{30, 8, 30, 8};
    // Becomes a child of the text itself, so it moves along when the text slides.
    Element caret = Solid(theme::Gold).Name("Caret").Size(4, 50).Pivot({0.5f, 0.25f}).At(anchor::Center).Hidden();
    // The text slides inside a clipped window, so that a long one stays in the field and its caret stays in sight.
    Element text = Box({Label(theme::Body).AlignLeft().NoWrap().Name("Text").Stretch().Add({std::move(caret)})})
                       .Name("TextWindow")
                       .Stretch(inside)
                       .With<RectMask>();
    Element hint = Label(std::move(placeholderKey), theme::Caption)
                       .Style(theme::Flavor)
                       .AlignLeft()
                       .NoWrap()
                       .Name("Placeholder")
                       .Stretch(inside);
    AppendAll(blueprint, {std::move(hint), std::move(text)});
    blueprint.steps.push_back([](Node& node) {
        auto& field = *node.Get<TextField>();
        field.Display = Require(node.Find("Text"), "A text").Get<TextLabel>();
        field.Placeholder = Require(node.Find("Placeholder"), "A placeholder").Get<TextLabel>();
        field.Caret = Require(node.Find("Caret"), "A caret");
        field.Display->SetAutoSize(false);
    });
    return Of<TextField>(std::move(blueprint));
}

Element TitleRibbon(std::string key) {
    return BoxPanel(theme::Ribbon,
                    {Label(std::move(key), theme::Title).Name("Title").NoWrap().Stretch(theme::Ribbon.padding)})
        .Name("TitleRibbon")
        .Size(760, 150)
        .PassThrough();
}

Element DialogFrame(std::string titleKey, DialogParts parts, Elements children) {
    // Far beyond any screen, so that wherever the window is the veil covers all behind it.
    constexpr float VeilReach = 6000;
    // A dialog that names its title later still needs the ribbon to write it on.
    const bool titled = !titleKey.empty() || parts.title;
    // The order of the children is the order of drawing: the veil behind, then the frame and the
    // body, and last the ribbon and the close button. The veil also takes hits, so presses beside
    // the dialog do not reach what lies behind it.
    Elements inside{Solid(theme::Dim).Name("Veil").Stretch(-VeilReach).Hittable().With<Veil>(),
                    BoxPanel(theme::DialogPanel).Name("Frame").Stretch(),
                    Column(std::move(children)).Name("Body").Gap(theme::Gap)};
    if (titled) {
        Element ribbon = TitleRibbon(std::move(titleKey)).CenterAt(anchor::Top, 0, 4).With<FrameCrown>();
        if (parts.title)
            ribbon = ribbon.BindInner(*parts.title);
        inside.push_back(std::move(ribbon));
    }
    if (parts.close)
        inside.push_back(CloseButton().Bind(*parts.close).CenterAt(anchor::TopRight, -18, -18).With<FrameCrown>());
    Insets padding = theme::DialogPanel.padding;
    // Leaves room for the ribbon, which hangs over the top edge; without one the body begins
    // higher up.
    padding.top += titled ? RibbonRoom : 0;
    Blueprint blueprint = Described(
        "Dialog", [padding](Node& node) { AddLine(node, Vertical, padding, theme::Gap); }, Rule::Fixed, Rule::Hug);
    blueprint.size = {theme::DialogWidth, 0};
    AppendAll(blueprint, std::move(inside));
    blueprint.body = "Body";
    return Element(std::move(blueprint));
}

Element Page(std::string titleKey, DialogParts parts, Elements children, float bottomRoom) {
    constexpr float BandHeight = 150;
    // The insets of 140 are the same on both sides, so the title stays in the middle while leaving
    // room for the close button on the right.
    auto title = Label(std::move(titleKey), theme::Title).Name("Title").NoWrap().Stretch(Insets::Sides(140, 16));
    if (parts.title)
        title = title.Bind(*parts.title);
    Elements band{std::move(title)};
    if (parts.close)
        band.push_back(CloseButton().Bind(*parts.close).At(anchor::Right, -20, 0));
    // Begins one gap below the band, at BandHeight + Gap from the top, and ends above the room
    // kept free at the bottom.
    Element body = Column(std::move(children))
                       .Name("Body")
                       .Pad(theme::Gap)
                       .AlignTop()
                       .Stretch({theme::Gap, bottomRoom, theme::Gap, BandHeight + theme::Gap});
    // The band and the body stay inside the safe area, while the backdrop lies outside it and can
    // run to the edges of the screen.
    Element safe =
        SafeBox({BoxPanel(theme::Band, std::move(band)).Name("Band").DockTop().Height(BandHeight), std::move(body)});
    Blueprint blueprint =
        // The backdrop leaves the room at the bottom bare, so that a bar drawn under the page still shows there.
        Box({Picture(theme::art::Backdrop, Image::Fit::Cover)
                 .Name("Backdrop")
                 .Hittable()
                 .Stretch(Insets{0, bottomRoom, 0, 0}),
             std::move(safe)})
            .Name("Page")
            .blueprint;
    blueprint.body = "Body";
    return Element(std::move(blueprint));
}

Element Embed(Prefab prefab) {
    // The name is copied before the prefab moves into the step, which builds it into the node
    // later.
    std::string name = prefab.Name();
    return Element(
        detail::Embedded(std::move(name), [prefab = std::move(prefab)](Node& node) { prefab.BuildInto(node); }));
}

Elements Repeat(int count, const std::function<Element(int)>& make) {
    Elements elements;
    // A negative count gives no elements. Without the lower bound the cast would turn it into a
    // huge size, and reserve would throw.
    elements.reserve(static_cast<std::size_t>(std::max(0, count)));
    for (int i = 0; i < count; ++i)
        elements.push_back(make(i));
    return elements;
}

} // namespace vm::ui

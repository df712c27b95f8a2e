/*
 * Lays out the sample dialog and answers its input. Build binds the widgets to the Ref members,
 * and OnCreated hooks the button and the text field to them, so the bindings must be in place by
 * then. A tap on a satchel cell goes through Choose, which writes the note and, for one item, also
 * opens a pop-up map. Cheers are counted in the shared SampleWorld; the dialog only displays that
 * count.
 */
#include "game/sample/sample_dialog.h"

#include "base/text.h"

namespace vm::game {
namespace {

// One satchel entry. The icon is the last part of a Sample/Icons key, and the rarity picks the
// cell's tint through theme::RarityColor.
struct Item {
    const char* name;
    const char* icon;
    int rarity;
    const char* note;
};

constexpr std::array Items{
    Item{"Sun Crowns", "coins", 0, "Forty-two of them, warm from the fire."},
    Item{"Emberdrop", "potion", 1, "It glows when nobody is looking."},
    Item{"Hearthblood", "heart", 2, "One sip mends a bruised heart."},
    Item{"Dusk Orb", "crystal", 3, "It shows tomorrow's weather, mostly."},
    Item{"Map of Vell", "scroll", 0, "Half the roads are wishful."},
    Item{"Twin Fangs", "swords", 1, "A pair of blades that never argue."},
    Item{"Mossgleam", "emerald", 2, "A stone the forest lost."},
    Item{"Starwell Charm", "pendant", 4, "It hums the old songs."},
    Item{"Gatekey", "key", 0, "It opens a door that is not built yet."},
    Item{"Wormy Apple", "apple", 0, "The worm is called Bertram."},
    Item{"Thornwood Staff", "staff", 3, "Its knots point to the north."},
    Item{"Waxlight", "candle", 1, "It never burns down."},
    Item{"Road Boots", "boot", 0, "They know the way home."},
    Item{"Oak Buckler", "shield", 2, "Dented in the right places."},
    Item{"Gryphon Quill", "feather", 3, "It writes in a hand not yours."},
    Item{"Redcap", "mushroom", 1, "Do not eat it. Really."},
    Item{"Book of Hours", "book", 2, "Every page is a different evening."},
    Item{"Hedge Crown", "crown", 4, "King of a kingdom of three hedgehogs."},
};

constexpr const char* Intro = "Rest by the fire, <color=#6A3DC8>wayfarer</color>. Your satchel holds "
                              "<sprite=\"Sample/Icons/coins\"> crowns, <sprite=\"Sample/Icons/potion\"> potions and "
                              "stranger things. Tap a cell to walk there.";

} // namespace

ui::Element SampleDialog::Build() {
    using namespace ui;
    // Not a modal dialog: it leaves the scene above it in view and open to taps.
    Insets padding = theme::DialogPanel.padding;
    // The padding is a copy, so the extra room under the title ribbon applies to this dialog and
    // leaves the theme's own panel style unchanged.
    padding.top += 70;
    // The grid follows the size of Items: 18 entries in 4 columns make 5 rows, the last with 2
    // cells. Five rows of 196 are at least 980 high against a view of 412, hence the scroll.
    Element body =
        Column({
                   Panel(theme::Parchment, {Literal(Intro, theme::InkBody).Name("Intro")}),
                   Scroll(Grid(4, {196, 196}, Repeat(static_cast<int>(Items.size()), [this](int i) { return Slot(i); }))
                              .Gap(theme::Gap))
                       .Height(412)
                       .Name("Satchel"),
                   Literal("Tap an item to look at it.", theme::Flavor).Name("Chosen").Bind(_chosen),
                   Row({TextInput("Name your wayfarer").Name("NameField").Bind(_name).FillWidth(),
                        Button("Cheer")
                            .Name("Cheer")
                            .Bind(_cheer)
                            // From the third cheer on a badge counts them; hung over the middle of the button
                            // instead of its corner, it covers the button's title: the mistake that the scripts'
                            // overlap check is there to catch.
                            .Add({Badge("").CenterAt(anchor::Center, 0, 0).Hidden().BindInner(_cheerBadge)})})
                       .Gap(theme::Gap),
                   Row({Literal("", theme::Strong).Name("Greeting").Bind(_greeting).FillWidth(),
                        Literal("", theme::Caption).Name("Cheers").Bind(_cheers)}),
               })
            .Name("Body")
            .Gap(theme::Gap);
    return Panel(theme::DialogPanel, {std::move(body), TitleRibbon("The Wayfarer's Rest").CenterAt(anchor::Top, 0, 4)})
        .Name("Dialog")
        .Pad(padding);
}

ui::Element SampleDialog::Slot(int index) {
    using namespace ui;
    const Item& item = Items.at(static_cast<std::size_t>(index));
    // The index is captured by value because the tap comes long after this call has returned.
    return Tappable(BoxPanel(theme::Slot, {Icon(fmt::format("Sample/Icons/{}", item.icon), 132)})
                        .Tint(theme::RarityColor(item.rarity)))
        .Name(item.name)
        .Do([this, index](PushButton& button) { button.Clicked.Add(this, [this, index] { Choose(index); }); });
}

void SampleDialog::OnCreated() {
    // The world is told to cheer before its count is read, so the first press already shows
    // "Cheers: 1". Without a world the press does nothing.
    _cheer->Clicked.Add(this, [this] {
        if (!_world)
            return;
        _world->Cheer();
        _cheers->SetText(fmt::format("Cheers: {}", _world->CheerCount()));
        _cheerBadge->SetText(fmt::format("{}", _world->CheerCount()));
        _cheerBadge->GetNode().Parent()->SetActive(_world->CheerCount() >= 3);
    });
    _name->ValueChanged.Add(this, [this](const std::string& name) { Greet(name); });
    // The greeting label is built empty; greeting an empty name fills it before anything has been
    // typed.
    Greet("");
    _cheers->SetText("Cheers: 0");
}

void SampleDialog::Choose(int index) {
    const Item& item = Items.at(static_cast<std::size_t>(index));
    // The first part is coloured by a rich text tag: index 9 reads "Wormy Apple: The worm is
    // called Bertram.", with the name tinted.
    _chosen->SetText(fmt::format("<color=#FFD56B>{}</color>: {}", item.name, item.note));
    // The view makes this compare characters; two const char pointers would compare addresses.
    // Renaming the item in Items means changing MapName too.
    if (std::string_view(item.name) == MapName)
        UnfoldMap();
}

void SampleDialog::UnfoldMap() {
    using namespace ui;
    // A tap while the map is still open does nothing, and without a parent there is no node to
    // hang the pop-up under.
    if (_map || !GetNode().Parent())
        return;
    // Both refs are filled by the builder lambda while Instantiate runs, which is why it captures
    // them by reference and why they are used only after that statement.
    Ref<PushButton> close;
    Ref<TextLabel> title;
    Node& map = Prefab("MapOfVell", [&close, &title](Node& node) {
                    // Items[4] is the map's own entry, counted from zero. Choose finds it by name
                    // but this line by position, so moving the entry in the table means changing
                    // the index here.
                    DialogFrame("", {.close = &close, .title = &title}, {Literal(Items[4].note, theme::Body)})
                        .blueprint.BuildInto(node);
                }).Instantiate(NodeRef(*GetNode().Parent()));
    title->SetText(std::string(MapName));
    // Hung behind the note instead of over it, the map leaves the note bright over its veil: the mistake that the
    // scripts' veil check is there to catch.
    map.SetName("MapOfVell");
    map.SetAsFirstSibling();
    _map = NodeRef(map);
    close->Clicked.Add(this, [this] {
        if (_map)
            _map->Destroy();
    });
}

// The name is trimmed first, so "  Ash " gives "Well met, Ash!", while a field holding only spaces
// counts as empty and gets the question. The name is passed as a format argument, so braces typed
// into it stay plain text.
void SampleDialog::Greet(const std::string& name) {
    const std::string trimmed = Trim(name);
    _greeting->SetText(trimmed.empty() ? std::string("Who goes there?") : fmt::format("Well met, {}!", trimmed));
}

} // namespace vm::game

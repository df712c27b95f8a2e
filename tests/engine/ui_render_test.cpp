#include "engine/assets/catalogue.h"
#include "engine/render/renderer.h"
#include "engine/text/font.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

using namespace ui;

/// The share of the pixels in the area whose colour is near the wanted one.
float ShareNear(const Bitmap& picture, Rect area, Color wanted, float tolerance = 0.12f) {
    int near = 0;
    int all = 0;
    for (int y = static_cast<int>(area.min.y); y < static_cast<int>(area.max.y); ++y)
        for (int x = static_cast<int>(area.min.x); x < static_cast<int>(area.max.x); ++x, ++all) {
            const Color c = picture.Pixel(x, y);
            near += std::abs(c.r - wanted.r) < tolerance && std::abs(c.g - wanted.g) < tolerance &&
                    std::abs(c.b - wanted.b) < tolerance;
        }
    return all > 0 ? static_cast<float>(near) / static_cast<float>(all) : 0;
}

Element Offer(int index) {
    const Color rarity = theme::RarityColor(index % 5);
    return BoxPanel(theme::Slot, {Icon(theme::art::Star, 96).CenterAt(anchor::Center, 0, 14),
                                  Literal(std::to_string((index + 1) * 25), theme::Small).DockBottom(8).Height(44)})
        .Tint(rarity)
        .Name("Offer" + std::to_string(index));
}

class UiRenderTest : public UiTest {};

TEST_F(UiRenderTest, ThemedDialogLooksRight) {
    InlineSprites::Register("star", Catalogue::Get<Sprite>(theme::art::Star));
    Ref<PushButton> close;
    Ref<TextLabel> title;
    Ref<TextField> field;
    Build(DialogFrame("Treasury of Vellmoor", {&close, &title},
                      {Literal("Claim <color=#FFD56B>300 gold</color> and a <color=#B673FF>rare</color> relic "
                               "<sprite=\"star\" index=0>\n<size=70%>Price ▲ 12% · stock ∞ · Привет, герой!</size>",
                               theme::Body),
                       Scroll(Grid(4, {190, 190}, Repeat(12, Offer))).Height(400),
                       Row({Icon(theme::art::Star, theme::IconSmall),
                            Bar(theme::Amber, 0.62f).FillWidth().Add({Literal("62 / 100", theme::Small).Stretch()})}),
                       TextInput("Name your banner").Bind(field),
                       Row({Button("Later", theme::Secondary), Button("Claim", theme::Primary)})}));
    Frame();
    const Vec2i size(540, 960);
    const Bitmap picture = Renderer::Capture(size);
    picture.SavePng(Path(testing::TempDir()) / "vellmoor_ui_dialog.png");

    const float scale = static_cast<float>(size.x) / Screen::Size().x;
    const auto pixels = [&](const Node& node) {
        const Rect world = node.WorldRect();
        // Rows of the picture count from the top.
        return Rect{Vec2(world.min.x, Screen::Size().y - world.max.y) * scale,
                    Vec2(world.max.x, Screen::Size().y - world.min.y) * scale};
    };
    const Node& window = *Scene::Find("Dialog");
    // The veil darkens what is behind, the panel is violet and the title is written in cream on the ribbon.
    EXPECT_GT(ShareNear(picture, {{4, 4}, {40, 40}}, theme::Night, 0.08f), 0.9f);
    const Rect inside = pixels(window);
    const Vec2 middle(inside.min.x + 16, inside.Center().y);
    EXPECT_GT(ShareNear(picture, {middle, middle + Vec2(10, 40)}, Color::Rgb(0x2E2464), 0.2f), 0.8f);
    EXPECT_GT(ShareNear(picture, pixels(title->GetNode()), theme::Cream, 0.1f), 0.05f);
    EXPECT_FALSE(title->Overflows());
}

TEST_F(UiRenderTest, ControlsOnAPageReadClearly) {
    Ref<Toggle> music;
    Ref<Dropdown> language;
    Build(Page("Settings", {},
               {Tabs({"Sound", "Game", "Help"}),
                Panel(theme::Card, {Checkbox("Music").Bind(music), Checkbox("Sound effects"),
                                    Row({Label("Volume"), SliderBar(0, 10).FillWidth()}),
                                    Select({"English", "Русский", "Čeština"}, "Language").Bind(language)}),
                Panel(theme::Parchment,
                      {Label("A note", theme::InkHeading),
                       Literal("Parchment carries <color=#AD1F15>warnings</color> and lore.", theme::InkBody)}),
                Row({Button("Reset", theme::Danger), Button("Buy", theme::Premium)}), SectionTitle("Rewards"),
                Row({IconButton(theme::art::Star).Add({Badge("3")}),
                     RowPanel(theme::Pill, {Icon(theme::art::Star, theme::IconSmall), Literal("1 250", theme::Number)}),
                     BoxPanel(theme::Tooltip, {Literal("A tip", theme::Caption).Stretch(theme::Tooltip.padding)})
                         .Size(220, 100)}),
                Divider()}));
    music->SetIsOn(true);
    Frame();
    const Bitmap picture = Renderer::Capture({540, 960});
    picture.SavePng(Path(testing::TempDir()) / "vellmoor_ui_page.png");
    // The chosen language is still to be picked, and the mark of the ticked box is gold.
    EXPECT_EQ(language->Caption->GetText(), "Language");
    EXPECT_TRUE(music->Mark->IsActiveInHierarchy());
    EXPECT_FALSE(Scene::Find("Title")->Get<TextLabel>()->Overflows());
}

/// How much of the cream face a pixel shows, 0 on the dark outline or backdrop and 1 on the face.
float Ink(const Color& c) {
    const auto sum = [](const Color& of) { return of.r + of.g + of.b; };
    return std::clamp((sum(c) - sum(theme::Night)) / (sum(theme::Cream) - sum(theme::Night)), 0.0f, 1.0f);
}

/// Whether a column of the picture shows the face anywhere between those rows.
bool IsInked(const Bitmap& picture, int x, int top, int bottom) {
    for (int y = top; y < bottom; ++y)
        if (Ink(picture.Pixel(x, y)) > 0.5f)
            return true;
    return false;
}

// On the smallest phone the upright of a small plus fell between two pixel columns and faded, so "+9%" read as
// "-9%": the plus must show ink both above and below its crossbar.
TEST_F(UiRenderTest, SmallPlusKeepsItsUpright) {
    float height = -300;
    for (const TextStyle& style : {theme::Small, theme::Body}) {
        SCOPED_TRACE(style.size);
        Ref<TextLabel> label;
        // Each style on a row of its own, since the canvas keeps what was built before.
        height += 300;
        Build(Literal("+9%", style).Bind(label).NoWrap().AlignLeft().CenterAt(anchor::Center, 0, height).Size(400, 80));
        Frame();
        const Vec2i size(360, 640);
        const Bitmap picture = Renderer::Capture(size);
        const float scale = static_cast<float>(size.x) / Screen::Size().x;
        const Rect world = label->GetNode().WorldRect();
        const int left = FloorToInt(world.min.x * scale);
        const int top = FloorToInt((Screen::Size().y - world.max.y) * scale);
        const int bottom = CeilToInt((Screen::Size().y - world.min.y) * scale);
        // The plus is the first run of inked columns, no wider than its step so that the nine is not taken for it.
        const auto inked = [&](int x) { return IsInked(picture, x, top, bottom); };
        int first = left;
        while (first < left + 60 && !inked(first))
            ++first;
        const int step = CeilToInt(GlyphAtlas::Find(style.font, '+').advance * style.size * scale);
        int last = first;
        while (last < first + step && inked(last + 1))
            ++last;
        ASSERT_LT(first, left + 60);
        // The crossbar is the row with the most ink; the upright must show ink two rows off it on either side.
        int bar = top;
        float most = 0;
        for (int y = top; y < bottom; ++y) {
            float sum = 0;
            for (int x = first; x <= last; ++x)
                sum += Ink(picture.Pixel(x, y));
            if (sum > most) {
                most = sum;
                bar = y;
            }
        }
        float above = 0;
        float below = 0;
        for (int x = first; x <= last; ++x)
            for (int y = top; y < bottom; ++y) {
                float& side = y < bar ? above : below;
                if (std::abs(y - bar) > 1)
                    side = std::max(side, Ink(picture.Pixel(x, y)));
            }
        EXPECT_GT(above, 0.7f) << "columns " << first << "-" << last << ", crossbar row " << bar;
        EXPECT_GT(below, 0.7f) << "columns " << first << "-" << last << ", crossbar row " << bar;
    }
}

// On a 576 by 1024 window the crossbar of a caption's "п" vanished on one line and not on the next: wherever a stroke
// about a pixel thin lay between two rows, it was lost. A crossbar must show at every step of a pixel's height.
TEST_F(UiRenderTest, ThinCrossbarShowsAtEveryHeight) {
    const Vec2i size(576, 1024);
    const float scale = static_cast<float>(size.x) / Screen::Size().x;
    constexpr int Steps = 8;
    std::vector<Ref<TextLabel>> labels(Steps);
    Elements column;
    for (int i = 0; i < Steps; ++i)
        column.push_back(Literal("п", TextStyle{Font::Regular, 32, theme::Cream})
                             .Bind(labels[std::size_t(i)])
                             .NoWrap()
                             .AlignLeft()
                             .CenterAt(anchor::Center, 0, 100.0f * float(i - Steps / 2) + float(i) / (Steps * scale))
                             .Size(200, 60));
    Build(Box(std::move(column)).Stretch());
    Frame();
    const Bitmap picture = Renderer::Capture(size);
    for (int i = 0; i < Steps; ++i) {
        SCOPED_TRACE(i);
        const Rect world = labels[std::size_t(i)]->GetNode().WorldRect();
        const int left = FloorToInt(world.min.x * scale);
        const int right = CeilToInt(world.max.x * scale);
        const int top = FloorToInt((Screen::Size().y - world.max.y) * scale);
        const int bottom = CeilToInt((Screen::Size().y - world.min.y) * scale);
        const auto inked = [&](int x) { return IsInked(picture, x, top, bottom); };
        // Between the outer edges of the two uprights only the crossbar has ink.
        int first = left;
        while (first < right && !inked(first))
            ++first;
        int last = right;
        while (last > first && !inked(last))
            --last;
        ASSERT_GT(last - first, 4);
        const int middle = (first + last) / 2;
        float bar = 0;
        for (int y = top; y < bottom; ++y)
            bar += Ink(picture.Pixel(middle, y));
        EXPECT_GT(bar, 0.9f) << "column " << middle << ", rows " << top << "-" << bottom;
    }
}

} // namespace
} // namespace vm::test

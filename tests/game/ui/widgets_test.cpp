/*
 * Checks two small components on a test canvas: an image that picks its sprite by language, and a
 * timer that runs only while its node is active. Both depend on process-wide state, so the fixture
 * clears the catalogue and the language after each test, and the timer test resets the signal
 * environment and moves the clock by hand.
 */
#include "engine/assets/catalogue.h"
#include "game/ui/localized_image.h"
#include "game/ui/signal_component.h"
#include "kit/lang.h"
#include "support/engine/ui_fixture.h"

#include <gmock/gmock.h>

namespace vm::test {
namespace {

class GameWidgetsTest : public UiTest {
protected:
    // The sprites have no pixel source, since the tests compare only their names.
    GameWidgetsTest() {
        for (const char* name : {"Logo/en", "Logo/ru", "Logo/de"})
            Catalogue::Add<Sprite>(
                name, [name] { return std::make_shared<const Sprite>(name, Vec2(10), Vec4(0), Vec2i(1), nullptr); });
    }
    ~GameWidgetsTest() override {
        Catalogue::Reset();
        Lang::Reset();
    }
};

TEST_F(GameWidgetsTest, ALocalizedImageShowsItsLanguagesIconOrTheEnglishOne) {
    Lang::SetLocale(Lang::Locale::RU);
    Node& node = canvas->AddChild("Logo");
    Image& image = node.Add<Image>();
    // Kept inactive while the component is added, so that IconVariants is filled before activation
    // makes it choose an icon.
    node.SetActive(false);
    auto& logo = node.Add<LocalizedImage>();
    logo.IconVariants = {{"ru", "Logo/ru"}, {"en", "Logo/en"}, {"de", "Logo/de"}};
    node.SetActive(true);
    ASSERT_TRUE(image.GetSprite());
    EXPECT_EQ(image.GetSprite()->Name(), "Logo/ru");

    // French has no variant in the list, so Refresh has to fall back on the single "en" entry.
    Lang::SetLocale(Lang::Locale::FR);
    logo.Refresh();
    EXPECT_EQ(image.GetSprite()->Name(), "Logo/en");

    // Without exactly one English icon there is no fallback, and the icon stays.
    Lang::SetLocale(Lang::Locale::RU);
    Node& other = canvas->AddChild("Other");
    Image& otherImage = other.Add<Image>();
    other.SetActive(false);
    // Russian has no entry here, so a fallback is needed, and two "en" entries make it ambiguous.
    auto& doubled = other.Add<LocalizedImage>();
    doubled.IconVariants = {{"de", "Logo/de"}, {"en", "Logo/en"}, {"en", "Logo/de"}};
    EXPECT_THAT(ErrorOf([&] { doubled.Refresh(); }), testing::HasSubstr("exactly one"));
    EXPECT_FALSE(otherImage.GetSprite());
}

TEST_F(GameWidgetsTest, ASignalComponentRunsItsTimerOnlyWhileActive) {
    SignalEnv& env = Signal::Env();
    env.Reset();
    env.Start();
    Node& node = canvas->AddChild("Timer");
    auto& timer = node.Add<SignalComponent>();
    int steps = 0;
    int stops = 0;
    timer.Signal.Handler = [&](Signal&) { ++steps; };
    timer.Signal.StopHandler = [&](Signal&) { ++stops; };
    timer.Signal.Delay = 1;
    timer.Signal.Run(100);
    // One pass moves the clock by one second, equal to Delay, before Update looks at it, so a
    // running timer makes one step per pass.
    const auto pass = [&] {
        Clock::Advance(TimeSpan::FromSeconds(1));
        env.Update();
    };
    pass();
    EXPECT_EQ(steps, 1);
    node.SetActive(false);
    EXPECT_FALSE(timer.Signal.IsRunning());
    pass();
    EXPECT_EQ(steps, 1);
    node.SetActive(true);
    EXPECT_TRUE(timer.Signal.IsRunning());
    pass();
    EXPECT_EQ(steps, 2);
    node.Destroy();
    Frame();
    pass();
    EXPECT_EQ(steps, 2);
    // Neither deactivating nor destroying the node counts as a stop.
    EXPECT_EQ(stops, 0);
    env.Reset();
}

} // namespace
} // namespace vm::test

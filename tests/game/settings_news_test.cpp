/*
 * Runs the launched game to check when news counts as unread, how the news dialog opens from the
 * settings and by itself, and how the settings dialog is laid out. The user's NewsId is the shared
 * state: rows with a higher id light the badges in the castle and the settings, and opening the
 * list raises it, which puts them out. Tests act by clicking buttons and then playing half a
 * second before looking for the dialog that should have appeared or gone.
 */
#include "engine/platform/device.h"
#include "engine/ui/controls.h"
#include "game/screens/castle/castle_section.h"
#include "game/screens/hub/info_dialogs.h"
#include "game/settings/settings_dialog.h"
#include "game/ui/dialogs.h"
#include "game_launch_fixture.h"
#include "kit/quorvane.h"
#include "rules/config/conf.h"
#include "rules/config/player_records.h"
#include "rules/model/user_env.h"

namespace vm::game {
namespace {

class SettingsNewsTest : public GameLaunchTest {
protected:
    /// Launches the game and puts three news rows in place of the shipped ones, the newest last.
    void LaunchWithNews() {
        // The launch has to come first, because the rows copied into saved are the ones it leaves
        // in Conf::NewsItems.
        Launch();
        saved.assign(Conf::NewsItems.begin(), Conf::NewsItems.end());
        ASSERT_FALSE(saved.empty());
        Conf::NewsItems.clear();
        for (const int id : {1, 5, 7}) {
            // Copying a real row keeps its other fields filled in; only the id differs between the
            // three.
            VONewsItem row = saved.front();
            row.Id = id;
            Conf::NewsItems.Add(row);
        }
    }
    // The news table is global and must be put back for later tests. An empty saved means the
    // table was never replaced, and clearing it then would lose the real rows.
    ~SettingsNewsTest() override {
        if (saved.empty())
            return;
        Conf::NewsItems.clear();
        for (const VONewsItem& row : saved)
            Conf::NewsItems.Add(row);
    }

    static CastleSection& Castle() {
        auto* castle = dynamic_cast<CastleSection*>(GameEnv::CurrentSection());
        if (!castle)
            throw std::runtime_error("not in the castle");
        return *castle;
    }
    static SettingsDialog& OpenSettings() {
        GameEnv::ShowSettings();
        Play(0.5);
        SettingsDialog* dialog = Dialogs::FindDialog<SettingsDialog>();
        if (!dialog)
            throw std::runtime_error("no settings dialog");
        return *dialog;
    }
    static std::vector<std::string> ListedNews(const NewsDialog& dialog) {
        std::vector<std::string> names;
        // A destroyed node can still be among the children, so it is skipped to keep the list to
        // the live rows.
        for (const Node* child : dialog.m_Content->Children())
            if (!child->IsDestroyed())
                names.push_back(child->Name());
        return names;
    }

    std::vector<VONewsItem> saved;
};

TEST_F(SettingsNewsTest, TheSettingsCopyTheWholeIdAndTheirNewsIsReadOnceAndPutsOutEveryBadgeThatCalledToIt) {
    LaunchWithNews();
    vm::UserEnv& user = GameEnv::UserEnv();
    user.IsSettingsFbViewed = false;
    // Of the ids 1, 5 and 7 only 7 lies above this mark, so exactly one item is unread.
    user.NewsId = 5;
    Castle().RefreshInfoIcon();
    ASSERT_TRUE(Castle().InfoIcon->IsActive());

    SettingsDialog& settings = OpenSettings();
    EXPECT_TRUE(user.IsSettingsFbViewed) << "the first opening marks the community as seen";
    EXPECT_TRUE(Castle().InfoIcon->IsActive()) << "the news of id 7 is still unread";
    EXPECT_TRUE(settings.m_NewsButtonInfoIcon->IsActive());
    // Only a short part of the support id is shown; the copy is whole.
    Device::SetClipboard("");
    // The clipboard was emptied just before, so a matching text can only come from this click.
    settings.m_CopyDeviceIdButton->Clicked();
    EXPECT_EQ(Device::Clipboard(), Quorvane::SupportID());

    settings.m_NewsButton->Clicked();
    Play(0.5);
    NewsDialog* news = Dialogs::FindDialog<NewsDialog>();
    ASSERT_NE(news, nullptr);
    EXPECT_TRUE(news->m_BackButton->GetNode().IsActive()) << "opened from the settings, it leads back";
    EXPECT_FALSE(news->m_CloseButton->GetNode().IsActive());
    // Rows were added as 1, 5, 7 and are listed the other way round, newest first. Opening the
    // list also moves NewsId from 5 to 7.
    EXPECT_EQ(ListedNews(*news), (std::vector<std::string>{"News7", "News5", "News1"}));
    EXPECT_EQ(user.NewsId, 7);
    EXPECT_FALSE(settings.m_NewsButtonInfoIcon->IsActive());
    EXPECT_FALSE(Castle().InfoIcon->IsActive());

    news->m_BackButton->Clicked();
    Play(0.5);
    EXPECT_EQ(Dialogs::FindDialog<NewsDialog>(), nullptr);
    EXPECT_FALSE(Castle().TryShowNewNewsDialog()) << "nothing is left unread";
}

TEST_F(SettingsNewsTest, TheSettingsButtonsStandClearOfTheScrollThumbAndTheIdSaysWhatItIs) {
    Launch();
    SettingsDialog& settings = OpenSettings();
    Play(0.5);
    Node& scroll = *settings.GetNode().Find("SettingsScroll");
    const Node* thumb = scroll.Find("Thumb");
    ASSERT_NE(thumb, nullptr);
    int buttons = 0;
    // Only active push buttons are measured: the right edge of each may touch the thumb's left
    // edge but not pass it.
    scroll.Visit([&](Node& node) {
        if (!node.IsActiveInHierarchy() || !node.Get<PushButton>())
            return;
        ++buttons;
        EXPECT_LE(node.WorldRect().max.x, thumb->WorldRect().min.x) << node.FullName() << " runs under the thumb";
    });
    // Guards the walk above, which would pass without a single comparison if it found no buttons.
    EXPECT_GT(buttons, 5);
    const Node* title = settings.GetNode().Find("DeviceIdTitle");
    ASSERT_NE(title, nullptr) << "the id stands there with no word of what it is";
    EXPECT_TRUE(title->IsActiveInHierarchy());
}

TEST_F(SettingsNewsTest, UnreadNewsOpensByItselfWithACloseButtonAndOnlyOnce) {
    LaunchWithNews();
    // Clears away whatever the launch opened, so the dialog found below is the one this test asks
    // for.
    Dialogs::CloseAllDialogs();
    Play(0.5);
    GameEnv::UserEnv().NewsId = 5;
    ASSERT_TRUE(Castle().TryShowNewNewsDialog());
    Play(0.5);
    NewsDialog* news = Dialogs::FindDialog<NewsDialog>();
    ASSERT_NE(news, nullptr);
    EXPECT_TRUE(news->m_CloseButton->GetNode().IsActive());
    EXPECT_FALSE(news->m_BackButton->GetNode().IsActive());
    news->m_CloseButton->Clicked();
    Play(0.5);
    // Showing the list already raised NewsId to 7, so the second request finds nothing unread and
    // opens nothing.
    EXPECT_FALSE(Castle().TryShowNewNewsDialog());
    EXPECT_EQ(Dialogs::FindDialog<NewsDialog>(), nullptr);
}

} // namespace
} // namespace vm::game

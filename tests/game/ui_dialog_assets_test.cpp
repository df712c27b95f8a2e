/*
 * Checks that dialogs wait for the pictures they load and give everything back when they close.
 * The two sample dialogs differ in how they wait: one handles its picture's loading itself, the
 * other only names the image as its background. The fixture registers one prefab and two sprites
 * made in memory. Tests open a dialog, let frames pass, close it and compare the counts of
 * loaders, cached sprites, catalogue entries, nodes or tasks with earlier values.
 */
#include "base/task.h"
#include "engine/assets/catalogue.h"
#include "engine/scene/scene.h"
#include "game/content/addressable_image.h"
#include "game/content/sprite_item.h"
#include "game/ui/asset_manager.h"
#include "game/ui/dialogs.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

using game::AssetManager;
using game::BaseDialog;
using game::Dialogs;
using game::SpriteItem;
namespace mode = game::dialog_mode;

/// A whole screen that loads a banner template and a picture as it opens, and waits for the picture before it shows.
class TreasuryDialog : public BaseDialog {
public:
    ui::Element Build() {
        return ui::Box({ui::Picture<game::AddressableImage>().Size(400, 300).Bind(picture)}).Name("Treasury");
    }
    void OnShow() override {
        Mode |= mode::Main;
        // Passing the dialog records it as a user of the asset, which is how the tests find its
        // loaders through AssetUserUid.
        banner = AssetManager::LoadAsset<Prefab>("Objects/Treasury/Banner.prefab", this);
        icon = AssetManager::LoadAsset<Sprite>("Icons/Treasury/Chest.png", this);
        picture->SetFittingMode(game::fitting_mode::ASSET_WEAK);
        picture->Load("Icons/Treasury/Vault.png");
        SetBgLoading(picture->IsLoaded());
        // The callback can come after the dialog has been destroyed, so it holds a Ref, which is
        // empty by then, and checks it; a bare this pointer would dangle.
        picture->WaitLoad([self = Ref<BaseDialog>(*this)] {
            if (self)
                self->SetBgLoading(false);
        });
    }
    // Relies on OnShow having filled both references, as they are dereferenced unchecked. The base
    // method runs last, after the dialog has returned its own assets.
    void OnRemove() override {
        // The references go one by one; the claims as a user go with the dialog.
        AssetManager::ReleaseAsset(*banner);
        AssetManager::ReleaseAsset(*icon);
        BaseDialog::OnRemove();
    }

    Ref<game::AddressableImage> picture;
    // Optional, because there is nothing to refer to until OnShow has loaded the assets.
    std::optional<game::AssetReference<Prefab>> banner;
    std::optional<game::AssetReference<Sprite>> icon;
};

/// A pop-up whose backdrop is an addressable image that it names as its background.
class BackdropDialog : public BaseDialog {
public:
    ui::Element Build() {
        return ui::Box({ui::Picture<game::AddressableImage>().Size(400, 300).Bind(backdrop)}).Name("Backdrop");
    }
    // Does no waiting of its own: naming the image in GetBg is what keeps the dialog hidden until
    // the picture is in.
    void OnShow() override { backdrop->Load("Icons/Treasury/Vault.png"); }
    // Gives an empty reference as long as the image is not bound, so it can be asked at any time.
    Ref<Node> GetBg() const override { return backdrop ? Ref<Node>(backdrop->GetNode()) : Ref<Node>(); }

    Ref<game::AddressableImage> backdrop;
};

class UiDialogAssetsTest : public UiTest {
protected:
    // The asset manager is reset and registered anew before anything is loaded, so that its loader
    // count does not carry over from another test.
    UiDialogAssetsTest() {
        AssetManager::Reset();
        AssetManager::InitRegistration();
        SpriteItem::Reset();
        Dialogs::Start(Area());
        Catalogue::AddPrefab("Objects/Treasury/Banner.prefab", [](Node&) {});
        for (const char* key : {"Icons/Treasury/Chest.png", "Icons/Treasury/Vault.png"})
            Catalogue::Add<Sprite>(key, [key] {
                // The pixel source returns a new bitmap of the requested size, so no image file is
                // needed on disk.
                return std::make_shared<const Sprite>(key, Vec2(64), Vec4(0), Vec2i(64),
                                                      [](Vec2i pixels) { return Bitmap(pixels.x, pixels.y); });
            });
    }
    // The stack goes first, because a dialog that is being removed still hands its references back
    // to AssetManager.
    ~UiDialogAssetsTest() override {
        Dialogs::Reset();
        AssetManager::Reset();
        SpriteItem::Reset();
    }
    // Frames come first so that loads and closings can finish. Unloading before them would miss
    // entries that a closing dialog still holds, and the counts would come out too high.
    static void Settle() {
        for (int i = 0; i < 30; ++i)
            Frame();
        Catalogue::UnloadUnused();
    }
};

TEST_F(UiDialogAssetsTest, ADialogLoadsItsAssetsAndGivesThemBackWhenItCloses) {
    const Prefab treasury("Treasury", [](Node& node) { ui::View<TreasuryDialog>().blueprint.BuildInto(node); });
    Settle();
    // Taken after a Settle, so that entries nobody uses are already gone from the starting count.
    const std::size_t loaded = Catalogue::LoadedCount();
    auto* dialog = Dialogs::ShowDialog<TreasuryDialog>(treasury);
    EXPECT_EQ(dialog->Activity, game::DialogActivity::AssetsWait) << "it waits for its picture";
    Settle();
    EXPECT_EQ(dialog->Activity, game::DialogActivity::Normal);
    // The two loaders are the banner and the chest. The vault picture goes through its
    // AddressableImage and is not among them, but it does count in the catalogue, hence the 3
    // below.
    EXPECT_EQ(AssetManager::LoaderCount(), 2u);
    EXPECT_EQ(AssetManager::UserLoaders(dialog->AssetUserUid()).size(), 2u);
    EXPECT_TRUE(dialog->picture->GetSprite());
    EXPECT_EQ(Catalogue::LoadedCount(), loaded + 3);
    dialog->Close();
    Settle();
    EXPECT_EQ(AssetManager::LoaderCount(), 0u);
    EXPECT_TRUE(SpriteItem::Cache().empty()) << "the picture was weak and its main dialog has closed";
    EXPECT_EQ(Catalogue::LoadedCount(), loaded);
}

TEST_F(UiDialogAssetsTest, AHundredOpeningsLeaveTheAssetCountsWhereTheyBegan) {
    const Prefab treasury("Treasury", [](Node& node) { ui::View<TreasuryDialog>().blueprint.BuildInto(node); });
    // One round puts an alert over the main dialog and closes both together, so each also has to
    // clean up while the other is closing.
    const auto cycle = [&] {
        Dialogs::ShowDialog<TreasuryDialog>(treasury);
        Dialogs::ShowAlert("Sealed.", nullptr);
        Settle();
        Dialogs::CloseAllDialogs();
        Settle();
    };
    // Taken before the first round, since not even one round may leave a loader behind.
    const std::size_t loaders = AssetManager::LoaderCount();
    cycle();
    // The alert's button faces stay cached for good, so the other counts start after one round.
    const std::size_t sprites = SpriteItem::Cache().size();
    const std::size_t loaded = Catalogue::LoadedCount();
    const int nodes = Scene::NodeCount();
    const std::size_t tasks = vm::detail::TaskCore::SuspendedCount();
    // Repetition makes a small leak plain: one node left behind in each round would put the count
    // 100 above its start.
    for (int i = 0; i < 100; ++i)
        cycle();
    EXPECT_EQ(AssetManager::LoaderCount(), loaders);
    EXPECT_EQ(SpriteItem::Cache().size(), sprites);
    EXPECT_EQ(Catalogue::LoadedCount(), loaded);
    EXPECT_EQ(Scene::NodeCount(), nodes);
    EXPECT_EQ(vm::detail::TaskCore::SuspendedCount(), tasks);
}

TEST_F(UiDialogAssetsTest, ADialogWaitsHiddenForItsBackgroundImage) {
    const Prefab backdrop("Backdrop", [](Node& node) { ui::View<BackdropDialog>().blueprint.BuildInto(node); });
    auto* dialog = Dialogs::ShowDialog<BackdropDialog>(backdrop, nullptr, mode::Sub);
    EXPECT_EQ(dialog->Activity, game::DialogActivity::AssetsWait);
    EXPECT_FALSE(dialog->GetNode().IsActive()) << "hidden until its picture is in";
    Settle();
    EXPECT_EQ(dialog->Activity, game::DialogActivity::Normal);
    EXPECT_TRUE(dialog->GetNode().IsActive());
    // Once cached, the next copy shows at once.
    auto* again = Dialogs::ShowDialog<BackdropDialog>(backdrop, nullptr, mode::Sub);
    EXPECT_EQ(again->Activity, game::DialogActivity::Normal);
}

TEST_F(UiDialogAssetsTest, ADialogClosedWhileItsPictureLoadsIsNeverShown) {
    const Prefab treasury("Treasury", [](Node& node) { ui::View<TreasuryDialog>().blueprint.BuildInto(node); });
    auto* dialog = Dialogs::ShowDialog<TreasuryDialog>(treasury);
    // The rest has a meaning only while the picture is still loading, so the test stops here if it
    // is not.
    ASSERT_EQ(dialog->Activity, game::DialogActivity::AssetsWait);
    // This reference empties itself when the dialog is destroyed, while the plain pointer would
    // dangle, so only the reference is looked at after Settle.
    Ref<BaseDialog> ref(*dialog);
    // No frame has been played since the opening, so the closing overtakes the load.
    dialog->Close();
    Settle();
    EXPECT_FALSE(ref) << "destroyed, and the late callback found nothing to show";
    EXPECT_EQ(AssetManager::LoaderCount(), 0u);
}

} // namespace
} // namespace vm::test

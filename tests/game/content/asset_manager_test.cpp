/*
 * Checks how the static AssetManager shares, counts and gives back loads, against a catalogue of
 * sprites and templates made in code. A request creates or joins the loader for its key and type,
 * frames carry the load out, and a loader goes once no reference and no registered user claims it.
 * Since the manager keeps its state between tests, the fixture resets it on both sides of a test.
 * The tests compare the loader count with the factory counters to tell a shared load from a
 * repeated one.
 */
#include "engine/assets/catalogue.h"
#include "engine/scene/scene.h"
#include "game/ui/asset_manager.h"
#include "support/engine/ui_fixture.h"

namespace vm::test {
namespace {

using game::AssetManager;
using game::AssetReference;

/// A user of assets that can be made and released at will.
class User : public game::AssetUserReference {
public:
    void Release() { ReleaseAssetUser(); }
};

/// Sprites and a template made in code, each counting how often the catalogue made it.
class AssetManagerTest : public UiTest {
protected:
    AssetManagerTest() {
        // Reset has to come first: InitRegistration raises an error when the manager is already
        // initialized.
        AssetManager::Reset();
        AssetManager::InitRegistration();
        for (const char* key : {"Test/Swords.png", "Test/Shield.png"})
            Catalogue::Add<Sprite>(key, [this, key] {
                // Counts in the factory, so the number rises when the sprite is really made and
                // not when it is requested.
                ++made[key];
                return std::make_shared<const Sprite>(key, Vec2(50), Vec4(0), Vec2i(50),
                                                      [](Vec2i pixels) { return Bitmap(pixels.x, pixels.y); });
            });
        Catalogue::AddPrefab("Test/Swords.png", [](Node&) {});
        Catalogue::Add<Sprite>("Test/Swords.png", [this] {
            ++made["Test/Swords.png"];
            return std::make_shared<const Sprite>("Swords", Vec2(50), Vec4(0), Vec2i(50),
                                                  [](Vec2i pixels) { return Bitmap(pixels.x, pixels.y); });
        });
        Catalogue::AddPrefab("Test/Banner.prefab", [this](Node&) { ++made["Test/Banner.prefab"]; });
    }
    ~AssetManagerTest() override { AssetManager::Reset(); }

    static void Settle() {
        // Requests finish over frames, so the frames run first; unloading then drops only what
        // nobody uses any more.
        for (int i = 0; i < 3; ++i)
            Frame();
        Catalogue::UnloadUnused();
    }
    static std::size_t Loaders() { return AssetManager::LoaderCount(); }

    std::map<std::string, int> made;
};

TEST_F(AssetManagerTest, RequestsShareOneLoadUntilTheLastReleaseAndThenLoadAgain) {
    {
        const auto first = AssetManager::LoadAsset<Sprite>("Test/Shield.png");
        const auto second = AssetManager::LoadAsset<Sprite>("Test/Shield.png");
        // Each request gets its own reference index although both share one loader, so each must
        // be released on its own.
        EXPECT_NE(first.ReferenceIndex(), second.ReferenceIndex());
        EXPECT_EQ(first.Key(), "Assets/GameData/Test/Shield.png");
        EXPECT_EQ(first.Name(), "Test/Shield.png");
        EXPECT_EQ(Loaders(), 1u);
        Settle();
        ASSERT_TRUE(first.GetTask().IsDone());
        // Compares the result pointers: both references hand out the same sprite object.
        EXPECT_EQ(first.GetTask().Result(), second.GetTask().Result());
        EXPECT_EQ(made["Test/Shield.png"], 1);

        AssetManager::ReleaseAsset(first);
        Settle();
        EXPECT_EQ(Loaders(), 1u) << "the second reference still holds it";
        AssetManager::ReleaseAsset(second);
        EXPECT_EQ(Loaders(), 0u);
        // The loader went with the last release, so a further release finds nothing and the error
        // names the full key.
        EXPECT_EQ(ErrorOf([&] { AssetManager::ReleaseAsset(second); }),
                  "AssetLoader is not found for Assets/GameData/Test/Shield.png");
    }
    // Both references have left their scope by now, so no result held through them can keep the
    // sprite in use during the unload.
    Settle();
    const auto third = AssetManager::LoadAsset<Sprite>("Test/Shield.png");
    Settle();
    EXPECT_EQ(made["Test/Shield.png"], 2) << "given back, so loaded again";
    AssetManager::ReleaseAsset(third);
}

TEST_F(AssetManagerTest, OneKeyHasALoaderPerTypeAndAnswersExistenceFromIt) {
    const auto sprite = AssetManager::LoadAsset<Sprite>("Test/Banner.prefab");
    const auto prefab = AssetManager::LoadAsset<Prefab>("Test/Banner.prefab");
    EXPECT_EQ(Loaders(), 2u);
    // The sprite loader answers for its own type, and this key is registered as a template only.
    EXPECT_FALSE(AssetManager::AssetExistsByPath<Sprite>("Test/Banner.prefab"));
    EXPECT_TRUE(AssetManager::AssetExistsByPath<Prefab>("Test/Banner.prefab"));
    EXPECT_TRUE(AssetManager::AssetExistsByPath<Sprite>("Test/Shield.png")) << "no loader: asks the catalogue";
    AssetManager::ReleaseAsset(sprite);
    AssetManager::ReleaseAsset(prefab);
    EXPECT_EQ(Loaders(), 0u);
}

TEST_F(AssetManagerTest, AMissingSpriteShowsThePlaceholderWithAWarningAndAMissingTemplateFails) {
    const auto sprite = AssetManager::LoadAsset<Sprite>("Icons/NoSuch.png");
    const auto prefab = AssetManager::LoadAsset<Prefab>("Objects/NoSuch.prefab");
    Settle();
    ASSERT_TRUE(sprite.GetTask().IsDone());
    ASSERT_FALSE(sprite.GetTask().HasFailed());
    EXPECT_EQ(sprite.GetTask().Result()->Name(), "missing");
    EXPECT_FALSE(AssetManager::AssetExistsByPath<Sprite>("Icons/NoSuch.png")) << "the loader keeps its own key";
    ASSERT_FALSE(sandbox.log.warnings.empty());
    EXPECT_EQ(sandbox.log.warnings.back(), "Addressable asset is missing: (Sprite) Assets/GameData/Icons/NoSuch.png");
    EXPECT_EQ(ErrorOf([&] { prefab.GetTask().Result(); }),
              "Addressable asset is missing: (Prefab) Assets/GameData/Objects/NoSuch.prefab");
    AssetManager::ReleaseAsset(sprite);
    AssetManager::ReleaseAsset(prefab);
    EXPECT_EQ(Loaders(), 0u);
}

TEST_F(AssetManagerTest, UsersHoldTheirLoadsUntilTheLastOfThemGoes) {
    User a, b;
    const auto fromA = AssetManager::LoadAsset<Sprite>("Test/Shield.png", &a);
    const auto againA = AssetManager::LoadAsset<Sprite>("Test/Shield.png", &a);
    const auto fromB = AssetManager::LoadAsset<Sprite>("Test/Shield.png", &b);
    EXPECT_EQ(AssetManager::UserLoaders(a.AssetUserUid()).size(), 1u) << "listed once however often it asks";
    // Gives back all three references; what keeps the loader now is the claim of each user, one
    // for a and one for b.
    for (const auto* reference : {&fromA, &againA, &fromB})
        AssetManager::ReleaseAsset(*reference);
    EXPECT_EQ(Loaders(), 1u) << "both users still claim it";
    a.Release();
    EXPECT_EQ(Loaders(), 1u);
    b.Release();
    EXPECT_EQ(Loaders(), 0u);

    // A live reference outlasts its users.
    User c;
    // The reverse order: the user goes first, and the unreleased reference alone keeps the loader.
    const auto held = AssetManager::LoadAsset<Sprite>("Test/Shield.png", &c);
    c.Release();
    EXPECT_EQ(Loaders(), 1u);
    AssetManager::ReleaseAsset(held);
    EXPECT_EQ(Loaders(), 0u);
}

TEST_F(AssetManagerTest, RegistrationIsSwitchedOnOnceAndUsersBeforeItClaimNothing) {
    // The fixture's constructor has already switched registration on.
    EXPECT_EQ(ErrorOf([] { AssetManager::InitRegistration(); }), "AssetManager is already initialized");
    AssetManager::Reset();
    // Made between Reset and InitRegistration, so it never gets registered and its uid stays
    // unknown to the manager.
    User early;
    AssetManager::InitRegistration();
    const auto reference = AssetManager::LoadAsset<Sprite>("Test/Shield.png", &early);
    AssetManager::ReleaseAsset(reference);
    EXPECT_EQ(Loaders(), 0u) << "an unregistered user makes no claim";
    EXPECT_EQ(ErrorOf([&] { AssetManager::ReleaseUserReference(early.AssetUserUid()); }),
              "Asset User Reference not found");
    User registered;
    // A user made after InitRegistration registers itself on construction, so registering its uid
    // by hand is a duplicate.
    EXPECT_EQ(ErrorOf([&] { AssetManager::RegisterUserReference(registered.AssetUserUid()); }),
              "Asset User Reference already registered");
}

TEST_F(AssetManagerTest, ALoaderEndedWhileLoadingGivesItsLoadBack) {
    const auto reference = AssetManager::LoadAsset<Sprite>("Test/Shield.png");
    // Released before any frame has run, while the load is still waiting.
    AssetManager::ReleaseAsset(reference);
    EXPECT_EQ(Loaders(), 0u);
    Settle();
    EXPECT_EQ(made["Test/Shield.png"], 0) << "nobody waited, so nothing was made";
    EXPECT_EQ(Catalogue::LoadedCount(), 0u);
}

} // namespace
} // namespace vm::test

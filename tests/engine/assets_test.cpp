/*
 * Writes recipe text into the fixture's folder, opens the catalogue on it and asks for assets by
 * key. The catalogue goes by an index made when it is opened, so a test that needs other files
 * writes them and then opens it again. Bad values in a recipe come out when their asset is asked
 * for, while a file that cannot be parsed is logged on opening. The rest covers bare flags, loads
 * that end in a later frame, and assets registered from code.
 */
#include "base/frame_loop.h"
#include "engine/assets/catalogue.h"
#include "engine/assets/recipe.h"
#include "engine/audio/sound.h"
#include "engine/models/model.h"
#include "engine/render/material.h"
#include "engine/scene/scene.h"
#include "support/engine/engine_fixture.h"

#include <gmock/gmock.h>

#include <fstream>

namespace vm {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The alpha after the slash in the glass's colour is read back as 0.5 below. The label takes in
// both the crate and the glass, so asking for its locations must give two.
constexpr std::string_view Recipes = R"(# Assets for the catalogue's tests.
sprite Particles/spark 32
  circle #fff
sound Sfx/click
  sine C5 len=0.1
model Props/Crate
  box 1,0.6,1 #a0703c
material Props/Glass color=#8cf/0.5
label Props Props/*
)";

struct Catalogued : test::EngineTest {
    Catalogued() {
        // The file has to be on disk before Open, or the index would not hold its assets.
        Write("art/things.art", Recipes);
        Catalogue::Open(folder.Get());
    }

    // An output stream does not create folders, so they are made first. The stream is a temporary
    // that closes at the end of its statement, so the text is written out before a following Open
    // reads it.
    void Write(const Path& relative, std::string_view text) const {
        std::filesystem::create_directories((folder / relative).parent_path());
        std::ofstream(folder / relative) << text;
    }
};

TEST_F(Catalogued, FindsAssetsByKeyWithOrWithoutTheRoot) {
    EXPECT_TRUE(Catalogue::Exists<Sprite>("Particles/spark"));
    EXPECT_TRUE(Catalogue::Exists<Sprite>("Assets/GameData/Particles/spark"));
    // The key is known, but as a sprite: a lookup with a type must match the type too. The next
    // line gives no type and fails on the small first letter alone.
    EXPECT_FALSE(Catalogue::Exists<Prefab>("Particles/spark"));
    EXPECT_FALSE(Catalogue::Exists("particles/spark"));
    EXPECT_EQ(Catalogue::Get<Sound>("Sfx/click")->notes.size(), 1u);
    EXPECT_FLOAT_EQ(Catalogue::Get<Material>("Props/Glass")->color.a, 0.5f);

    const Node& crate = Catalogue::Get<Prefab>("Props/Crate")->Instantiate();
    EXPECT_EQ(crate.Name(), "Crate");
    EXPECT_EQ(Catalogue::Get<Prefab>("Props/Crate"), Catalogue::Get<Prefab>("Assets/GameData/Props/Crate"));

    const std::vector<AssetLocation> props = Catalogue::Locations("Props");
    // Stops the test here on a wrong count, since the lines below index into the vector.
    ASSERT_EQ(props.size(), 2u);
    EXPECT_EQ(props[0].id, "Assets/GameData/Props/Crate");
    EXPECT_TRUE(props[0].Is<Prefab>());
    EXPECT_TRUE(props[1].Is<Material>());
}

TEST_F(Catalogued, AKeyIsNeverAFilePath) {
    // The recipe file itself, and a path out of the folder, are no keys.
    for (const std::string_view key : {"art/things.art", "things", "../art/things.art", "/etc/passwd"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(Catalogue::Exists(key));
        EXPECT_THROW(Catalogue::Get<Sprite>(key), Error);
    }
    // A file that appears after the index was made stays unknown until it is opened again.
    Write("art/late.art", "sound Sfx/late\n  sine A4\n");
    EXPECT_FALSE(Catalogue::Exists("Sfx/late"));
}

TEST_F(Catalogued, AMalformedAssetNamesItsFileAndLine) {
    // Lines count from one and the blank one counts too: Sfx/fine is on 1, Sfx/bad on 4 with its
    // faulty length on 5, and Props/Odd on 6 with its short box on 7.
    Write("art/broken.art", "sound Sfx/fine\n  sine A4\n\nsound Sfx/bad\n  sine A4 len=lots\nmodel Props/Odd\n"
                            "  box 1,2\n");
    Catalogue::Open(folder.Get());
    std::vector<std::string> failures;
    const Connection connection = Catalogue::LoadFailed().Subscribe(
        [&](const std::string& key, const std::exception& error) { failures.push_back(key + ": " + error.what()); });

    // The two faults further down the file do not spoil this sound, which is found and loads.
    EXPECT_TRUE(Catalogue::Exists<Sound>("Sfx/fine"));
    EXPECT_NO_THROW(Catalogue::Get<Sound>("Sfx/fine"));
    // Gives back a text even when nothing is thrown, so a fault that goes unnoticed shows up as a
    // failed match on "no error".
    const auto messageOf = [](auto get) -> std::string {
        try {
            get();
        } catch (const Error& error) {
            return error.what();
        }
        return "no error";
    };
    EXPECT_THAT(messageOf([] { Catalogue::Get<Sound>("Sfx/bad"); }), HasSubstr("art/broken.art:5: 'lots'"));
    EXPECT_THAT(messageOf([] { Catalogue::Get<Prefab>("Props/Odd"); }), HasSubstr("art/broken.art:7:"));
    // One report for each Get that threw, and none for the good sound.
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_THAT(failures[0], HasSubstr("Sfx/bad: art/broken.art:5"));
}

TEST_F(Catalogued, AStrayWordOrMeasureInAShapeIsAFault) {
    Write("art/slips.art", "model Slip/Spaced\n  box 1 2 3\nmodel Slip/Word\n  cone 0.5 sides8 #fff\n"
                           "model Slip/Fine\n  cone 0.5 0.8 #fff sides=8 add\n  lathe 0.2,0 0.3,0.5 0,0.6 #c84\n"
                           "sprite Slip/Wide 960 200\n  rect #fff\n");
    Catalogue::Open(folder.Get());
    const auto messageOf = [](std::string_view key) -> std::string {
        try {
            Catalogue::Get<Prefab>(key);
        } catch (const Error& error) {
            return error.what();
        }
        return "no error";
    };
    // Parted by spaces, "1 2 3" is three measures, where the commas of "1,2,3" would make it one.
    EXPECT_THAT(messageOf("Slip/Spaced"), HasSubstr("art/slips.art:2: 'box' takes 1 measure(s), not 3"));
    // Without its equals sign the option is a plain word, and it stands where the cone's second
    // measure belongs.
    EXPECT_THAT(messageOf("Slip/Word"), HasSubstr("art/slips.art:4: 'sides8' is not a number"));
    EXPECT_EQ(messageOf("Slip/Fine"), "no error");
    try {
        Catalogue::Get<Sprite>("Slip/Wide");
        // Reached when Get returns instead of throwing.
        ADD_FAILURE() << "a sprite sized with a space was read as a square";
    } catch (const Error& error) {
        EXPECT_THAT(error.what(), HasSubstr("art/slips.art:8: a sprite's size is one number"));
    }
}

TEST_F(Catalogued, FlagsMayBeWrittenBare) {
    const auto statements =
        ParseRecipes("clip Idle 2 loop report=0\nbox 1 #f00 add=0 \"mirror\"\ncone 1 2 #fff add", "flags.art");
    ASSERT_EQ(statements.size(), 3u);
    EXPECT_TRUE(statements[0].Flag("loop"));
    // The fallback passed here is true, so the answer false can come only from the written
    // report=0.
    EXPECT_FALSE(statements[0].Flag("report", true));
    EXPECT_THAT(statements[0].arguments, ElementsAre("Idle", "2"));
    EXPECT_FALSE(statements[1].Flag("add"));
    // A quoted word stays an argument and loses its quotes, whereas the bare "add" in the third
    // statement becomes a flag and leaves the arguments.
    EXPECT_THAT(statements[1].arguments, ElementsAre("1", "#f00", "mirror"));
    EXPECT_TRUE(statements[2].Flag("add"));
    EXPECT_THAT(statements[2].arguments, ElementsAre("1", "2", "#fff"));
}

TEST_F(Catalogued, AFileThatCannotBeReadCostsOnlyItself) {
    Write("art/unclosed.art", "sound Sfx/quote\n  sine \"A4\n");
    Catalogue::Open(folder.Get());
    // Exactly one error is allowed, so the good file of the fixture, read again by the same Open,
    // must add none.
    EXPECT_THAT(log.errors, ElementsAre(HasSubstr("art/unclosed.art:2: a quotation is not closed")));
    EXPECT_TRUE(Catalogue::Exists<Sound>("Sfx/click"));
}

TEST_F(Catalogued, LoadsEndInTheNextFrameAndMayBeReleasedMidway) {
    AssetHandle<Sound> click = Catalogue::Load<Sound>("Sfx/click");
    AssetHandle<Sound> missing = Catalogue::Load<Sound>("Sfx/none");
    AssetHandle<Sprite> dropped = Catalogue::Load<Sprite>("Particles/spark");
    // Load has merely begun the work: until a frame has run there is no result, not even for a
    // sound that exists.
    EXPECT_FALSE(click.IsDone());
    EXPECT_EQ(click.Result(), nullptr);
    dropped.Release();
    Frames(1);
    ASSERT_TRUE(click.IsDone());
    EXPECT_EQ(click.Result(), Catalogue::Get<Sound>("Sfx/click"));
    EXPECT_TRUE(missing.HasFailed());
    EXPECT_FALSE(dropped.IsValid());
    // The finished, the failed and the released load must all have left the frame loop.
    EXPECT_EQ(FrameLoop::TaskCount(), 0u);

    // What nobody holds any more is let go.
    const std::size_t loaded = Catalogue::LoadedCount();
    // This handle still held the sound; without the release UnloadUnused would have to keep it.
    click.Release();
    Catalogue::UnloadUnused();
    EXPECT_LT(Catalogue::LoadedCount(), loaded);
}

TEST_F(Catalogued, CodeMayAddTemplatesAndAtlasEntries) {
    Catalogue::AddPrefab("UI/Dialogs/Hello.prefab", [](Node& node) { node.AddChild("Body"); });
    Catalogue::Add<Sprite>("UI/Icons.spriteatlas[gem]", [] { return Catalogue::Get<Sprite>("Particles/spark"); });
    EXPECT_TRUE(Catalogue::Exists<Prefab>("Assets/GameData/UI/Dialogs/Hello.prefab"));
    // The atlas was not added by itself: the entry with its name in brackets brings it into being.
    EXPECT_TRUE(Catalogue::Exists<SpriteAtlas>("UI/Icons.spriteatlas"));
    EXPECT_TRUE(Catalogue::Exists<Sprite>("UI/Icons.spriteatlas[gem]"));
    const Node& hello = Catalogue::Get<Prefab>("UI/Dialogs/Hello.prefab")->Instantiate();
    // The node's name is the key without its folders and its ending.
    EXPECT_EQ(hello.Name(), "Hello");
    EXPECT_NE(hello.Find("Body"), nullptr);
}

} // namespace
} // namespace vm

#include "cards_fixture.h"
#include "rules/model/barracks_env.h"
#include "rules/model/hero.h"

#include <gtest/gtest.h>

namespace vm::test {
namespace {

using game::BoardHeroPanel;

class CombatSkinTest : public CardsTest {};

// The fight's portrait follows the parts the hero wears: each mix of styles has its own, and what has none falls back
// to the hero's plain portrait.
TEST_F(CombatSkinTest, ThePortraitIsTheOneOfTheWornParts) {
    struct Case {
        std::string body, head, weapon, shown;
    };
    const std::vector<Case> cases{
        {"", "", "", "UI/Avatars1/hr_knight.png"},
        {"sk_hr_knight_default_body", "", "sk_hr_knight_default_weapon", "UI/Avatars1/hr_knight.png"},
        {"", "sk_hr_knight_gilded_head", "", "UI/Avatars1/hr_knight_default_gilded_default.png"},
        {"sk_hr_knight_gilded_body", "sk_hr_knight_gilded_head", "sk_hr_knight_gilded_weapon",
         "UI/Avatars1/hr_knight_gilded_gilded_gilded.png"},
        {"sk_hr_knight_gilded_body", "", "sk_hr_knight_gilded_weapon",
         "UI/Avatars1/hr_knight_gilded_default_gilded.png"},
        // A style that has no portrait, and an id of another hero, show the plain one.
        {"sk_hr_knight_rusty_body", "", "", "UI/Avatars1/hr_knight.png"},
        {"sk_hr_mage_gilded_body", "", "", "UI/Avatars1/hr_knight.png"},
    };
    for (const Case& c : cases) {
        HeroSkin skin;
        skin.HeroKind = "hr_knight";
        skin.BodySkin = c.body;
        skin.HeadSkin = c.head;
        skin.WeaponSkin = c.weapon;
        EXPECT_EQ(BoardHeroPanel::AvatarKey("hr_knight", &skin), c.shown) << c.body << " " << c.head << " " << c.weapon;
    }
    EXPECT_EQ(BoardHeroPanel::AvatarKey("hr_knight", nullptr), "UI/Avatars1/hr_knight.png");
}

// The panel shows the run's hero in its skin, and changes its portrait when the skin does.
TEST_F(CombatSkinTest, TheHeroPanelShowsTheRunsHeroInItsSkin) {
    BuildScreen();
    BoardHeroPanel& panel = *heroPanel;
    panel.Assign(Env().CreateUpdateHeroData(), 0, &Env());
    EXPECT_EQ(panel.ShownAvatar(), "UI/Avatars1/hr_knight.png");
    // The run's hero is the barracks' own, so a skin put on there is worn here.
    GameRules::BarracksEnv().Heroes.at("hr_knight")->Skin.HeadSkin = "sk_hr_knight_gilded_head";
    panel.Assign(Env().CreateUpdateHeroData(), 0, &Env());
    EXPECT_EQ(panel.ShownAvatar(), "UI/Avatars1/hr_knight_default_gilded_default.png");
    Frame(0.5);
    Save("vellmoor_hero_panel_skin.png", {540, 960});
}

} // namespace
} // namespace vm::test

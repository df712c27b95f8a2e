#include "engine/assets/catalogue.h"
#include "engine/assets/sprite.h"
#include "game/screens/barracks/equipment_slot.h"
#include "game/screens/barracks/skin_button.h"
#include "rules/config/conf.h"
#include "rules/model/hero.h"
#include "support/engine/ui_fixture.h"
#include "support/rules/conf_fixture.h"

#include <set>

namespace vm::test {
namespace {

using game::EquipmentSlot;

/// The shipped tables and art.
class BarracksSlotArtTest : public UiTest, public ConfReset {
protected:
    BarracksSlotArtTest() { Conf::Init(files.Source()); }

    TableFiles files;
};

TEST_F(BarracksSlotArtTest, EveryEmptySlotOfEveryHeroShowsTheOutlineOfItsOwnKindOfGear) {
    ASSERT_FALSE(Conf::HeroKindList.empty());
    for (const std::string& hero : Conf::HeroKindList) {
        std::set<std::string> keys;
        for (const EquipmentType type : EnumValues<EquipmentType>()) {
            const std::string key = EquipmentSlot::DefaultIcon(type, hero);
            EXPECT_TRUE(Catalogue::Exists<Sprite>(key)) << hero << " " << EnumName(type) << ": " << key;
            keys.insert(key);
        }
        // No two slots share an outline, so an empty slot tells what it takes.
        EXPECT_EQ(keys.size(), EnumValues<EquipmentType>().size()) << hero;
    }
}

TEST_F(BarracksSlotArtTest, EverySkinAndEveryHerosDefaultPartHasItsPicture) {
    ASSERT_FALSE(Conf::HeroSkinsList.empty());
    for (const VOHeroSkin& row : Conf::HeroSkinsList)
        EXPECT_TRUE(Catalogue::Exists<Sprite>(game::SkinIconKey(row.Skin))) << row.Skin;
    // The tabs show a hero's own default while it wears no skin of the part.
    for (const std::string& hero : Conf::HeroKindList) {
        HeroSkin skin;
        skin.HeroKind = hero;
        for (const HeroSkinType part : EnumValues<HeroSkinType>())
            EXPECT_TRUE(Catalogue::Exists<Sprite>(game::SkinIconKey(skin.GetSkin(part)))) << skin.GetSkin(part);
    }
    // A shared default id names its picture itself, without a look in the table.
    EXPECT_EQ(game::SkinIconKey("sk_default_weapon"), "Icons/Skins/sk_default_weapon.png");
}

} // namespace
} // namespace vm::test

/*
 * Parses small JSON texts into the presentation records and holds their fields, lookups and
 * derived values against figures worked by hand. The cases also cover lookups that must throw,
 * defaults that the JSON leaves out, and the agreement between equality and hashing. No state is
 * shared: each case builds its own records.
 */
#include "base/record.h"
#include "rules/config/presentation.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

UISettings ReadSettings(std::string_view text) {
    return FromJsonText<UISettings>(text);
}

TEST(UISettings, ReadsColoursAndFindsTheItemOfEachRarity) {
    const UISettings settings = ReadSettings(R"({
        "m_FlightTextBaseOutlineColor": "#1D1533",
        "m_RarityItems": [
            {"m_RarityStr": "Common", "m_CardNameColor": "#FF0000"},
            {"m_RarityStr": "Epic", "m_CardNameColor": {"r": 1, "g": 1, "b": 1, "a": 0.5}}
        ],
        "m_SpellReusableItems": [{"m_ReusableStr": "Exile", "m_Color": "#C07BF5", "m_LangKey": "card_exile"}]
    })");
    EXPECT_EQ(settings.FlightTextBaseOutlineColor.ToHex(), "1D1533FF");
    EXPECT_EQ(settings.GetCardColoredName("Bolt", TRarity::Common), "<color=#FF0000FF>Bolt</color>");
    // 0.5 x 255 is 127.5, which goes to the even 128.
    EXPECT_EQ(settings.GetCardColoredName("Bolt", TRarity::Epic), "<color=#FFFFFF80>Bolt</color>");
    EXPECT_EQ(settings.GetSpellReusableItem(VOSpellReusable::Exile).LangKey, "card_exile");
    // Neither Rare nor Single has an entry in the JSON above, so the lookup throws instead of
    // answering with a default colour.
    EXPECT_THROW(settings.GetRarityItem(TRarity::Rare), Error);
    EXPECT_THROW(settings.GetSpellReusableItem(VOSpellReusable::Single), Error);
}

TEST(UISettings, RefusesRepeatedAndUnknownRarities) {
    const UISettings twice = ReadSettings(R"({"m_RarityItems": [{"m_RarityStr": "Rare"}, {"m_RarityStr": "Rare"}]})");
    // Reading the repeated rarity succeeds; it is the lookup of that rarity that throws.
    EXPECT_THROW(twice.GetCardNameColor(TRarity::Rare), Error);
    // Member names are matched exactly.
    EXPECT_ANY_THROW(ReadSettings(R"({"m_RarityItems": [{"m_RarityStr": "rare"}]})"));
}

TEST(CameraConstants, WidensTheCombatViewOnlyBeyondSixteenByNine) {
    CameraConstants camera;
    camera.CombatBaseScreenCameraFOV = 50;
    camera.CombatLongScreenCameraFOV = 60;
    EXPECT_EQ(camera.CombatCameraFOV(1080, 1920), 50);
    // The first number is taken as the width: 1920 by 1080 is a broad screen, not a long one, so
    // it keeps the base view. 2400 / 1080 is about 2.22 and gives exactly the long view, and 2520
    // / 1080 is about 2.33 and goes past it, so the result is not clamped at 60.
    EXPECT_EQ(camera.CombatCameraFOV(1920, 1080), 50);
    EXPECT_FLOAT_EQ(camera.CombatCameraFOV(1080, 2400), 60);
    EXPECT_GT(camera.CombatCameraFOV(1080, 2520), 60);
}

TEST(CameraConstants, ReadsVectorsAsArraysOrObjects) {
    const auto camera = FromJsonText<CameraConstants>(
        R"({"RegionCameraPosition": [0, 16, -10], "CombatCameraRotation": {"x": 48, "y": 1, "z": 2}})");
    EXPECT_EQ(camera.RegionCameraPosition, Vec3(0, 16, -10));
    EXPECT_EQ(camera.CombatCameraRotation, Vec3(48, 1, 2));
}

TEST(FogConstants, DistancesNeedOnlyBeNearlyEqual) {
    FogConstants a;
    a.FogDensity = 0.3f;
    a.FogEndDistance = 40;
    FogConstants b = a;
    // The factor rounds to the next float above 1, so the two densities differ in their last bit.
    b.FogDensity = 0.3f * (1 + 1e-7f);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(std::hash<FogConstants>()(a), std::hash<FogConstants>()(b)) << "equal records hash alike";
    // The two zeros compare equal but differ in their sign bit, so a hash over raw bits would
    // split equal records.
    b.FogColor.r = -0.0f;
    a.FogColor.r = 0.0f;
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.Hash(), b.Hash());
    b.FogDensity = 0.31f;
    EXPECT_FALSE(a == b);
    b = a;
    b.FogMode = FogMode::Exponential;
    EXPECT_FALSE(a == b);
    EXPECT_NE(a.Hash(), b.Hash());
    b = a;
    b.FogColor.g = 0.5f;
    EXPECT_NE(a.Hash(), b.Hash());
}

TEST(GameplayConfig, KeepsDefaultsThatTheAssetLeavesOut) {
    const auto config = FromJsonText<GameplayConfig>(R"({"PlayerMoveDuration": 0.4})");
    EXPECT_FLOAT_EQ(config.PlayerMoveDuration, 0.4f);
    EXPECT_FLOAT_EQ(config.CameraMoveDuration, 0.7f);
}

} // namespace
} // namespace vm

/*
 * Maps the look and timing settings to and from JSON and answers the questions asked of them. Each
 * Fields method names its keys once and serves both directions: the Record knows whether it is
 * reading or writing, and the helpers for colours, vectors and enum names branch on that. Reading
 * accepts several notations, but writing produces just one. Beyond that, UISettings finds the
 * entry for a rarity or a reusable kind, CameraConstants fits the field of view to the screen, and
 * FogConstants keeps its equality and its hash in step.
 */
#include "rules/config/presentation.h"

#include "base/error.h"
#include "base/record.h"

#include <cmath>
#include <limits>

namespace vm {
namespace {

// Text that does not parse as a colour fails with the text in the message. Anything that is not a
// string is taken as an object with r, g, b and a, read over a default Color.
Color ColorFromJson(const Json& json) {
    if (json.IsString()) {
        if (const auto color = Color::TryParse(json.AsString()))
            return *color;
        Fail("Not a colour: '{}'", json.AsString());
    }
    Color color;
    Record record = Record::Reading(json.AsObject());
    record("r", color.r);
    record("g", color.g);
    record("b", color.b);
    record("a", color.a);
    return color;
}

Vec3 VectorFromJson(const Json& json) {
    Vec3 vector{0};
    if (json.IsArray()) {
        const Json::Array& items = json.AsArray();
        // Checked before the loop, which reads exactly items 0 to 2: a shorter array would be
        // overrun, and a longer one would lose numbers silently.
        if (items.size() != 3)
            Fail("A vector needs three numbers, not {}", items.size());
        for (int i = 0; i < 3; ++i)
            vector[i] = items[i].AsFloat();
        return vector;
    }
    Record record = Record::Reading(json.AsObject());
    record("x", vector.x);
    record("y", vector.y);
    record("z", vector.z);
    return vector;
}

// Writes the hex form with the # in front, since ToHex gives the digits alone. In reading, a null
// leaves the colour as the caller had it, so a default set beforehand survives.
void ColorField(Record& record, std::string_view name, Color& color) {
    if (!record.IsReading()) {
        record.WriteOnly(name, "#" + color.ToHex());
        return;
    }
    Json json;
    record.ReadOnly(name, json);
    if (!json.IsNull())
        color = ColorFromJson(json);
}

// Works as ColorField does: a null keeps the old vector. The array form is written even if the
// vector was read from an object, so reading and saving a file may change its notation.
void VectorField(Record& record, std::string_view name, Vec3& vector) {
    if (!record.IsReading()) {
        record.WriteOnly(name, Json::Array{vector.x, vector.y, vector.z});
        return;
    }
    Json json;
    record.ReadOnly(name, json);
    if (!json.IsNull())
        vector = VectorFromJson(json);
}

/// Assets name a member exactly as the enum does; anything else is a fault in the asset.
template <NamedEnum E>
void EnumNameField(Record& record, std::string_view name, E& value) {
    if (!record.IsReading()) {
        record.WriteOnly(name, EnumName(value));
        return;
    }
    // Optional, so that no name at all, which keeps the present value, can be told from a name
    // that matches no member, which fails.
    std::optional<std::string> text;
    record.ReadOnly(name, text);
    if (!text)
        return;
    if (const auto parsed = TryParseEnum<E>(*text))
        value = *parsed;
    else
        Fail("Unknown {}: '{}'", name, *text);
}

// Returns the one item whose field equals the key, and fails on none or on several. The field is
// passed as a pointer to member, so one search serves both item lists. The reference points into
// the vector and dies if the vector is changed.
template <class Item, class Key>
const Item& TheOnly(const std::vector<Item>& items, Key key, Key Item::* field, std::string_view what) {
    const Item* found = nullptr;
    for (const Item& item : items) {
        if (item.*field != key)
            continue;
        // The loop runs on after a match just to reach this check; returning at the first hit
        // would let a duplicate go unnoticed.
        if (found)
            Fail("UISettings has more than one {} item for {}", what, key);
        found = &item;
    }
    if (!found)
        Fail("UISettings has no {} item for {}", what, key);
    return *found;
}

// The tolerance is a millionth of the larger magnitude. For 100 and 100.00005 it is about 0.0001,
// more than the difference, so they are equal; for 0 and 0.001 it is about 1e-9, so they are not.
bool NearlyEqual(float a, float b) {
    // The tiny floor matters at zero: the comparison is strict, so without it 0 and 0 would give 0
    // < 0 and count as different.
    const float tolerance =
        std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::denorm_min() * 8);
    return std::abs(a - b) < tolerance;
}

} // namespace

void UISettings::RarityItem::Fields(Record& record) {
    EnumNameField(record, "m_RarityStr", Rarity);
    ColorField(record, "m_CardOutlineColor", CardOutlineColor);
    ColorField(record, "m_CardNameColor", CardNameColor);
    ColorField(record, "m_LibrarySlotHighlightingColor", LibrarySlotHighlightingColor);
    ColorField(record, "m_ShopRewardsGlowColor", ShopRewardsGlowColor);
}

void UISettings::SpellReusableItem::Fields(Record& record) {
    EnumNameField(record, "m_ReusableStr", Reusable);
    ColorField(record, "m_Color", Color);
    record("m_LangKey", LangKey);
}

const UISettings::RarityItem& UISettings::GetRarityItem(TRarity rarity) const {
    return TheOnly(m_RarityItems, rarity, &RarityItem::Rarity, "rarity");
}

const UISettings::SpellReusableItem& UISettings::GetSpellReusableItem(VOSpellReusable reusable) const {
    return TheOnly(m_SpellReusableItems, reusable, &SpellReusableItem::Reusable, "reusable");
}

// Wraps the text in a rich text colour tag. It goes through GetRarityItem, so it fails for a
// rarity that has no item or more than one.
std::string UISettings::GetCardColoredName(std::string_view s, TRarity rarity) const {
    return fmt::format("<color=#{}>{}</color>", GetCardNameColor(rarity).ToHex(), s);
}

// The two lists are taken as they come: nothing here checks them for gaps or duplicates, which
// show up when TheOnly searches for that key.
void UISettings::Fields(Record& record) {
    ColorField(record, "m_SpellCardHintTextSpritesColor", SpellCardHintTextSpritesColor);
    ColorField(record, "m_FlightTextBaseOutlineColor", FlightTextBaseOutlineColor);
    ColorField(record, "m_FlightTextBleedingSpellHitColor", FlightTextBleedingSpellHitColor);
    record("m_RarityItems", m_RarityItems);
    record("m_SpellReusableItems", m_SpellReusableItems);
}

// Gives the base angle up to 16:9 and then follows a straight line through the long angle at 20:9.
// The ratio is height over width, as on an upright screen. With angles of 40 and 50, a screen of
// 1080 by 2160 has the ratio 2, lies half way along and gets 45.
float CameraConstants::CombatCameraFOV(int screenWidth, int screenHeight) const {
    constexpr float BaseRatio = 1.7777778f;
    constexpr float RatioSpan = 0.44444454f;
    // Keeps the division below from a zero width, and also turns away negative ones.
    if (screenWidth <= 0)
        return CombatBaseScreenCameraFOV;
    const float ratio = static_cast<float>(screenHeight) / static_cast<float>(screenWidth);
    if (ratio <= BaseRatio)
        return CombatBaseScreenCameraFOV;
    // Not clamped at 1: a screen longer than 20:9 goes past the long angle. At 21:9 this is about
    // 1.25.
    const float along = (ratio - BaseRatio) / RatioSpan;
    const float span = CombatLongScreenCameraFOV - CombatBaseScreenCameraFOV;
    return CombatBaseScreenCameraFOV + along * span;
}

void CameraConstants::Fields(Record& record) {
    VectorField(record, "CastleCameraRotation", CastleCameraRotation);
    VectorField(record, "RegionCameraPosition", RegionCameraPosition);
    VectorField(record, "RegionCameraRotation", RegionCameraRotation);
    VectorField(record, "CombatCameraPosition", CombatCameraPosition);
    VectorField(record, "CombatCameraRotation", CombatCameraRotation);
    record("CombatBaseScreenCameraFOV", CombatBaseScreenCameraFOV);
    record("CombatLongScreenCameraFOV", CombatLongScreenCameraFOV);
    VectorField(record, "BarracksCameraPosition", BarracksCameraPosition);
    VectorField(record, "BarracksCameraRotation", BarracksCameraRotation);
}

// The strings are the keys in the JSON, so renaming a member must leave its string alone or
// existing files no longer match.
void GameplayConfig::Fields(Record& record) {
    record("EnemyUnitActionTimeout", EnemyUnitActionTimeout);
    record("HeroUnitActionTimeout", HeroUnitActionTimeout);
    record("PlayerMoveDuration", PlayerMoveDuration);
    record("CameraMoveDuration", CameraMoveDuration);
    record("InitDeckCardMoveDuration", InitDeckCardMoveDuration);
    record("InitDeckCardMoveDelay", InitDeckCardMoveDelay);
    record("BoardToDeckAppearMoveDuration", BoardToDeckAppearMoveDuration);
    record("BoardToDeckIdleDuration", BoardToDeckIdleDuration);
    record("UpgradeCardMoveDuration", UpgradeCardMoveDuration);
    record("HandToDiscardMoveDuration", HandToDiscardMoveDuration);
    record("HandToDiscardMoveDelay", HandToDiscardMoveDelay);
    record("DiscardToDeckMoveDuration", DiscardToDeckMoveDuration);
    record("DiscardToDeckMoveDelay", DiscardToDeckMoveDelay);
    record("HandToDeckMoveDuration", HandToDeckMoveDuration);
    record("HandToDeckMoveDelay", HandToDeckMoveDelay);
    record("ShuffleMoveDeckDuration", ShuffleMoveDeckDuration);
    record("ShuffleMoveCardDuration", ShuffleMoveCardDuration);
    record("ShuffleMoveCardDelay", ShuffleMoveCardDelay);
    record("DeckToHandMoveDuration", DeckToHandMoveDuration);
    record("DeckToHandMoveDelay", DeckToHandMoveDelay);
    record("BoardToHandMoveDuration", BoardToHandMoveDuration);
    record("BoardToHandMoveDelay", BoardToHandMoveDelay);
    record("BoardToHandAppearDuration", BoardToHandAppearDuration);
    record("UpdateHandPositionsDuration", UpdateHandPositionsDuration);
    record("CardAppliedFadeDuration", CardAppliedFadeDuration);
    record("DeleteCardMoveDuration", DeleteCardMoveDuration);
    record("DeleteCardDissolveDuration", DeleteCardDissolveDuration);
    record("SurpriseBoxContentAppearance", SurpriseBoxContentAppearance);
}

// All three numbers are compared whatever the FogMode. Near equality does not carry over: a may
// equal b and b equal c while a and c differ.
bool FogConstants::operator==(const FogConstants& other) const {
    return Fog == other.Fog && FogColor == other.FogColor && FogMode == other.FogMode &&
           NearlyEqual(FogStartDistance, other.FogStartDistance) && NearlyEqual(FogEndDistance, other.FogEndDistance) &&
           NearlyEqual(FogDensity, other.FogDensity);
}

std::size_t FogConstants::Hash() const {
    std::size_t hash = std::hash<bool>()(Fog);
    // Each step shifts what was gathered so far, so the order of the values counts and swapping
    // two channels normally changes the result.
    const auto mix = [&hash](std::size_t value) { hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2); };
    // Adding 0 makes -0 into +0, which == takes for the same.
    for (float channel : {FogColor.r, FogColor.g, FogColor.b, FogColor.a})
        mix(std::hash<float>()(channel + 0.0f));
    mix(std::hash<int>()(static_cast<int>(FogMode)));
    return hash;
}

void FogConstants::Fields(Record& record) {
    record("Fog", Fog);
    ColorField(record, "FogColor", FogColor);
    record("FogMode", FogMode);
    record("FogStartDistance", FogStartDistance);
    record("FogEndDistance", FogEndDistance);
    record("FogDensity", FogDensity);
}

// The key DirectionalLightIntencity is spelled as the data must spell it.
void LightConstants::Fields(Record& record) {
    ColorField(record, "AmbientLightColor", AmbientLightColor);
    VectorField(record, "DirectionalLightRotation", DirectionalLightRotation);
    ColorField(record, "DirectionalLightColor", DirectionalLightColor);
    record("DirectionalLightIntencity", DirectionalLightIntencity);
    record("Fog", Fog);
}

} // namespace vm

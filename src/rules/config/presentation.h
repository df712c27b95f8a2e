#pragma once

#include "base/math.h"
#include "rules/config/enums.h"

#include <functional>
#include <vector>

namespace vm {

class Record;

// These are read from JSON. A colour is "#RRGGBB[AA]" or {r, g, b, a}; a vector is [x, y, z] or {x, y, z}; rotations
// are in degrees.

/// The colours of cards, slots and flying texts.
struct UISettings {
    /// The colours of one rarity.
    struct RarityItem {
        TRarity Rarity = TRarity::Common;
        Color CardOutlineColor;
        Color CardNameColor;
        Color LibrarySlotHighlightingColor;
        Color ShopRewardsGlowColor;

        void Fields(Record& record);
    };
    /// The label of single-use or exile cards.
    struct SpellReusableItem {
        VOSpellReusable Reusable = VOSpellReusable::Single;
        vm::Color Color;
        std::string LangKey;

        void Fields(Record& record);
    };

    Color SpellCardHintTextSpritesColor;
    Color FlightTextBaseOutlineColor;
    Color FlightTextBleedingSpellHitColor;
    std::vector<RarityItem> m_RarityItems;
    std::vector<SpellReusableItem> m_SpellReusableItems;

    const RarityItem& GetRarityItem(TRarity rarity) const;
    const SpellReusableItem& GetSpellReusableItem(VOSpellReusable reusable) const;
    Color GetCardOutlineColor(TRarity rarity) const { return GetRarityItem(rarity).CardOutlineColor; }
    Color GetCardNameColor(TRarity rarity) const { return GetRarityItem(rarity).CardNameColor; }
    Color GetLibrarySlotHighlightingColor(TRarity rarity) const {
        return GetRarityItem(rarity).LibrarySlotHighlightingColor;
    }
    std::string GetCardColoredName(std::string_view s, TRarity rarity) const;
    void Fields(Record& record);
};

/// Where the camera stands in each section of the game.
struct CameraConstants {
    Vec3 CastleCameraRotation{0};
    Vec3 RegionCameraPosition{0};
    Vec3 RegionCameraRotation{0};
    Vec3 CombatCameraPosition{0};
    Vec3 CombatCameraRotation{0};
    /// Vertical, in degrees: for screens up to 16:9, and at 20:9.
    float CombatBaseScreenCameraFOV = 0;
    float CombatLongScreenCameraFOV = 0;
    Vec3 BarracksCameraPosition{0};
    Vec3 BarracksCameraRotation{0};

    float CombatCameraFOV(int screenWidth, int screenHeight) const;
    void Fields(Record& record);
};

/// The seconds that the combat screen's moves take. A delay is the stagger between the cards of one move.
struct GameplayConfig {
    /// Authored, but the moves do not wait on them.
    float EnemyUnitActionTimeout = 1;
    float HeroUnitActionTimeout = 1;
    float PlayerMoveDuration = 0.6f;
    float CameraMoveDuration = 0.7f;
    float InitDeckCardMoveDuration = 1;
    float InitDeckCardMoveDelay = 0.05f;
    float BoardToDeckAppearMoveDuration = 0.5f;
    float BoardToDeckIdleDuration = 2;
    float UpgradeCardMoveDuration = 0.5f;
    float HandToDiscardMoveDuration = 0.35f;
    float HandToDiscardMoveDelay = 0.2f;
    float DiscardToDeckMoveDuration = 0.5f;
    float DiscardToDeckMoveDelay = 0.1f;
    float HandToDeckMoveDuration = 0.5f;
    float HandToDeckMoveDelay = 0.1f;
    float ShuffleMoveDeckDuration = 0.25f;
    float ShuffleMoveCardDuration = 0.25f;
    float ShuffleMoveCardDelay = 0.05f;
    float DeckToHandMoveDuration = 0.5f;
    float DeckToHandMoveDelay = 0.05f;
    float BoardToHandMoveDuration = 0.5f;
    float BoardToHandMoveDelay = 0.05f;
    float BoardToHandAppearDuration = 0.25f;
    float UpdateHandPositionsDuration = 0.5f;
    float CardAppliedFadeDuration = 2;
    float DeleteCardMoveDuration = 0.5f;
    float DeleteCardDissolveDuration = 2;
    float SurpriseBoxContentAppearance = 2;

    void Fields(Record& record);
};

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

/// The fog of one lighting situation.
struct FogConstants {
    bool Fog = false;
    Color FogColor;
    vm::FogMode FogMode = vm::FogMode::Linear;
    float FogStartDistance = 0;
    float FogEndDistance = 0;
    float FogDensity = 0;

    /// Distances and density need only be nearly equal.
    bool operator==(const FogConstants& other) const;
    /// Agrees with ==: the nearly equal numbers are left out, since records that differ in them may be equal.
    std::size_t Hash() const;
    void Fields(Record& record);
};

/// The light of the castle, the barracks or one biome.
struct LightConstants {
    Color AmbientLightColor;
    Vec3 DirectionalLightRotation{0};
    Color DirectionalLightColor;
    float DirectionalLightIntencity = 0;
    FogConstants Fog;

    void Fields(Record& record);
};

} // namespace vm

template <>
struct std::hash<vm::FogConstants> {
    std::size_t operator()(const vm::FogConstants& fog) const { return fog.Hash(); }
};

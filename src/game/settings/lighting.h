#pragma once

#include "base/math.h"
#include "game/shell/game_env.h"
#include "rules/config/enums.h"

#include <optional>

namespace vm::game {

VM_ENUM(LightMode, Default, Barracks, Biome);

/// The engine's fog modes, named here so that this header leaves the renderer out.
enum class LightFogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

struct FogConstants {
    bool Fog = false;
    Color FogColor;
    LightFogMode FogMode = LightFogMode::Linear;
    float FogStartDistance = 15;
    float FogEndDistance = 40;
    float FogDensity = 0.03f;
};

/// One prepared look of the scene's sun, sky light and fog.
struct LightConstants {
    Color AmbientLightColor;
    /// Euler angles in degrees.
    Vec3 DirectionalLightRotation;
    Color DirectionalLightColor;
    float DirectionalLightIntencity = 1;
    FogConstants Fog;
};

/// Puts one of eight light sets on the scene: one for the castle and editor, one for the barracks, and one for each
/// biome of the region map and the fights. One exists at a time.
class LightManager {
public:
    LightManager();
    ~LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    static LightManager* Instance();
    /// Chooses the mode that the section is lit by; throws for a section that is not one of the six.
    static void SetGameSection(GameSectionId section, BoardMapBiome biome);
    void SetLightMode(LightMode mode, BoardMapBiome biome);

    LightMode Mode() const { return m_Mode; }
    BoardMapBiome Biome() const { return m_Biome; }
    /// The set that the mode and biome give; throws for values outside the enumerations.
    const LightConstants& Choose(LightMode mode, BoardMapBiome biome) const;

    LightConstants m_DefaultLight, m_BarracksLight, m_ForestLight, m_SnowLight, m_DesertLight, m_MorrowindLight,
        m_OutlandLight, m_JapanLight;

private:
    static void ApplyLight(const LightConstants& light);

    LightMode m_Mode = LightMode::Default;
    BoardMapBiome m_Biome = BoardMapBiome::Forest;
};

/// The finish of one look: bloom and colour grading, each of which the device quality may switch off.
struct PostProfile {
    struct Bloom {
        bool active = true;
        float threshold = 0.82f;
        float intensity = 0.7f;
    };
    struct ColorAdjustments {
        bool active = true;
        float exposure = 1;
        float contrast = 1.04f;
        float saturation = 1.06f;
        Color colorFilter;
        float vignette = 0.25f;
    };
    std::optional<Bloom> bloom;
    std::optional<ColorAdjustments> colorAdjustments;
};

/// The scene's one post-processing volume: the profile on it, and whether it is shown at all.
struct PostVolume {
    PostProfile* profile = nullptr;
    bool isShown = false;
};

/// Puts the section's and biome's profile on the volume, and keeps its bloom and colour grading switched as the device
/// quality wants. The two switches outlive the manager, so they may be set before it exists.
class PostProcessingManager {
public:
    PostProcessingManager();
    ~PostProcessingManager();
    PostProcessingManager(const PostProcessingManager&) = delete;
    PostProcessingManager& operator=(const PostProcessingManager&) = delete;

    static PostProcessingManager* Instance();
    /// Nothing happens when the pair is the one applied last.
    static void UpdateVolume(GameSectionId section, BoardMapBiome biome);
    static void ChangeBloom(bool value);
    static void ChangeColorAdjustments(bool value);
    static bool BloomEnabled();
    static bool ColorAdjustmentsEnabled();
    /// Forgets the switches, for a restart inside the process.
    static void ResetSwitches();

    const PostVolume& Volume() const { return m_Volume; }
    PostProfile& Choose(GameSectionId section, BoardMapBiome biome);

    PostProfile m_DefaultProfile, m_ForestProfile, m_SnowProfile, m_DesertProfile, m_MorrowindProfile, m_OutlandProfile,
        m_JapanProfile;

private:
    /// Puts the volume's state on the renderer's environment.
    void ApplyToEnvironment() const;

    PostVolume m_Volume;
    GameSectionId m_CurrentSection = GameSectionId::Custom;
    BoardMapBiome m_Biome = BoardMapBiome::Forest;
};

/// The device quality: 0 is low, 1 is high with bloom. Colour grading stays on at both.
void ApplyDeviceQuality(int quality);
Event<int>& DeviceQualityChanged();

} // namespace vm::game

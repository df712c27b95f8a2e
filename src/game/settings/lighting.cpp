/*
 * Turns a game section and biome into a light set and a post-processing profile, and copies both
 * into the current render environment. Each manager fills its table of looks in its constructor,
 * and the static entry points reach the one living instance through a pointer in this file. Lights
 * start from built-in values that records in the content may override, while profiles are built in
 * only. Bloom and colour grading also depend on two switches kept outside the manager, which are
 * put on each profile as it is chosen. Both managers must exist before a section is applied, but
 * the switches may be set earlier.
 */
#include "game/settings/lighting.h"

#include "base/error.h"
#include "engine/assets/catalogue.h"
#include "engine/models/model.h"
#include "engine/platform/app.h"
#include "engine/render/environment.h"

#include <charconv>

namespace vm::game {

namespace {

// Neither pointer owns its manager; constructors set them and destructors clear them.
LightManager* lightInstance = nullptr;
PostProcessingManager* postInstance = nullptr;
// Kept at file level so that the choice outlives a manager and is there for the next one.
bool bloomEnabled = true;
bool colorAdjustmentsEnabled = true;

LightConstants Light(std::uint32_t ambient, Vec3 rotation, std::uint32_t sun, float intensity, FogConstants fog) {
    return {Color::Rgb(ambient), rotation, Color::Rgb(sun), intensity, fog};
}

FogConstants LinearFog(std::uint32_t color, float start, float end) {
    // Linear fog is worked out from start and end; the density only fills the record, with the
    // same value as the default in FogConstants.
    return {true, Color::Rgb(color), LightFogMode::Linear, start, end, 0.03f};
}

PostProfile Profile(float contrast, float saturation, std::uint32_t filter, float vignette, float bloomIntensity) {
    // Both parts are present and active, and the bloom threshold and the exposure keep their
    // defaults from PostProfile.
    PostProfile profile;
    profile.bloom = PostProfile::Bloom{.intensity = bloomIntensity};
    profile.colorAdjustments = PostProfile::ColorAdjustments{
        .contrast = contrast, .saturation = saturation, .colorFilter = Color::Rgb(filter), .vignette = vignette};
    return profile;
}

float ParseNumber(std::string_view key, std::string_view text) {
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be the number: "1.5f" parses up to the f and is refused for the rest.
    // from_chars also takes no leading blank or plus sign, whatever the locale.
    if (error != std::errc() || end != text.data() + text.size())
        Fail("{}: '{}' is not a number", key, text);
    return value;
}

Color ParseColor(std::string_view key, std::string_view text) {
    const std::optional<Color> color = Color::TryParse(text);
    if (!color)
        Fail("{}: '{}' is not a colour", key, text);
    return *color;
}

// Reads three numbers with commas between them: "48,35,0" gives 48, then 35 from what is left,
// then 0. A blank after a comma is refused, because ParseNumber does not skip it.
Vec3 ParseAngles(std::string_view key, std::string_view text) {
    Vec3 angles{0};
    for (int axis = 0; axis < 3; ++axis) {
        const std::size_t comma = text.find(',');
        // Without a comma substr receives npos and takes all that is left, which is how the last
        // angle is read.
        angles[axis] = ParseNumber(key, text.substr(0, comma));
        if (comma == std::string_view::npos) {
            // Running out of commas is right only on the third angle; "48,35" stops here on the
            // second.
            if (axis != 2)
                Fail("{}: '{}' needs three angles", key, text);
            break;
        }
        text.remove_prefix(comma + 1);
    }
    return angles;
}

/// Takes the light record of the art under that key, where the content has one; what it leaves out stays.
void ReadLight(std::string_view key, LightConstants& light) {
    if (!Catalogue::Exists<Prefab>(key))
        return;
    const auto& values = Catalogue::GetModel(key)->properties;
    // Writes the field only when the record has that name, so a partial record changes just what
    // it lists.
    const auto read = [&](std::string_view name, auto parse, auto& field) {
        if (const auto found = values.find(name); found != values.end())
            field = parse(key, found->second);
    };
    read("ambient", ParseColor, light.AmbientLightColor);
    read("sun", ParseColor, light.DirectionalLightColor);
    read("angles", ParseAngles, light.DirectionalLightRotation);
    read("intensity", ParseNumber, light.DirectionalLightIntencity);
    // The "fog" entry does two jobs: its presence turns linear fog on and its value is the colour.
    // The distances are read only along with it, and a record without it leaves the built-in fog
    // as it was.
    if (values.contains("fog")) {
        light.Fog.Fog = true;
        light.Fog.FogMode = LightFogMode::Linear;
        read("fog", ParseColor, light.Fog.FogColor);
        read("fogStart", ParseNumber, light.Fog.FogStartDistance);
        read("fogEnd", ParseNumber, light.Fog.FogEndDistance);
    }
}

void CheckSection(GameSectionId section) {
    // The bounds rest on the sections being numbered from 0 with BoardEditor last; a section added
    // after it would be refused until this changes.
    if (static_cast<int>(section) < 0 || static_cast<int>(section) > static_cast<int>(GameSectionId::BoardEditor))
        Fail("Specified argument was out of the range of valid values. (Parameter 'section', value {})",
             static_cast<int>(section));
}

// Marked as not returning so that the functions that end in it need no value after their switch.
[[noreturn]] void BadBiome(BoardMapBiome biome) {
    Fail("Specified argument was out of the range of valid values. (Parameter 'biome', value {})",
         static_cast<int>(biome));
}

} // namespace

LightManager::LightManager() {
    // Checked before the pointer is set, so a refused second manager leaves the first in place.
    // The destructor does not run for an object whose constructor failed, which is why it can
    // clear the pointer without a test.
    if (lightInstance)
        Fail("LightManager already exists");
    lightInstance = this;
    // Each biome has its own sky: green woods, cold ice, red dust, ashen fungus, violet void, pale blossom.
    m_DefaultLight = Light(0x9c9cb8, {48, 35, 0}, 0xffe9c4, 1, {});
    m_BarracksLight = Light(0x8a7a70, {55, -30, 0}, 0xffc98a, 0.9f, {});
    m_ForestLight = Light(0x8fa88a, {50, 30, 0}, 0xfff0c8, 1, LinearFog(0x2f4a3a, 18, 45));
    m_SnowLight = Light(0xa8bcd8, {40, 60, 0}, 0xe8f2ff, 1.1f, LinearFog(0x9fb4cc, 16, 42));
    m_DesertLight = Light(0xb89878, {60, 20, 0}, 0xffd49a, 1.15f, LinearFog(0x7a4a30, 20, 50));
    m_MorrowindLight = Light(0x8a8070, {35, -40, 0}, 0xf0d8b0, 0.9f, LinearFog(0x4a4438, 14, 40));
    m_OutlandLight = Light(0x8a70b0, {45, 80, 0}, 0xd8b8ff, 0.95f, LinearFog(0x2a1a48, 15, 42));
    m_JapanLight = Light(0xb0a0b0, {42, 10, 0}, 0xffe0e8, 1, LinearFog(0x6a4a5a, 18, 48));
    // The art's light records, which are tuned beside the scenery they light, take the place of the values above.
    ReadLight("Lighting/Default", m_DefaultLight);
    ReadLight("Lighting/Barracks", m_BarracksLight);
    ReadLight("Lighting/Forest", m_ForestLight);
    // The keys follow the biome names and the fields follow the look, so Icecrown fills the snow
    // light and, below, Badlands the desert one.
    ReadLight("Lighting/Icecrown", m_SnowLight);
    ReadLight("Lighting/Badlands", m_DesertLight);
    ReadLight("Lighting/Morrowind", m_MorrowindLight);
    ReadLight("Lighting/Outland", m_OutlandLight);
    ReadLight("Lighting/Japan", m_JapanLight);
}

LightManager::~LightManager() {
    lightInstance = nullptr;
}

LightManager* LightManager::Instance() {
    return lightInstance;
}

void LightManager::SetGameSection(GameSectionId section, BoardMapBiome biome) {
    CheckSection(section);
    LightMode mode = LightMode::Default;
    // Only the region map and the fights are lit by biome. Sections not named here, such as the
    // board editor, keep the default mode.
    switch (section) {
    case GameSectionId::Region:
    case GameSectionId::BoardCombat:
        mode = LightMode::Biome;
        break;
    case GameSectionId::Barracks:
        mode = LightMode::Barracks;
        break;
    default:
        break;
    }
    if (!lightInstance)
        Fail("LightManager is missing");
    lightInstance->SetLightMode(mode, biome);
}

void LightManager::SetLightMode(LightMode mode, BoardMapBiome biome) {
    // Chosen first, so that a bad value changes nothing.
    const LightConstants& light = Choose(mode, biome);
    m_Mode = mode;
    m_Biome = biome;
    ApplyLight(light);
}

// The biome is looked at only in Biome mode; in the other two modes it has no effect on the
// result. The reference points into this manager, so it lasts no longer than the manager does.
const LightConstants& LightManager::Choose(LightMode mode, BoardMapBiome biome) const {
    switch (mode) {
    case LightMode::Default:
        return m_DefaultLight;
    case LightMode::Barracks:
        return m_BarracksLight;
    case LightMode::Biome:
        switch (biome) {
        case BoardMapBiome::Forest:
            return m_ForestLight;
        case BoardMapBiome::Icecrown:
            return m_SnowLight;
        case BoardMapBiome::Badlands:
            return m_DesertLight;
        case BoardMapBiome::Morrowind:
            return m_MorrowindLight;
        case BoardMapBiome::Outland:
            return m_OutlandLight;
        case BoardMapBiome::Japan:
            return m_JapanLight;
        }
        BadBiome(biome);
    }
    Fail("Specified argument was out of the range of valid values. (Parameter 'mode', value {})",
         static_cast<int>(mode));
}

// Writes every light and fog value each time, so nothing of the previous look stays behind, even
// when the new one has no fog.
void LightManager::ApplyLight(const LightConstants& light) {
    Environment& environment = Environment::Current();
    environment.ambient = light.AmbientLightColor;
    environment.lightRotation = light.DirectionalLightRotation;
    environment.lightColor = light.DirectionalLightColor;
    environment.lightIntensity = light.DirectionalLightIntencity;
    environment.hasFog = light.Fog.Fog;
    environment.fogColor = light.Fog.FogColor;
    // The header has its own fog enumeration to stay free of the renderer, so the modes are
    // matched by name here and not by number.
    switch (light.Fog.FogMode) {
    case LightFogMode::Exponential:
        environment.fogMode = FogMode::Exponential;
        break;
    case LightFogMode::ExponentialSquared:
        environment.fogMode = FogMode::ExponentialSquared;
        break;
    default:
        environment.fogMode = FogMode::Linear;
        break;
    }
    environment.fogStart = light.Fog.FogStartDistance;
    environment.fogEnd = light.Fog.FogEndDistance;
    environment.fogDensity = light.Fog.FogDensity;
}

PostProcessingManager::PostProcessingManager() {
    if (postInstance)
        Fail("PostProcessingManager already exists");
    postInstance = this;
    m_DefaultProfile = Profile(1.04f, 1.06f, 0xffffff, 0.25f, 0.7f);
    m_ForestProfile = Profile(1.06f, 1.12f, 0xf4ffe8, 0.28f, 0.6f);
    m_SnowProfile = Profile(1.02f, 0.92f, 0xe8f4ff, 0.22f, 0.9f);
    m_DesertProfile = Profile(1.08f, 1.1f, 0xfff0dc, 0.3f, 0.65f);
    m_MorrowindProfile = Profile(1.1f, 0.85f, 0xf8f0e0, 0.35f, 0.5f);
    m_OutlandProfile = Profile(1.08f, 1.15f, 0xf0e4ff, 0.34f, 0.85f);
    m_JapanProfile = Profile(1.02f, 1.04f, 0xfff0f4, 0.24f, 0.75f);
    // Hidden until the first section puts its profile on.
    m_Volume.isShown = false;
    // With the volume hidden this turns both effects off in the environment, clearing what an
    // earlier manager may have left on.
    ApplyToEnvironment();
}

PostProcessingManager::~PostProcessingManager() {
    postInstance = nullptr;
}

PostProcessingManager* PostProcessingManager::Instance() {
    return postInstance;
}

// Returns a profile that can be changed, because the volume keeps its address and the switches
// write their active flags into it.
PostProfile& PostProcessingManager::Choose(GameSectionId section, BoardMapBiome biome) {
    CheckSection(section);
    if (section != GameSectionId::Region && section != GameSectionId::BoardCombat)
        return m_DefaultProfile;
    switch (biome) {
    case BoardMapBiome::Forest:
        return m_ForestProfile;
    case BoardMapBiome::Icecrown:
        return m_SnowProfile;
    case BoardMapBiome::Badlands:
        return m_DesertProfile;
    case BoardMapBiome::Morrowind:
        return m_MorrowindProfile;
    case BoardMapBiome::Outland:
        return m_OutlandProfile;
    case BoardMapBiome::Japan:
        return m_JapanProfile;
    }
    BadBiome(biome);
}

void PostProcessingManager::UpdateVolume(GameSectionId section, BoardMapBiome biome) {
    if (!postInstance)
        Fail("PostProcessingManager is missing");
    PostProcessingManager& manager = *postInstance;
    // The members start as Custom and Forest, so a first call with any other pair goes through.
    if (section == manager.m_CurrentSection && biome == manager.m_Biome)
        return;
    // Choose fails on a bad section or biome before anything is assigned, so the old profile and
    // the remembered pair stay.
    manager.m_Volume.profile = &manager.Choose(section, biome);
    // The active flags belong to single profiles, so the new one may hold an old choice. If bloom
    // was switched off in the forest, only the forest profile was told; without this, moving to
    // Icecrown would bring bloom back.
    ChangeBloom(bloomEnabled);
    ChangeColorAdjustments(colorAdjustmentsEnabled);
    manager.m_Volume.isShown = manager.m_Volume.profile != nullptr;
    manager.m_CurrentSection = section;
    manager.m_Biome = biome;
    // The calls above also apply the volume, but on the first section it was still hidden then, so
    // the result has to be applied once more.
    manager.ApplyToEnvironment();
}

void PostProcessingManager::ChangeBloom(bool value) {
    // Stored before the early return, so a choice made with no manager or no profile is picked up
    // by the next UpdateVolume.
    bloomEnabled = value;
    if (!postInstance || !postInstance->m_Volume.profile)
        return;
    PostProfile* profile = postInstance->m_Volume.profile;
    if (profile->bloom)
        profile->bloom->active = value;
    postInstance->ApplyToEnvironment();
}

void PostProcessingManager::ChangeColorAdjustments(bool value) {
    colorAdjustmentsEnabled = value;
    if (!postInstance || !postInstance->m_Volume.profile)
        return;
    PostProfile* profile = postInstance->m_Volume.profile;
    if (profile->colorAdjustments)
        profile->colorAdjustments->active = value;
    postInstance->ApplyToEnvironment();
}

bool PostProcessingManager::BloomEnabled() {
    return bloomEnabled;
}

bool PostProcessingManager::ColorAdjustmentsEnabled() {
    return colorAdjustmentsEnabled;
}

// Only the two variables change; the profile on the volume keeps its flags until a switch or a new
// section is applied.
void PostProcessingManager::ResetSwitches() {
    bloomEnabled = true;
    colorAdjustmentsEnabled = true;
}

void PostProcessingManager::ApplyToEnvironment() const {
    Environment& environment = Environment::Current();
    // A hidden volume counts as having no profile, which turns both effects off below.
    const PostProfile* profile = m_Volume.isShown ? m_Volume.profile : nullptr;
    const bool hasBloom = profile && profile->bloom && profile->bloom->active;
    environment.hasBloom = hasBloom;
    // When bloom is off its old numbers stay in the environment, and hasBloom alone tells that
    // they do not count.
    if (hasBloom) {
        environment.bloomThreshold = profile->bloom->threshold;
        environment.bloomIntensity = profile->bloom->intensity;
    }
    // Exposure and vignette come under this switch too, since they are copied only with the
    // grading.
    const bool hasGrading = profile && profile->colorAdjustments && profile->colorAdjustments->active;
    environment.hasColorAdjustments = hasGrading;
    if (hasGrading) {
        const PostProfile::ColorAdjustments& grading = *profile->colorAdjustments;
        environment.exposure = grading.exposure;
        environment.contrast = grading.contrast;
        environment.saturation = grading.saturation;
        environment.colorFilter = grading.colorFilter;
        environment.vignette = grading.vignette;
    }
}

Event<int>& DeviceQualityChanged() {
    static Event<int> event;
    return event;
}

void ApplyDeviceQuality(int quality) {
    App::SetQualityLevel(quality);
    // Only exactly 1 gives bloom; 0 and any other number switch it off.
    PostProcessingManager::ChangeBloom(quality == 1);
    PostProcessingManager::ChangeColorAdjustments(true);
    // Raised last, so listeners find the quality level and both switches already changed.
    DeviceQualityChanged()(quality);
}

} // namespace vm::game

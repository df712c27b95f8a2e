/*
 * Holds the arithmetic and texts behind the loading screen, the camera and the safe-area
 * components. The functions keep no state and work only from their arguments, so the callers read
 * the screen and place the nodes.
 */
#include "game/shell/screen_fit.h"

#include "base/error.h"

namespace vm::game {
namespace {

constexpr double Megabyte = 1048576;

// Cuts rather than rounds: 0.999 shows as 99.
int Percent(float progress) {
    return static_cast<int>(progress * 100);
}

} // namespace

StepDisplay ShowStep(PreloaderStepType type, const std::string& label, float progress, const DownloadStatus& download) {
    switch (type) {
    case PreloaderStepType::Empty:
        return {label, 1};
    case PreloaderStepType::Handle:
        if (download.totalBytes == 0)
            return {label + ":\n\u00A0", 1};
        return {fmt::format("{}:\n{}MB/{}MB ({}%)", label,
                            static_cast<std::int64_t>(download.downloadedBytes / Megabyte),
                            static_cast<std::int64_t>(download.totalBytes / Megabyte), Percent(download.percent)),
                download.percent};
    case PreloaderStepType::Operation:
    case PreloaderStepType::Percent:
        return {fmt::format("{}:\n{}%", label, Percent(progress)), progress};
    }
    Fail("Incorrect Step Type");
}

// An aspect of 0.75 gives 60 - 50 * 0.1875 = 50.625, and 0.45 gives 64.5.
float FieldOfViewForAspect(float aspect) {
    constexpr float Phone = 0.5625f;
    if (aspect > Phone)
        return 60 - 50 * (aspect - Phone);
    if (aspect < 0.5f)
        return 60 + 40 * (Phone - aspect);
    return 60;
}

Anchors SafeAreaAnchors(Rect safeArea, Vec2 screen) {
    return {safeArea.min / screen, safeArea.max / screen};
}

Anchors SafeAreaPinOffsets(Rect safeArea, Vec2 screen, float canvasScale) {
    // A canvas that is not laid out yet has no scale: leave the panel where it is.
    if (canvasScale <= 0)
        return {};
    const float k = 1 / canvasScale;
    // With a scale of 2, a safe area ending 100 pixels below the screen's top gives a top offset
    // of -50.
    return {safeArea.min * k, -(screen - safeArea.max) * k};
}

// For a top line at 1000, height 100 and pivot 0.5, the pivot lands at 950; a factor of 0.2 lifts
// it to 970.
float PinnedPanelY(bool top, float lineY, float height, float pivotY, float offsetFactor) {
    const float sign = top ? 1.f : -1.f;
    const float share = top ? 1 - pivotY : pivotY;
    return lineY - sign * height * share + sign * height * offsetFactor;
}

} // namespace vm::game

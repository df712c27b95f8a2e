// Draws the sprites and models of the catalogue side by side into one picture, to look over art without the game.

#include "base/paths.h"
#include "engine/assets/catalogue.h"
#include "engine/models/model.h"
#include "engine/models/portrait.h"

#include <CLI/CLI.hpp>

#include <cstdio>

namespace {

using vm::Bitmap;
using vm::Vec2i;

struct Options {
    // Stands when no key is given, and selects the whole catalogue.
    std::vector<std::string> patterns{"*"};
    std::string output = "sheet.png";
    // Empty means the shipped content folder.
    std::string dataFolder;
    int cell = 160;
    int columns = 8;
    /// Transparent cells edge to edge, as for an icon file.
    bool clear = false;
    /// How models turn and tilt towards the viewer.
    float yaw = vm::PortraitView{}.yawDegrees;
    float pitch = vm::PortraitView{}.pitchDegrees;
    /// Prints each model's triangles beside its key.
    bool countsTriangles = false;
};

/// Lays the picture over the sheet's cell, both with premultiplied alpha.
void Stamp(Bitmap& sheet, const Bitmap& picture, Vec2i corner) {
    // Nothing is clipped here: the caller must place the picture wholly inside the sheet.
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* in = picture.At(x, y);
            std::uint8_t* out = sheet.At(corner.x + x, corner.y + y);
            // Colour and alpha use the same formula. A value of 100 with alpha 128 over 46 gives
            // 100 + 46 * 127 / 255 = 122. As premultiplied colour is at most its alpha, the sum
            // can't pass 255.
            for (int c = 0; c < 4; ++c)
                out[c] = static_cast<std::uint8_t>(in[c] + out[c] * (255 - in[3]) / 255);
        }
    }
}

/// A dark tile with a lighter square in the middle, so that both pale and dark art show.
void PaintBackground(Bitmap& sheet, Vec2i corner, int size) {
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Squares of 16 pixels alternate: pixel (20, 5) gives 1 + 0, odd, so shade 38, while
            // (20, 20) gives 46. The brighter top row and left column mark where one cell ends and
            // the next begins.
            const bool isChecked = ((x / 16) + (y / 16)) % 2 == 0;
            const bool isEdge = x == 0 || y == 0;
            const std::uint8_t shade = isEdge ? 90 : isChecked ? 46 : 38;
            std::uint8_t* pixel = sheet.At(corner.x + x, corner.y + y);
            pixel[0] = shade;
            // Shades lie between 38 and 90, so neither this nor the blue below leaves the range of
            // a byte.
            pixel[1] = static_cast<std::uint8_t>(shade - 6);
            pixel[2] = static_cast<std::uint8_t>(shade + 24);
            pixel[3] = 255;
        }
    }
}

/// The picture of one asset that fits a square of that many pixels.
Bitmap Draw(const vm::AssetLocation& asset, int pixels, const Options& options) {
    if (asset.Is<vm::Sprite>()) {
        const auto sprite = vm::Catalogue::Get<vm::Sprite>(asset.id);
        const vm::Vec2 size = sprite->Size();
        // The longer side fills the square and the proportions stay: 320 by 80 in 160 pixels
        // becomes 160 by 40.
        const float scale = static_cast<float>(pixels) / std::max(size.x, size.y);
        // At least one pixel a side, or a very thin sprite would round down to nothing: 1024 by 4
        // in 160 pixels would be 160 by 0.
        return sprite->Rasterise(glm::max(Vec2i(size * scale), Vec2i(1)));
    }
    // Whatever isn't a sprite is taken for a model, which holds because Select lets only sprites
    // and prefabs through.
    const auto model = vm::Catalogue::GetModel(asset.id);
    const float half = static_cast<float>(pixels) / 2;
    const vm::PortraitView view{.yawDegrees = options.yaw, .pitchDegrees = options.pitch};
    return vm::PaintPortrait(*model, view, {pixels, pixels}, {half, half}, static_cast<float>(pixels) * 0.8f);
}

// Keeps the order of the patterns. An asset that matches several of them appears once, at its
// first match.
std::vector<vm::AssetLocation> Select(const Options& options) {
    std::vector<vm::AssetLocation> chosen;
    for (const std::string& pattern : options.patterns)
        for (vm::AssetLocation& asset : vm::Catalogue::Matching(pattern))
            if ((asset.Is<vm::Sprite>() || asset.Is<vm::Prefab>()) &&
                std::ranges::find(chosen, asset.id, &vm::AssetLocation::id) == chosen.end())
                chosen.push_back(std::move(asset));
    return chosen;
}

// Returns 0 only if every chosen asset was drawn, and 1 if none matched or some failed.
int Run(const Options& options) {
    // Must come before Select and Draw, which both look things up in the catalogue.
    vm::Catalogue::Open(options.dataFolder.empty() ? vm::Paths::Content() : vm::Path(options.dataFolder));
    const std::vector<vm::AssetLocation> assets = Select(options);
    if (assets.empty()) {
        fmt::print(stderr, "No sprite or model matches.\n");
        return 1;
    }
    // Fewer assets than columns make a narrower sheet. The check for an empty list above keeps
    // this from being zero, which the next line divides by.
    const int columns = std::min(options.columns, static_cast<int>(assets.size()));
    // Rounds up: 10 assets in 8 columns need 17 / 8 = 2 rows.
    const int rows = (static_cast<int>(assets.size()) + columns - 1) / columns;
    Bitmap sheet(columns * options.cell, rows * options.cell);
    // Tiles the unused cells of the last row as well.
    for (int i = 0; i < columns * rows && !options.clear; ++i)
        PaintBackground(sheet, Vec2i(i % columns, i / columns) * options.cell, options.cell);
    int faults = 0;
    for (int i = 0; i < static_cast<int>(assets.size()); ++i) {
        const vm::AssetLocation& asset = assets[static_cast<std::size_t>(i)];
        const Vec2i corner = Vec2i(i % columns, i / columns) * options.cell;
        // A failure costs only its own cell; the others are still drawn and the sheet is still
        // written.
        try {
            // A cell of 160 has a margin of 13 and a picture of 134 pixels; the smallest cell, 32,
            // still leaves 28.
            const int inset = options.clear ? 0 : options.cell / 12;
            const Bitmap picture = Draw(asset, options.cell - 2 * inset, options);
            // Centres the picture, whose shorter side may be well below the cell's: 134 by 40 in a
            // cell of 160 starts at (13, 60).
            Stamp(sheet, picture,
                  corner + Vec2i((options.cell - picture.width) / 2, (options.cell - picture.height) / 2));
            if (options.countsTriangles && asset.Is<vm::Prefab>())
                fmt::print("{},{} {} {} triangles\n", i % columns, i / columns, asset.id,
                           vm::Catalogue::GetModel(asset.id)->TriangleCount());
            else
                fmt::print("{},{} {}\n", i % columns, i / columns, asset.id);
        } catch (const std::exception& error) {
            fmt::print(stderr, "{}: {}\n", asset.id, error.what());
            ++faults;
        }
    }
    sheet.SavePng(options.output);
    fmt::print("Wrote {} pictures to {}\n", assets.size() - static_cast<std::size_t>(faults), options.output);
    return faults == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App parser("Draws sprites and models of the catalogue side by side into a PNG file");
    parser.set_version_flag("--version", "vellmoor-sheet " + vm::BuildVersion());
    parser.add_option("patterns", options.patterns, "Keys to draw, where * stands for any text")->type_name("KEY");
    parser.add_option("-o,--out", options.output, "The PNG file to write")->capture_default_str();
    parser.add_option("--data-dir", options.dataFolder, "The content folder; the shipped one unless given");
    parser.add_option("--cell", options.cell, "Pixels a side for each picture")
        ->check(CLI::Range(32, 1024))
        ->capture_default_str();
    // The lower limit of 1 also matters to Run, which divides by the number of columns.
    parser.add_option("--columns", options.columns, "Pictures a row")->check(CLI::Range(1, 64))->capture_default_str();
    parser.add_flag("--clear", options.clear, "Leave the cells transparent, with no margin");
    parser.add_option("--yaw", options.yaw, "Degrees a model turns away from facing the viewer")->capture_default_str();
    parser.add_option("--pitch", options.pitch, "Degrees the viewer looks down on a model")->capture_default_str();
    parser.add_flag("--triangles", options.countsTriangles, "Print each model's triangles beside its key");
    CLI11_PARSE(parser, argc, argv);
    // Catches what Run doesn't handle for a single asset, such as an error while the catalogue
    // opens or the PNG is saved.
    try {
        return Run(options);
    } catch (const std::exception& error) {
        fmt::print(stderr, "{}\n", error.what());
        return 1;
    }
}

/*
 * Turns one emit statement into an Emitter, which ParticleSystem then runs. Each property is
 * looked up by its word, with a fallback for when the statement leaves it out. Some fallbacks and
 * units depend on values read earlier, so the order of the reads matters.
 */
#include "engine/particles/emitter.h"

#include "engine/assets/catalogue.h"
#include "engine/assets/recipe.h"

namespace vm {
namespace {

// The numbers after the word are radii, except for a box, which gives full sides: 2 4 6 is stored
// as 1 2 3, because places in a box are drawn from -1 to 1. With no shape word the extent stays
// zero and everything starts at one point.
void ReadShape(const Statement& statement, Emitter& emitter) {
    using enum Emitter::Shape;
    for (const auto& [name, shape] :
         {std::pair{"sphere", Sphere}, {"shell", Shell}, {"disc", Disc}, {"ring", Ring}, {"box", Box}}) {
        if (statement.Find(name)) {
            emitter.shape = shape;
            emitter.extent = statement.Vector(name, {}) * (shape == Box ? 0.5f : 1.f);
        }
    }
}

} // namespace

Emitter ReadEmitter(const Statement& statement) {
    Emitter emitter;
    const std::string& name = statement.Argument(0);
    emitter.sprite = Catalogue::Find<Sprite>(name.find('/') == std::string::npos ? "Particles/" + name : name);
    if (!emitter.sprite)
        statement.Reject(fmt::format("there is no particle sprite '{}'", name));
    if (statement.arguments.size() > 1)
        emitter.colors = statement.ToColors(statement.Argument(1));
    emitter.isAdditive = statement.Flag("add", true);
    emitter.isFlat = statement.Flag("flat");
    emitter.isLocal = statement.Flag("local");
    emitter.isTinted = statement.Flag("tint", true);

    emitter.rate = Clamp(statement.Number("rate", 0), 0.f, 2000.f);
    // Read after the rate: an emitter with neither word gives off one particle, one with a rate
    // adds no burst.
    emitter.burst = statement.Count("count", emitter.rate > 0 ? 0 : 1, 0, 2000);
    emitter.delay = statement.Number("delay", 0);
    emitter.duration = statement.Number("time", 0);

    ReadShape(statement, emitter);
    emitter.offset = statement.Vector("at", Vec3(0));
    emitter.direction = statement.Vector("dir", Vec3(0));
    emitter.spreadDegrees = statement.Number("spread", 0);
    emitter.speed = statement.Range("speed", Vec2(0));
    // The floor keeps lifetimes above zero, as age is later divided by them.
    emitter.life = glm::max(statement.Range("life", {0.5f, 0.8f}), 0.01f);
    emitter.angle = statement.Range("angle", {0, 360});
    emitter.spin = statement.Range("spin", Vec2(0));
    emitter.gravity = statement.Number("gravity", 0);
    emitter.drag = statement.Number("drag", 0);
    emitter.orbit = statement.Number("orbit", 0);

    emitter.sizes = statement.ToNumbers(statement.Text("size", "0.2"));
    // A lone particle keeps its exact size by default.
    emitter.sizeSpread = statement.Number("vary", emitter.burst == 1 ? 0 : 0.3f);
    emitter.aspect = statement.Number("aspect", 1);
    emitter.stretch = statement.Number("stretch", 0);
    emitter.fade = statement.Pair("fade", {0.1f, 0.45f});
    return emitter;
}

} // namespace vm

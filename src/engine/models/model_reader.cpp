/*
 * Reads a recipe into a tree of nodes with meshes, emitters, clips and properties. Each line is
 * first tried as a setting, which acts on the current node; other lines are multiplied into
 * placements and read once for each copy. A group hands its transform down, a node takes it as its
 * pose, and a shape or decal is given it to build into a mesh. The random numbers are seeded from
 * the recipe's first argument, so the same recipe gives the same model. The links between clips
 * are checked only after all lines are read.
 */
#include "engine/models/model.h"

#include "base/random.h"
#include "base/text.h"
#include "engine/assets/catalogue.h"
#include "engine/assets/recipe.h"
#include "engine/models/shapes.h"
#include "engine/scene/rotation.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <span>

namespace vm {
namespace {

constexpr int MostCopies = 512;
// Counts lines as they are read, not as they are written: a group of 3 lines with 10 copies counts
// 30. The limit on copies holds for one statement, so this one is needed to bound nested groups.
constexpr int MostStatements = 50'000;

Mat4 Translation(Vec3 offset) {
    return glm::translate(Mat4(1), offset);
}

Mat4 Scaling(Vec3 factors) {
    return glm::scale(Mat4(1), factors);
}

Mat4 Rotation(Vec3 degrees) {
    return glm::mat4_cast(FromEuler(degrees));
}

// "ArmRight" becomes "ArmLeft" and the reverse. A name with neither word comes back unchanged.
std::string OtherSide(const std::string& name) {
    return ContainsText(name, "Right") ? ReplaceAll(name, "Right", "Left") : ReplaceAll(name, "Left", "Right");
}

/// Where a statement's result goes.
struct Placement {
    // Relative to the node being read, not to the whole model.
    Mat4 transform{1};
    /// Within a mirrored copy "Right" and "Left" change places in names.
    bool isMirrored = false;
};

/// One placement for each copy that `row`, `scatter`, `ring` and `mirror` ask for.
std::vector<Placement> Copies(const Statement& statement, const Placement& outer, Random& random) {
    const Mat4 at = Translation(statement.Vector("at", Vec3(0)));
    const Mat4 pose = Rotation(statement.Vector("rot", Vec3(0))) * Scaling(statement.Vector("scale", Vec3(1)));
    const int ring = statement.Count("ring", 1, 1, MostCopies);
    // Row and scatter multiply each other, and a 0 in either leaves no copies. The ring starts
    // from 1 because it is a divisor below.
    const int count = statement.Count("row", 1, 0, MostCopies) * statement.Count("scatter", 1, 0, MostCopies);
    const Vec3 step = statement.Vector("step", Vec3(0));
    // Halved because the offsets run both ways from the centre: an area of 4 by 2 gives x from -2
    // to 2 and z from -1 to 1.
    const Vec2 area = statement.Pair("area", Vec2(0)) * 0.5f;
    const float variety = statement.Number("vary", statement.Find("scatter") ? 0.25f : 0);
    const bool isMirrored = statement.Flag("mirror");
    // Three counts of 512 multiply to 134,217,728, which still fits an int, so the product can be
    // tested after the fact. Mirrored twins come on top of this limit.
    if (ring * count > MostCopies)
        statement.Reject("too many copies");
    std::vector<Placement> copies;
    for (int i = 0; i < ring * count; ++i) {
        // The rightmost matrix acts first: the offset, then the step along the row, then the turn
        // about the ring. With a ring of 4 and a row of 2, copy 5 has 5 % 4 = 1 and 5 / 4 = 1, so
        // it is moved one step and turned 90 degrees.
        Mat4 local = Rotation({0, 360.f * static_cast<float>(i % ring) / static_cast<float>(ring), 0}) *
                     Translation(step * static_cast<float>(i / ring)) * at;
        // A `vary` alone also turns each copy at random about the vertical, not only resizes it.
        // With a variety of 0.25 the sizes run from 0.75 to 1.25.
        if (statement.Find("scatter") || variety > 0) {
            // Braces fix the order of evaluation, so x is drawn before z with any compiler and the
            // model stays repeatable.
            local *= Translation(Vec3{random.Range(-area.x, area.x), 0, random.Range(-area.y, area.y)});
            local *= Rotation({0, random.Range(0, 360), 0});
            local *= Scaling(Vec3(1 + random.Range(-variety, variety)));
        }
        copies.push_back({outer.transform * local * pose, outer.isMirrored});
        // The flip stands to the left of the copy's own placement, so the position is mirrored
        // too: a copy at x = 2 gets a twin at x = -2, with the same random values. A mirror within
        // a mirror gives the names their first side back.
        if (isMirrored)
            copies.push_back({outer.transform * Scaling({-1, 1, 1}) * local * pose, !outer.isMirrored});
    }
    return copies;
}

/// Gives the node the transform. A mirroring cannot be a node's, so it is returned, for the node's contents.
Mat4 SetPose(ModelNode& node, Mat4 transform) {
    // A negative determinant means a reflection, which a rotation and positive scales cannot
    // express. Flipping the x axis removes it and leaves the position alone. The flip is its own
    // inverse, so the node's pose times the returned matrix gives the transform that came in.
    const Mat4 rest = Scaling({glm::determinant(transform) < 0 ? -1 : 1, 1, 1});
    transform *= rest;
    glm::mat3 axes(transform);
    node.position = Vec3(transform[3]);
    for (int axis = 0; axis < 3; ++axis) {
        node.scale[axis] = glm::length(axes[axis]);
        // An axis scaled to zero has no direction left, so it borrows the identity's and avoids a
        // division by zero.
        axes[axis] = node.scale[axis] > 0 ? axes[axis] / node.scale[axis] : glm::mat3(1)[axis];
    }
    node.rotation = glm::normalize(glm::quat_cast(axes));
    return rest;
}

std::optional<Channel> ChannelNamed(std::string_view word) {
    using enum Channel;
    for (const auto& [name, channel] :
         {std::pair{"move", Move}, {"turn", Turn}, {"size", Scale}, {"fade", Fade}, {"show", Show}})
        if (word == name)
            return channel;
    return std::nullopt;
}

/// Keys are "time|value", or bare values spread evenly. A looping clip comes back to its first.
AnimationTrack ReadTrack(const Statement& statement, Channel channel, bool loops) {
    AnimationTrack track{
        statement.Argument(0) == "." ? "" : statement.Argument(0), channel, {}, !statement.Flag("linear")};
    statement.Argument(1);
    const auto values = std::span(statement.arguments).subspan(1);
    const bool closes = loops && track.isSmooth;
    for (const std::string& text : values) {
        const std::vector<std::string> parts = Split(text, '|');
        // Without a closing key, three bare values fall at 0, 0.5 and 1. With one they fall at 0,
        // 1/3 and 2/3, which leaves 1 for the return to the first. The lower bound of 1 keeps a
        // single value from dividing by zero.
        const float even =
            static_cast<float>(track.keys.size()) / std::max(1.f, static_cast<float>(values.size() - !closes));
        track.keys.push_back(
            {parts.size() > 1 ? statement.ToNumber(parts[0]) : even, statement.ToVector(parts.back())});
    }
    // Equal times pass, so a track may jump from one value to another at one moment.
    if (!std::ranges::is_sorted(track.keys, {}, &AnimationTrack::Key::time))
        statement.Reject("the keys are not in the order of their times");
    // A track that starts late begins from the channel's rest value. This comes before the closing
    // key is added, so a smooth loop then returns to the rest value too.
    if (track.keys.front().time > 0)
        track.keys.insert(track.keys.begin(), {0, AnimationTrack::RestValue(channel)});
    if (closes && track.keys.back().time < 1)
        track.keys.push_back({1, track.keys.front().value});
    return track;
}

AnimationTrack Mirrored(AnimationTrack track) {
    track.node = OtherSide(track.node);
    // A reflection in x turns round movement along x and turning about y and z: a turn of (10, 20,
    // 30) becomes (10, -20, -30). Size, fade and show have no side and stay as they are.
    const Vec3 signs = track.channel == Channel::Move   ? Vec3(-1, 1, 1)
                       : track.channel == Channel::Turn ? Vec3(1, -1, -1)
                                                        : Vec3(1);
    for (AnimationTrack::Key& key : track.keys)
        key.value *= signs;
    return track;
}

void ReadClipLine(const Statement& line, AnimationClip& clip) {
    if (line.word == "event") {
        clip.events.push_back(
            {line.ToNumber(line.Argument(0)), line.Argument(1), line.Count("value", 0, IntMin, IntMax)});
    } else if (const std::optional<Channel> channel = ChannelNamed(line.word)) {
        clip.tracks.push_back(ReadTrack(line, *channel, clip.loops));
        // Mirrored takes its track by value, so it has its own copy before the vector can grow and
        // move its storage.
        if (line.Flag("mirror"))
            clip.tracks.push_back(Mirrored(clip.tracks.back()));
    } else {
        line.Reject(fmt::format("'{}' has no place in a clip", line.word));
    }
}

/// A clip takes the place of an earlier one of its name, so that a model can restyle those of its rig.
void ReadClip(const Statement& statement, ModelNode& node) {
    AnimationClip clip{.name = statement.Argument(0), .length = statement.ToNumber(statement.Argument(1))};
    if (clip.length <= 0)
        statement.Reject("a clip needs a length");
    clip.whileSet = statement.Text("while");
    // The order matters, as each default rests on the one before: a clip with `while` loops unless
    // told otherwise, and a looping clip does not report unless told to. The tracks, read further
    // down, need to know of the loop as well.
    clip.loops = statement.Flag("loop", !clip.whileSet.empty());
    clip.reports = statement.Flag("report", !clip.loops);
    clip.next = statement.Text("next");
    clip.blend = statement.Number("blend", 0.12f);
    if (const std::string* triggers = statement.Find("on"))
        clip.triggers = Split(*triggers, ',');
    for (const Statement& line : statement.children)
        ReadClipLine(line, clip);
    if (!node.animations)
        node.animations = std::make_shared<AnimationSet>();
    // The earlier clip is replaced whole, with its tracks and events, and the new one keeps its
    // place in the set.
    const auto earlier = std::ranges::find(*node.animations, clip.name, &AnimationClip::name);
    (earlier == node.animations->end() ? node.animations->emplace_back() : *earlier) = std::move(clip);
}

SpritePtr ReadSprite(const Statement& statement, const std::string& key) {
    if (!Catalogue::Exists<Sprite>(key))
        statement.Reject(fmt::format("there is no sprite '{}'", key));
    return Catalogue::Get<Sprite>(key);
}

class ModelReader {
public:
    explicit ModelReader(const Statement& recipe) : _recipe(recipe), _random(StableHash(recipe.Argument(0))) {}

    ModelNode Read() {
        ModelNode root;
        // The model statement may carry a pose of its own. It goes into the root's contents and
        // not into the root's transform, and only the first copy is used.
        ReadLines(_recipe, root, Copies(_recipe, {}, _random).at(0));
        CheckClips(root);
        // Comes last, when every line has had its chance to be read.
        _recipe.RejectUnread();
        return root;
    }

private:
    void ReadLines(const Statement& parent, ModelNode& node, const Placement& placement) {
        for (const Statement& line : parent.children) {
            if (++_statements > MostStatements)
                line.Reject("the model is too large");
            // Settings are tried before any copies are made, so `row` or `ring` does not multiply
            // them.
            if (!ReadSetting(line, node, placement))
                for (const Placement& copy : Copies(line, placement, _random))
                    ReadPlaced(line, node, copy);
        }
    }

    bool ReadSetting(const Statement& line, ModelNode& node, const Placement& placement) {
        if (line.word == "clip") {
            ReadClip(line, node);
        } else if (line.word == "emit") {
            Emitter& emitter = node.emitters.emplace_back(ReadEmitter(line));
            // The 1 makes the offset a point, which is moved with the placement. The 0 makes the
            // direction a vector, which is turned and scaled but not moved.
            emitter.offset = Vec3(placement.transform * Vec4(emitter.offset, 1));
            emitter.direction = Vec3(placement.transform * Vec4(emitter.direction, 0));
            // One flag serves all the node's emitters, so the last `auto` given holds.
            node.playsAtOnce = line.Flag("auto", node.playsAtOnce);
        } else if (line.word == "set") {
            for (const Statement::Option& option : line.options)
                node.properties[option.name] = line.Text(option.name);
        } else if (line.word == "material") {
            node.material = ReadMaterial(line);
        } else if (line.word == "in") {
            // The lines start from a fresh placement, in the space of the named node, whatever
            // placement surrounds this line. With `mirror` they are read a second time, flipped,
            // into the node of the other side, which must exist as well.
            ReadLines(line, NodeNamed(line, node, line.Argument(0)), {});
            if (line.Flag("mirror"))
                ReadLines(line, NodeNamed(line, node, OtherSide(line.Argument(0))), {Scaling({-1, 1, 1}), true});
        } else {
            return false;
        }
        return true;
    }

    void ReadPlaced(const Statement& line, ModelNode& node, const Placement& placement) {
        if (line.word == "group") {
            ReadLines(line, node, placement);
        } else if (line.word == "node") {
            // The reference stays valid while the child is read, because its lines add nodes only
            // below it and never to this list.
            ModelNode& child = node.children.emplace_back();
            child.name = placement.isMirrored ? OtherSide(line.Argument(0)) : line.Argument(0);
            child.isActive = line.Flag("active", true);
            child.facesCamera = line.Flag("billboard");
            child.spin = line.Vector("spin", Vec3(0));
            child.spinsFromRandom = line.Flag("spinfromrandom");
            child.floats = line.Flag("float");
            child.rocks = line.Flag("rock");
            child.upright = line.Flag("upright");
            child.scroll = line.Number("scroll", 0);
            // Left unset without the option, which is not the same as level 0: an unset node shows
            // at each level.
            if (line.Find("quality"))
                child.onlyAtQuality = line.Count("quality", 1, 0, 2);
            // The pose now belongs to the node, so its contents start from the identity, or from a
            // bare flip in x. The mirrored state goes on separately, to keep the names below on
            // the right side.
            ReadLines(line, child, {SetPose(child, placement.transform), placement.isMirrored});
        } else if (line.word == "decal") {
            ReadDecal(line, node, placement);
        } else if (!AddShape(MeshOf(node), line, placement.transform, _random)) {
            line.Reject(fmt::format("'{}' is no shape or macro", line.word));
        }
    }

    /// A mesh has one texture, so decals go into a child for each sprite.
    static void ReadDecal(const Statement& line, ModelNode& node, const Placement& placement) {
        const SpritePtr sprite = ReadSprite(line, line.Argument(0));
        const std::string name = line.Text("name", "Decal");
        // Both name and sprite must match, so two sprites under one name make two children of that
        // name. The child keeps the identity pose, which lets the placement be used in it
        // unchanged.
        const auto found = std::ranges::find_if(node.children, [&](const ModelNode& child) {
            return child.name == name && child.material.texture == sprite;
        });
        ModelNode& child = found != node.children.end() ? *found : node.children.emplace_back();
        child.name = name;
        child.material.texture = sprite;
        const Color color = line.arguments.size() > 2 ? line.ToColor(line.Argument(2)) : Color();
        AddDecal(MeshOf(child), line.ToPair(line.Argument(1)), placement.transform, color,
                 line.Flag("add") ? BlendMode::Additive : BlendMode::Alpha, line.Number("glow", 1));
    }

    static Mesh& MeshOf(ModelNode& node) {
        if (!node.mesh)
            node.mesh = std::make_shared<Mesh>();
        return *node.mesh;
    }

    static ModelNode& NodeNamed(const Statement& line, ModelNode& under, const std::string& name) {
        ModelNode* node = under.Find(name);
        // Only nodes from earlier lines can be found, so the order in the recipe counts. Reject
        // must not return here, since the pointer is dereferenced next.
        if (!node)
            line.Reject(fmt::format("there is no node '{}' yet", name));
        return *node;
    }

    /// A rig's clips may name nodes that a model lacks, but they must lead somewhere.
    void CheckClips(const ModelNode& node) const {
        // A clip may lead only to one in the same node's set. A node without clips gives an empty
        // span, and only its children are checked.
        for (const AnimationClip& clip : node.animations ? std::span(*node.animations) : std::span<AnimationClip>())
            if (!clip.next.empty() && clip.next != AnimationClip::End &&
                std::ranges::count(*node.animations, clip.next, &AnimationClip::name) == 0)
                _recipe.Reject(fmt::format("clip '{}' leads to '{}', which is missing", clip.name, clip.next));
        for (const ModelNode& child : node.children)
            CheckClips(child);
    }

    const Statement& _recipe;
    // Copies and shapes draw from it in turn, so a new line that draws numbers changes the random
    // results of the lines after it.
    Random _random;
    int _statements = 0;
};

} // namespace

ModelNode* ModelNode::Find(std::string_view nodeName) {
    if (name == nodeName)
        return this;
    // Goes down each child fully before the next, so the first match in that order wins. The
    // pointer lasts only until a list of children on the way to it grows.
    for (ModelNode& child : children)
        if (ModelNode* found = child.Find(nodeName))
            return found;
    return nullptr;
}

std::size_t ModelNode::TriangleCount() const {
    std::size_t count = mesh ? mesh->TriangleCount() : 0;
    for (const ModelNode& child : children)
        count += child.TriangleCount();
    return count;
}

ModelNode ReadModel(const Statement& recipe) {
    return ModelReader(recipe).Read();
}

Material ReadMaterial(const Statement& statement) {
    // Starts from a fresh material, so a second `material` line on a node replaces the first and
    // does not add to it.
    Material material;
    material.color = statement.ToColor(statement.Text("color", "#fff"));
    material.glow = statement.Number("glow", 0);
    if (const std::string* key = statement.Find("texture"))
        material.texture = ReadSprite(statement, *key);
    return material;
}

} // namespace vm

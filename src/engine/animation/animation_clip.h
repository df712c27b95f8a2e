#pragma once

#include "base/math.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vm {

class Node;

/// Move and Turn (Euler degrees) add to a node's rest pose, Scale multiplies it. Fade is the opacity of all under the
/// node, and Show switches it on and off; these two use x only.
enum class Channel { Move, Turn, Scale, Fade, Show };

/// The course of one channel of one node through a clip.
struct AnimationTrack {
    struct Key {
        /// From 0 to 1 through the clip.
        float time;
        Vec3 value;
    };

    /// A descendant's name; empty for the animator's own node.
    std::string node;
    Channel channel = Channel::Move;
    std::vector<Key> keys;
    /// Eases in and out of each key.
    bool isSmooth = true;

    Vec3 Sample(float time) const;
    static Vec3 RestValue(Channel channel) {
        return Vec3(channel == Channel::Move || channel == Channel::Turn ? 0 : 1);
    }
};

struct ClipEvent {
    /// From 0 to 1 through the clip.
    float time;
    std::string name;
    int argument = 0;
};

/// One state of an animator with what it plays. A trigger of its name leads to it from any state.
struct AnimationClip {
    /// As `next`: stay in the last pose, in a state that reports nothing.
    static constexpr std::string_view End = "End";

    std::string name;
    float length = 1;
    bool loops = false;
    /// Whether entering and leaving it is reported.
    bool reports = true;
    /// Where a clip that does not loop leads; empty for the first state.
    std::string next;
    /// More triggers that lead here; `*` stands for any text.
    std::vector<std::string> triggers;
    /// While this bool is set the clip plays in place of the first state.
    std::string whileSet;
    /// The seconds over which the pose before fades out.
    float blend = 0;
    std::vector<AnimationTrack> tracks;
    std::vector<ClipEvent> events;
    /// For what tracks cannot do: called with the animator's node and the time from 0 to 1.
    std::function<void(Node&, float)> sample;
};

/// The states of an animator. It starts in the first.
using AnimationSet = std::vector<AnimationClip>;

} // namespace vm

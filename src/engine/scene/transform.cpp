/*
 * Places nodes: anchors, pivot, offset, rotation and scale give a local pose, and the parent chain
 * turns that into a world pose. Setters store local values and mark the subtree as moved, and
 * WorldMatrix rebuilds a marked matrix when it is next read. Setters that take world values first
 * convert them through the parent. Changes to anchors or size delta go through UpdateRect, which
 * resizes children before components hear of it.
 */
#include "engine/scene/node.h"
#include "engine/scene/rotation.h"

namespace vm {
namespace {

// An axis scaled to zero has no inverse, so it yields 0 rather than an infinity that would spread
// through later positions.
Vec3 DivideOrZero(Vec3 value, Vec3 divisor) {
    for (int i = 0; i < 3; ++i)
        value[i] = divisor[i] == 0 ? 0 : value[i] / divisor[i];
    return value;
}

float WrapDegrees(float degrees) {
    const float wrapped = degrees - 360 * std::floor(degrees / 360);
    // Rounding noise just below a full turn snaps to 0: -0.0001 would otherwise come out as
    // 359.9999. Ordinary negatives wrap, so -90 gives 270.
    return wrapped > 359.9995f ? 0 : wrapped;
}

} // namespace

Quat FromEuler(Vec3 degrees) {
    const Vec3 angle = glm::radians(degrees);
    // The rightmost factor acts first: a vector turns about z, then x, then y. ToEuler relies on
    // this order.
    return glm::angleAxis(angle.y, Vec3(0, 1, 0)) * glm::angleAxis(angle.x, Vec3(1, 0, 0)) *
           glm::angleAxis(angle.z, Vec3(0, 0, 1));
}

Vec3 ToEuler(Quat rotation) {
    const glm::mat3 m = glm::mat3_cast(rotation);
    // The third column is the turned z axis, and this is the length of its horizontal part. Being
    // never negative, it keeps x within -90 to 90 before wrapping.
    const float cosPitch = std::hypot(m[2][0], m[2][2]);
    Vec3 angle(std::atan2(-m[2][1], cosPitch), std::atan2(m[2][0], m[2][2]), std::atan2(m[0][1], m[1][1]));
    // Straight up or down, y and z turn about the same axis: y takes it all.
    if (cosPitch < 1e-4f)
        angle = {angle.x, std::atan2(-m[0][2], m[0][0]), 0};
    angle = glm::degrees(angle);
    return {WrapDegrees(angle.x), WrapDegrees(angle.y), WrapDegrees(angle.z)};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    if (glm::dot(forward, forward) < 1e-12f)
        return NoRotation;
    forward = glm::normalize(forward);
    Vec3 right = glm::cross(up, forward);
    // With up along forward the cross product vanishes, so another axis stands in: forward and up
    // both (0, 1, 0) give right (1, 0, 0).
    if (glm::dot(right, right) < 1e-12f)
        right = std::abs(forward.x) > 0.9f ? glm::cross(Vec3(0, 1, 0), forward) : Vec3(1, 0, 0) - forward * forward.x;
    right = glm::normalize(right);
    return glm::quat_cast(glm::mat3(right, glm::cross(forward, right), forward));
}

float DeltaAngle(float fromDegrees, float toDegrees) {
    // Takes the shorter way round: 350 to 10 gives 20, and 10 to 350 gives 340, hence -20.
    const float turn = WrapDegrees(toDegrees - fromDegrees);
    return turn > 180 ? turn - 360 : turn;
}

Vec2 Node::AnchorPoint() const {
    if (!_parent)
        return Vec2(0);
    // Measured from the parent's pivot. With a parent 200 wide and pivoted at 0.5, anchors 0 and 1
    // and an own pivot of 0.25 give (0.25 - 0.5) * 200 = -50.
    return (glm::mix(_anchorMin, _anchorMax, _pivot) - _parent->_pivot) * _parent->_size;
}

Vec3 Node::LocalPosition() const {
    return {AnchorPoint() + _anchoredPosition, _depth};
}

void Node::SetLocalPosition(Vec3 position) {
    _anchoredPosition = Vec2(position) - AnchorPoint();
    _depth = position.z;
    MarkMoved();
}

void Node::SetLocalRotation(Quat rotation) {
    _rotation = glm::normalize(rotation);
    MarkMoved();
}

Vec3 Node::LocalEuler() const {
    return ToEuler(_rotation);
}

void Node::SetLocalEuler(Vec3 degrees) {
    SetLocalRotation(FromEuler(degrees));
}

void Node::SetLocalScale(Vec3 scale) {
    _scale = scale;
    MarkMoved();
}

void Node::SetPosition(Vec3 position) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(position) : position);
}

Quat Node::Rotation() const {
    return _parent ? _parent->Rotation() * _rotation : _rotation;
}

void Node::SetRotation(Quat rotation) {
    // The conjugate undoes the parent's turn only because rotations are kept at unit length, which
    // SetLocalRotation ensures.
    SetLocalRotation(_parent ? glm::conjugate(_parent->Rotation()) * rotation : rotation);
}

Vec3 Node::Euler() const {
    return ToEuler(Rotation());
}

void Node::SetEuler(Vec3 degrees) {
    SetRotation(FromEuler(degrees));
}

Vec3 Node::WorldScale() const {
    return _parent ? _parent->WorldScale() * _scale : _scale;
}

void Node::LookAt(Vec3 point, Vec3 up) {
    SetRotation(LookRotation(point - Position(), up));
}

void Node::SetWorldPose(Vec3 position, Quat rotation, Vec3 scale) {
    SetPosition(position);
    SetRotation(rotation);
    SetLocalScale(_parent ? DivideOrZero(scale, _parent->WorldScale()) : scale);
}

const Mat4& Node::WorldMatrix() const {
    if (_moved) {
        Mat4 local = glm::mat4_cast(_rotation);
        // Scaling the columns applies the scale before the rotation, the order that
        // InverseTransformPoint undoes.
        for (int i = 0; i < 3; ++i)
            local[i] *= _scale[i];
        local[3] = Vec4(LocalPosition(), 1);
        _world = _parent ? _parent->WorldMatrix() * local : local;
        _moved = false;
    }
    return _world;
}

Vec3 Node::InverseTransformPoint(Vec3 world) const {
    const Vec3 inParent = _parent ? _parent->InverseTransformPoint(world) : world;
    return DivideOrZero(glm::conjugate(_rotation) * (inParent - LocalPosition()), _scale);
}

void Node::MarkMoved() {
    // A matrix is only ever computed after its parent's, so below a marked node all are marked.
    if (std::exchange(_moved, true))
        return;
    for (const auto& child : _children)
        child->MarkMoved();
}

void Node::UpdateRect() {
    // Comes before the size test, since new anchors can shift a node whose size stays the same.
    MarkMoved();
    const Vec2 span = _parent ? (_anchorMax - _anchorMin) * _parent->_size : Vec2(0);
    // The new size is stored before the children are visited, because they compute theirs from it.
    if (std::exchange(_size, span + _sizeDelta) == span + _sizeDelta)
        return;
    // Indexing stays valid if a hook run further down adds a child, where an iterator might not.
    for (std::size_t i = 0; i < _children.size(); ++i)
        _children[i]->UpdateRect();
    Notify(&Component::OnResized);
    if (_parent)
        _parent->Notify(&Component::OnChildResized);
}

void Node::SetAnchors(Vec2 min, Vec2 max) {
    _anchorMin = min;
    _anchorMax = max;
    UpdateRect();
}

void Node::SetPivot(Vec2 pivot) {
    // Size does not depend on the pivot, so marking is enough; it reaches the children, whose
    // anchor points are measured from this pivot.
    _pivot = pivot;
    MarkMoved();
}

void Node::SetAnchoredPosition(Vec2 position) {
    _anchoredPosition = position;
    MarkMoved();
}

void Node::SetSizeDelta(Vec2 delta) {
    _sizeDelta = delta;
    UpdateRect();
}

void Node::SetOffsets(Vec2 min, Vec2 max) {
    // Offsets of 10 and -30 with pivot 0.5 give position -10 and size delta -40.
    _anchoredPosition = min + (max - min) * _pivot;
    SetSizeDelta(max - min);
}

void Node::Stretch(Insets margins) {
    // Anchors are set directly, as SetOffsets ends in UpdateRect and so one pass covers both
    // changes.
    _anchorMin = Vec2(0);
    _anchorMax = Vec2(1);
    SetOffsets({margins.left, margins.bottom}, {-margins.right, -margins.top});
}

void Node::SetSize(Vec2 size) {
    // Solves UpdateRect's sum for the delta: 150 wide, stretched across a parent of 200, needs
    // -50.
    SetSizeDelta(_parent ? size - (_anchorMax - _anchorMin) * _parent->_size : size);
}

void Node::SetSize(Axis axis, float size) {
    Vec2 delta = _sizeDelta;
    delta[axis] = _parent ? size - (_anchorMax[axis] - _anchorMin[axis]) * _parent->_size[axis] : size;
    SetSizeDelta(delta);
}

std::array<Vec3, 4> Node::WorldCorners() const {
    const Rect rect = LocalRect();
    return {TransformPoint({rect.min, 0}), TransformPoint({rect.min.x, rect.max.y, 0}), TransformPoint({rect.max, 0}),
            TransformPoint({rect.max.x, rect.min.y, 0})};
}

Rect Node::WorldBounds(const Rect& local) const {
    const Mat4& world = WorldMatrix();
    const Vec2 center = world * Vec4(local.Center(), 0, 1);
    // Absolute values keep the axes from cancelling out: a 100 by 20 rectangle turned 90 degrees
    // gets half extents of 10 and 50.
    const Vec2 half = glm::abs(Vec2(world[0])) * (local.Width() / 2) + glm::abs(Vec2(world[1])) * (local.Height() / 2);
    return {center - half, center + half};
}

} // namespace vm

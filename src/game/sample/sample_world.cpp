/*
 * Builds a small hexagonal board with a camera, props and a figure, then moves the figure to
 * tapped cells. Cells are addressed by q and r; CellCentre, GroundOf and PropOf turn that pair
 * into a place, a ground and a prop, and BuildBoard makes only the free, dry cells clickable. A
 * click runs WalkTo, which raises Walking and starts the tweens. Cheer sets an animator trigger,
 * and the sparkle waits for an event from the clip.
 */
#include "game/sample/sample_world.h"

#include "base/text.h"
#include "engine/animation/animator.h"
#include "engine/assets/catalogue.h"
#include "engine/input/input.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/tween/tween.h"

#include <cmath>

namespace vm::game {
namespace {

/// From the middle of a cell to a corner.
constexpr float CellRadius = 0.5f;
// Stretches the distance between centres but not the cells, which leaves a thin gap between
// neighbours.
constexpr float CellSpacing = 1.04f;
constexpr int BoardRadius = 2;
constexpr float CellTop = 0.24f;
constexpr float WalkSpeed = 1.6f;

/// Cells have their corners towards +z and -z, so rows run along x.
Vec3 CellCentre(int q, int r) {
    // Here size is 0.52, so a step in q moves about 0.90 along x, and a step in r moves 0.78 along
    // z and half a q step, about 0.45, along x.
    const float size = CellRadius * CellSpacing;
    return {size * std::sqrt(3.f) * (static_cast<float>(q) + static_cast<float>(r) / 2), 0,
            size * 1.5f * static_cast<float>(r)};
}

std::string CellName(int q, int r) {
    return fmt::format("Cell {},{}", q, r);
}

std::string_view GroundOf(int q, int r) {
    if ((q == -2 && r == 1) || (q == -2 && r == 2) || (q == -1 && r == 2))
        return "Water";
    if (r == 0 && q <= 0)
        return "Stone";
    // The pick depends on the cell's name alone, so asking again for the same cell gives the same
    // ground, as BuildBoard does.
    return StableHash(CellName(q, r)) % 3 == 0 ? "Meadow" : "Grass";
}

/// What stands on a cell, if anything.
std::string_view PropOf(int q, int r) {
    if (q == 1 && r == -1)
        return "Sample/Campfire";
    if ((q == 2 && r == -2) || (q == 0 && r == -2) || (q == 2 && r == 0))
        return "Sample/Tree";
    if ((q == -1 && r == -1) || (q == 1 && r == 1))
        return "Sample/Rocks";
    return {};
}

Node& Place(std::string_view key, const NodeRef& parent) {
    return Catalogue::Get<Prefab>(key)->Instantiate(parent);
}

} // namespace

SampleWorld& SampleWorld::Create() {
    return Node::Create("World").Add<SampleWorld>();
}

void SampleWorld::OnCreated() {
    SetUpView();
    BuildBoard();
    PlaceFigure();
}

void SampleWorld::SetUpView() {
    Environment& environment = Environment::Current();
    environment.hasFog = true;
    environment.fogColor = Color::Rgb(0x2b2450);
    environment.fogStart = 9;
    environment.fogEnd = 22;
    environment.lightRotation = {50, -35, 0};

    Node& camera = GetNode().AddChild("Camera");
    Camera& lens = camera.Add<Camera>();
    lens.fieldOfView = 46;
    lens.background = Color::Rgb(0x241c4a);
    // The board sits in the upper part of the screen, above the dialog.
    camera.SetPosition({0, 8.2f, -8.6f});
    camera.LookAt({0, 0, -3.4f});
    Input::SetViewpoint(&lens);
}

void SampleWorld::BuildBoard() {
    Node& board = GetNode().AddChild("Board");
    _board = board;
    Place("Sample/Ground", board).SetLocalPosition({0, -0.06f, 0});
    for (int q = -BoardRadius; q <= BoardRadius; ++q) {
        for (int r = -BoardRadius; r <= BoardRadius; ++r) {
            // Cuts two corners off the 5 by 5 square of q and r: 6 of the 25 pairs drop out, such
            // as (2, 1), and 19 cells form a hexagon.
            if (std::abs(q + r) > BoardRadius)
                continue;
            Node& cell = Place(fmt::format("Sample/Cell/{}", GroundOf(q, r)), board);
            cell.SetName(CellName(q, r));
            cell.SetPosition(CellCentre(q, r));
            // The whole vector is scaled by CellRadius, 0.5, so the doubled CellTop comes out as
            // 0.24 high, and the width and depth as about 0.87 and 1. The centre is raised by half
            // the height.
            cell.Add<Collider>(Collider::Shape::Hexagon, Vec3(std::sqrt(3.f), CellTop * 2, 2) * CellRadius,
                               Vec3(0, CellTop / 2, 0));
            // Cells with a prop and water cells get no click handler, which leaves 10 of the 19 to
            // walk to.
            if (const std::string_view prop = PropOf(q, r); !prop.empty()) {
                Node& thing = Place(prop, cell);
                thing.SetLocalPosition({0, CellTop, 0});
                // The turn comes from the cell's name, so props differ in angle without any random
                // state.
                thing.SetLocalEuler({0, static_cast<float>(StableHash(cell.Name()) % 360), 0});
            } else if (GroundOf(q, r) != "Water") {
                cell.Add<ClickEvents>().Clicked.Add(this, [this, &cell](PointerEvent&) { WalkTo(cell); });
            }
        }
    }
}

void SampleWorld::PlaceFigure() {
    Node& figure = Place("Sample/Wayfarer", GetNode());
    figure.SetName("Wayfarer");
    figure.SetPosition(CellCentre(0, 0) + Vec3(0, CellTop, 0));
    figure.SetEuler({0, 195, 0});
    figure.SetLocalScale(1.35f);
    _figure = figure;
    _animator = figure.Get<Animator>();
    Node& sparkle = Place("Sample/Sparkle", figure);
    _sparkle = sparkle.Get<ParticleSystem>();
    // The clip decides when the sparkle plays, which keeps it in step with the movement.
    if (_animator)
        _animator->ClipEventRaised.Add(this, [this](const std::string& name, int) {
            if (name == "burst" && _sparkle)
                _sparkle->Play();
        });
}

void SampleWorld::WalkTo(const Node& cell) {
    if (!_figure)
        return;
    const Vec3 target = cell.Position() + Vec3(0, CellTop, 0);
    const Vec3 way = target - _figure->Position();
    // Only the ground distance counts; a tap on the cell underfoot returns here, before Walking is
    // raised.
    const float distance = glm::length(Vec2(way.x, way.z));
    if (distance < 0.01f)
        return;
    Walking(cell.Name());
    // A new tap may come in mid-walk; the running tweens must go first, or two moves would pull at
    // the figure.
    Tweens::KillAll(_figure.Get());
    // With x before z, a yaw of 0 points along +z and a way along +x gives 90 degrees.
    Tweens::Rotate(_figure, Vec3(0, glm::degrees(std::atan2(way.x, way.z)), 0), 0.2f);
    if (_animator)
        _animator->SetBool("walking", true);
    // The time grows with the distance, so the average speed stays the same: a neighbouring cell,
    // about 0.90 away, takes about 0.56 seconds.
    Tweens::Move(_figure, target, distance / WalkSpeed).SetEase(Ease::InOutSine).SetOwner(this).OnComplete([this] {
        if (_animator)
            _animator->SetBool("walking", false);
    });
}

void SampleWorld::Cheer() {
    // Counted even when there is no animator to show it.
    ++_cheers;
    if (_animator)
        _animator->SetTrigger("cheer");
}

} // namespace vm::game

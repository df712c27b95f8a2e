/*
 * Builds and drives the scene nodes of one board hexagon. The model, content, props and sparks
 * hang under a container node, while the collider and the fog belong to the cell node, so flights
 * and shakes of the container leave the touch area still. LoadCell clears the cell, waits for its
 * prefabs and places them only if no later Clear or LoadCell came in between; the fly animations
 * require a finished load. The fog and range flags decide whether content shows and which fog
 * material is worn. Pointer events pass through a cancellable hold timer and leave as events for
 * listeners.
 */
#include "game/combat/board/hexagonal_cell.h"

#include "base/error.h"
#include "base/log.h"
#include "base/random.h"
#include "engine/assets/catalogue.h"
#include "engine/input/collider.h"
#include "engine/input/input.h"
#include "engine/particles/particle_system.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/board/board_marks.h"
#include "game/combat/board/cell_content_view.h"
#include "rules/config/conf.h"
#include "rules/game_rules.h"

#include <glm/gtc/quaternion.hpp>

namespace vm::game {
namespace {

constexpr std::string_view SparksKey = "Objects/CombatBase/Contents/VFX/vfx_HEX.prefab";
constexpr std::string_view CloudsKey = "Objects/CombatBase/Clouds.prefab";
// The collider is raised by half of this, so it reaches from 0 to 0.35 above the cell's origin.
// contentOffset lifts content by the same 0.35.
constexpr float CellHeight = 0.35f;
// Bounds only the closing stage of SwapContent, where the old content's remaining effect and the
// new one's growth run together.
constexpr double SwapTimeout = 5;

/// The fly-out's turn: about z, then x, then y.
Quat FlownRotation() {
    // glm applies x first, then y, then z. With z at 0 this gives the same turn as the order named
    // above.
    return Quat(glm::radians(Vec3(90, 90, 0)));
}

/// A template of the catalogue, or a warning and nothing.
std::shared_ptr<const Prefab> FindPrefab(std::string_view key) {
    // An empty key means that nothing was asked for, so it gives null without a warning.
    if (key.empty())
        return nullptr;
    if (auto prefab = Catalogue::Find<Prefab>(key))
        return prefab;
    Log::Warning("The model {} is missing", key);
    return nullptr;
}

// The awaited counterpart of FindPrefab, with the same null results for an empty or missing key.
// The key is taken by value because the coroutine may outlive the caller's string, such as a path
// formatted in the call.
Task<std::shared_ptr<const Prefab>> LoadPrefab(std::string key) {
    if (key.empty())
        co_return nullptr;
    if (!Catalogue::Exists<Prefab>(key)) {
        Log::Warning("The model {} is missing", key);
        co_return nullptr;
    }
    co_return co_await Catalogue::Load<Prefab>(key);
}

} // namespace

HexagonalCell& HexagonalCell::Create(const NodeRef& parent) {
    Node& node = Node::Create("Cell", parent);
    // The hexagon measures 2 * 0.866 = 1.732 along x and 2 along z, so its longer,
    // corner-to-corner width lies along z.
    node.Add<Collider>(Collider::Shape::Hexagon, Vec3(2 * innerRadius, CellHeight, 2 * outerRadius),
                       Vec3(0, CellHeight / 2, 0));
    HexagonalCell& cell = node.Add<HexagonalCell>();
    cell._container = node.AddChild("Container");
    // When the prefab is missing an empty node takes its place, so the fog methods can use _clouds
    // without checking it.
    Node* clouds = nullptr;
    if (const auto prefab = FindPrefab(CloudsKey))
        clouds = &prefab->Instantiate(node);
    else
        clouds = &node.AddChild("Clouds");
    clouds->SetName("Clouds");
    clouds->SetActive(false);
    cell._clouds = *clouds;
    return cell;
}

Node& HexagonalCell::Container() const {
    return *_container;
}

Node& HexagonalCell::Clouds() const {
    return *_clouds;
}

// Null has two meanings here: no content stands on the cell, or the content has no CellContentView
// on its root node.
CellContentView* HexagonalCell::Content() const {
    return _content ? _content->Get<CellContentView>() : nullptr;
}

// Rebuilds the cell for new data. The flags and data are set before the first wait, so the getters
// already describe the new cell while its prefabs load, and IsLoaded tells when the nodes are in
// place. The strings and cell data are taken by value because they are read again after the waits.
Task<> HexagonalCell::LoadCell(BoardMapBiome biome, BoardCellData cellData, std::string contentPath, bool haveClouds,
                               bool isEditor, bool inPlayerRange) {
    Clear();
    // Taken after Clear, which raises the counter as well: from 4, Clear makes it 5 and this load
    // owns 6. Any later Clear or LoadCell moves the counter past 6 and so retires this run.
    const int generation = ++_loadGeneration;
    m_Data = cellData.Cell;
    m_IsCompleted = cellData.IsCompleted;
    m_HaveClouds = haveClouds;
    m_InPlayerRange = inPlayerRange;
    m_IsShop = cellData.Cell.Type == BoardCellType::ShopSphere || cellData.Cell.Type == BoardCellType::ShopSpell;
    GetNode().SetName(fmt::format("Cell {},{}", cellData.Cell.PosX, cellData.Cell.PosY));

    const std::string modelKey = isEditor ? std::string("Objects/CombatBase/CellEditor.prefab")
                                          : fmt::format("Objects/Biomes/Combat/{}/Cell{}.prefab",
                                                        VOBoardMap::GetBiomePath(biome), Random::ForViews().Next(1, 5));
    // The content, boss and prop loads are all created before the first of them is awaited, so
    // that they can overlap.
    Task<std::shared_ptr<const Prefab>> contentLoad = LoadPrefab(contentPath);
    // A boss figure needs content to stand on, so without a content path its key is empty and
    // LoadPrefab gives null.
    Task<std::shared_ptr<const Prefab>> bossLoad =
        LoadPrefab(cellData.BossKind.empty() || contentPath.empty()
                       ? std::string()
                       : fmt::format("Units/Enemy/{}/{}.prefab", cellData.BossKind, cellData.BossKind));
    std::vector<std::pair<std::string, Task<std::shared_ptr<const Prefab>>>> propLoads;
    for (const std::string& name : cellData.Cell.Props)
        if (!_props.contains(name))
            propLoads.emplace_back(name, LoadPrefab("Objects/CombatBase/" + name + ".prefab"));
    const std::shared_ptr<const Prefab> content = contentPath.empty() ? nullptr : co_await contentLoad;
    const std::shared_ptr<const Prefab> boss = co_await bossLoad;
    std::vector<std::pair<std::string, std::shared_ptr<const Prefab>>> props;
    for (auto& [name, load] : propLoads)
        props.emplace_back(name, co_await load);
    // A Clear or another LoadCell may have run during the waits. Going on would put this run's
    // nodes among the newer ones, so this check has to come before the first Instantiate.
    if (generation != _loadGeneration)
        co_return;

    for (const auto& [name, prefab] : props)
        if (prefab)
            _props[name] = prefab->Instantiate(*_container);
    if (const auto model = FindPrefab(modelKey))
        _cellModel = model->Instantiate(*_container);
    if (content) {
        Node* placed = PlaceContent(*content);
        // Content out of range under fog starts hidden until PopContent shows it, while a shop
        // shows through the fog. With fog and no range, an ordinary cell's content is inactive and
        // a shop's is active.
        placed->SetActive(!haveClouds || inPlayerRange || m_IsShop);
        if (boss)
            ShowBossFigure(*placed, *boss);
        // The box is filled in only when the content carries the component and the config has a
        // row for the cell's data.
        if (cellData.Cell.Type == BoardCellType::SpellBox)
            if (SpellboxComponent* box = placed->Get<SpellboxComponent>())
                if (const VOBoardSpellbox* row = Conf::GetBoardSpellbox(cellData.Cell.Data()))
                    box->SetSpellbox(*row);
    }
    if (!m_IsCompleted && !isEditor) {
        if (const auto sparks = FindPrefab(SparksKey)) {
            Node& node = sparks->Instantiate(*_container);
            node.SetName("Sparks");
            _sparks = node.GetInChildren<ParticleSystem>();
            // The effect is held still at first, and the fog and cell type below decide whether it
            // starts with the load.
            if (_sparks)
                _sparks->Stop();
        }
        if (haveClouds) {
            // Range comes before shop, so a shop within range wears the "_player_range" look.
            // Other fogged cells draw one of the numbered looks at random.
            SetCloudLook(inPlayerRange ? "_player_range"
                         : m_IsShop    ? "_shop"
                                       : fmt::format("{}", Random::ForViews().Next(1, 3)));
            _clouds->SetActive(true);
            if (inPlayerRange)
                StartSparks();
        } else if (cellData.Cell.Type == BoardCellType::DeathToken) {
            // Without fog only a death token sparkles straight from the load. Other cells wait for
            // a later StartSparks, for instance from PlayShowAnimation when they are in range.
            StartSparks();
        }
    }
    // Set last, because both fly animations fail on a cell whose nodes are not yet in place.
    _isLoaded = true;
}

// Puts content on the cell and makes it the current one. The offset and the half turn are added to
// the prefab's own values: a height of 0.1 becomes 0.45 and a y angle of 30 becomes 210. The
// previous content is not destroyed here; a caller that replaces it must keep its own reference,
// as SwapContent does.
Node* HexagonalCell::PlaceContent(const Prefab& prefab) {
    Node& placed = prefab.Instantiate(*_container);
    placed.SetName("Content");
    placed.SetLocalPosition(placed.LocalPosition() + contentOffset);
    const Vec3 euler = placed.LocalEuler();
    placed.SetLocalEuler({euler.x, euler.y + 180, euler.z});
    // Read before callers shrink the node to 0, since this is the size that the pop and the swap
    // grow back to.
    _contentScale = placed.LocalScale();
    _content = placed;
    return &placed;
}

void HexagonalCell::ShowBossFigure(Node& content, const Prefab& boss) {
    // The boss that waits in the camp stands in for the camp's own figure, on its part that moves, so that it rises
    // and fades with the camp.
    Node* moving = content.Find("Content");
    Node& stand = moving ? *moving : content;
    // The camp's meshes are switched off before the figure is added. Done afterwards, the search
    // through the children would find the figure's meshes too and hide them.
    for (MeshRenderer* mesh : stand.GetAllInChildren<MeshRenderer>())
        mesh->SetEnabled(false);
    Node& figure = boss.Instantiate(stand);
    figure.SetName("BossFigure");
    figure.SetLocalScale(Vec3(BossFigureScale));
    // The camp is turned to face the camera; the figure faces it too.
    figure.SetLocalEuler({0, 180, 0});
}

// Empties the cell and brings its container back to rest. Raising the generation makes a load that
// is still waiting give up when it resumes. The fog node is kept for the next load.
void HexagonalCell::Clear() {
    ++_loadGeneration;
    m_Data.reset();
    m_IsCompleted = false;
    _isLoaded = false;
    IsClickable = false;
    // Running tweens are stopped before the transform is reset, or a flight still in progress
    // would overwrite these values on its next step.
    Tweens::KillAll(_container.Get());
    _container->SetLocalScale(1);
    _container->SetLocalRotation(Quat(1, 0, 0, 0));
    _container->SetLocalPosition(Vec3(0));
    if (_cellModel)
        _cellModel->Destroy();
    if (_content)
        _content->Destroy();
    for (auto& [name, prop] : _props)
        if (prop)
            prop->Destroy();
    _props.clear();
    _cloudLook.clear();
    StopSparks();
    if (_sparks)
        _sparks->GetNode().Destroy();
    _sparks = nullptr;
    _cellModel = nullptr;
    _content = nullptr;
}

// Only the sparks stop here; the content stays for the caller to dissolve or swap. Repeated calls
// do nothing.
void HexagonalCell::SetCompleted() {
    if (m_IsCompleted)
        return;
    m_IsCompleted = true;
    StopSparks();
}

void HexagonalCell::SetEditorSelection(bool value) {
    _container->SetLocalPosition(value ? Vec3(0, 0.5f, 0) : Vec3(0));
}

bool HexagonalCell::AreSparksPlaying() const {
    return _sparks && _sparks->IsEmitting();
}

void HexagonalCell::StartSparks() {
    if (_sparks)
        _sparks->Play();
}

void HexagonalCell::StopSparks() {
    if (_sparks)
        _sparks->Stop();
}

void HexagonalCell::SetCloudLook(const std::string& suffix) {
    const std::string key = "Objects/CombatBase/cloud" + suffix + ".mat";
    // The name is recorded even if the material turns out to be missing, so CloudLook reports the
    // look that was asked for.
    _cloudLook = suffix;
    const auto material = Catalogue::Find<Material>(key);
    if (!material) {
        Log::Warning("The fog look {} is missing", key);
        return;
    }
    // The material's own opacity is the full strength for fades: with a base of 0.6,
    // SetCloudAlpha(0.5) gives 0.3.
    _cloudBaseAlpha = material->color.a;
    for (MeshRenderer* renderer : _clouds->GetAllInChildren<MeshRenderer>())
        renderer->material = *material;
}

// The reverse of SetCloudAlpha: 0.3 over a base of 0.6 reads as 0.5. The first renderer speaks for
// all, since they are set alike. With no renderer or a base of 0 the answer is 1, which also
// avoids dividing by zero.
float HexagonalCell::CloudAlpha() const {
    const auto renderers = _clouds->GetAllInChildren<MeshRenderer>();
    return renderers.empty() || _cloudBaseAlpha <= 0 ? 1 : renderers.front()->material.color.a / _cloudBaseAlpha;
}

void HexagonalCell::SetCloudAlpha(float alpha) {
    for (MeshRenderer* renderer : _clouds->GetAllInChildren<MeshRenderer>())
        renderer->material.color.a = _cloudBaseAlpha * alpha;
}

// The container takes its resting pose during the call, and the tweens placed at startTime then
// shrink it, turn it and sink it to y = -1, keeping x and z. A start of 2 returns 2.5. Sparks of a
// cell in range stop at the call, not at startTime.
float HexagonalCell::PlayHideAnimation(const Sequence& sequence, float startTime) {
    if (!_isLoaded)
        Fail("Cell is not loaded yet");
    Node& container = *_container;
    container.SetLocalScale(1);
    container.SetRotation(Quat(1, 0, 0, 0));
    const Vec3 place = container.LocalPosition();
    container.SetLocalPosition({place.x, 0, place.z});
    sequence.Insert(startTime, Tweens::Scale(container, 0, HideSeconds));
    sequence.Insert(startTime, Tweens::Rotate(container, FlownRotation(), HideSeconds));
    sequence.Insert(startTime, Tweens::LocalMoveY(container, -1, HideSeconds));
    if (m_HaveClouds)
        sequence.Insert(startTime, Tweens::Value(&*_clouds, CloudAlpha(), 0, CloudFadeSeconds,
                                                 [this](float alpha) { SetCloudAlpha(alpha); }));
    if (m_InPlayerRange)
        StopSparks();
    return startTime + HideSeconds;
}

// The mirror of the fly-out. The container is shrunk, turned and sunk during the call, so a cell
// late in the timeline stays out of sight until its turn. A start of 1 returns 1.6, while the fog
// is fully back at 1.5.
float HexagonalCell::PlayShowAnimation(const Sequence& sequence, float startTime) {
    if (!_isLoaded)
        Fail("Cell is not loaded yet");
    Node& container = *_container;
    container.SetLocalScale(0);
    container.SetRotation(FlownRotation());
    const Vec3 place = container.LocalPosition();
    container.SetLocalPosition({place.x, -1, place.z});
    sequence.Insert(startTime, Tweens::Scale(container, 1, FlySeconds));
    sequence.Insert(startTime, Tweens::Rotate(container, Quat(1, 0, 0, 0), FlySeconds));
    sequence.Insert(startTime, Tweens::LocalMoveY(container, 0, FlySeconds));
    if (m_HaveClouds)
        sequence.Insert(
            startTime, Tweens::Value(&*_clouds, 0, 1, CloudFadeSeconds, [this](float alpha) { SetCloudAlpha(alpha); }));
    if (m_InPlayerRange)
        StartSparks();
    return startTime + FlySeconds;
}

// Gives an empty tween when there is no content or when it already shows through range or shop.
// Otherwise the content grows from 0 to the scale noted by PlaceContent, which need not be 1.
Tween HexagonalCell::PopContent() {
    if (m_InPlayerRange || m_IsShop || !_content)
        return {};
    _content->SetActive(true);
    _content->SetLocalScale(0);
    return Tweens::Scale(*_content, _contentScale, ContentPopSeconds);
}

void HexagonalCell::RevealClouds() {
    RevealCloudsAsync().Forget();
}

Task<> HexagonalCell::RevealCloudsAsync() {
    if (!m_HaveClouds)
        Fail("m_HaveClouds == false");
    StartSparks();
    SetCloudLook("_player_range");
    const Tween pop = PopContent();
    // Set after PopContent, which does nothing for a cell already in range; the other way round,
    // the content would stay hidden.
    m_InPlayerRange = true;
    co_await pop;
}

void HexagonalCell::HideClouds() {
    HideCloudsAsync().Forget();
}

Task<> HexagonalCell::HideCloudsAsync() {
    if (!m_HaveClouds)
        Fail("m_HaveClouds == false");
    // Lowered before the fade, so HaveClouds answers false while the fog is still thinning, and a
    // second call in that time fails.
    m_HaveClouds = false;
    StartSparks();
    const Tween pop = PopContent();
    // Created before either tween is awaited, so the fog thins while the content grows. The fade
    // starts from the present opacity, so fog that is already partly faded does not jump.
    const Tween fade =
        Tweens::Value(&*_clouds, CloudAlpha(), 0, CloudFadeSeconds, [this](float alpha) { SetCloudAlpha(alpha); });
    co_await pop;
    co_await fade;
    _cloudLook.clear();
    _clouds->SetActive(false);
}

// Works in two stages: the awaited animation hands back a second task for what is left of the
// dissolve. That task goes to HideWhenDissolved, so the caller can move on while the effect
// finishes.
Task<> HexagonalCell::PlayDissolve() {
    CellContentView* content = &Require(Content(), "The cell's content");
    content->StopBackgroundVFX();
    const Task<> secondary = co_await content->PlayAnimation();
    HideWhenDissolved(secondary).Forget();
}

Task<> HexagonalCell::HideWhenDissolved(Task<> secondary) {
    // The node is noted before the wait, because a swap may put other content in _content
    // meanwhile. Only the dissolved node is hidden, and only if it still exists.
    const Ref<Node> content = _content;
    co_await secondary;
    if (content)
        content->SetActive(false);
}

Task<> HexagonalCell::PlaySurprise(std::string newContentPath, bool isGood) {
    // The outcome is set before the swap, because SwapContent plays this view's animation. Content
    // of another kind is simply swapped.
    if (auto* content = dynamic_cast<SurpriseCellContentView*>(Content()))
        content->IsSurpriseGood = isGood;
    co_await SwapContent(std::move(newContentPath));
}

// Loads the new prefab first, so the old content stays in view during the load. The old view's
// animation is then awaited by itself, and its remaining effect runs beside the growth of the new
// content.
Task<> HexagonalCell::SwapContent(std::string newContentPath) {
    const std::shared_ptr<const Prefab> prefab = co_await LoadPrefab(newContentPath);
    // Taken before PlaceContent points _content at the new node; afterwards nothing else here
    // would lead to the old one.
    const Ref<Node> old = _content;
    Node* placed = nullptr;
    if (prefab) {
        placed = PlaceContent(*prefab);
        placed->SetLocalScale(0);
    }
    std::vector<Task<>> parts;
    if (old) {
        if (CellContentView* view = old->Get<CellContentView>()) {
            view->StopBackgroundVFX();
            parts.push_back(co_await view->PlayAnimation());
        }
    }
    if (placed)
        parts.push_back(
            Tweens::Scale(*placed, _contentScale, Conf::GameplayConfig.SurpriseBoxContentAppearance).ToTask());
    if (!co_await WithTimeout(WhenAll(std::move(parts)), SwapTimeout)) {
        // The swap goes on: a reveal that hangs must not hold up the hero's step.
        Log::Warning("SwapContent: timeout, newContentPath: '{}', this: {}", newContentPath, GetNode().Name());
        GameRules::SendFactToStat("HexagonalCell", "SwapContent: timeout");
    }
    // If no new prefab was found, _content is still the old node and it is not destroyed.
    if (old && old != _content)
        old->Destroy();
}

void HexagonalCell::PrepareMimic() {
    if (CellContentView* content = Content())
        if (CellContentPrefab* part = content->Content())
            part->UseAlternativeAnimation = true;
}

Task<> HexagonalCell::EnemyAttackHeroAnim(Vec3 unitWorldPosition) {
    CellContentView* content = &Require(Content(), "The cell's content");
    // Turns the inner part when the view has one, otherwise the whole content node.
    Node& part = content->Content() ? content->Content()->GetNode() : content->GetNode();
    const Vec3 from = part.Position();
    const Vec3 towards = unitWorldPosition + Vec3(0, 1, 0) - from;
    // A squared length below 1e-10 means the two points are less than 0.00001 apart. Normalizing
    // so short a vector would give no usable direction, so the turn is skipped.
    if (glm::dot(towards, towards) < 1e-10f)
        co_return;
    co_await Tweens::Rotate(part, glm::quatLookAtLH(glm::normalize(towards), Vec3(0, 1, 0)), 0.25f);
}

// Two opposite corners describe the collider's box: x from -0.866 to 0.866, y from 0 to 0.35, z
// from -1 to 1. With decZ the world box moves by 0.7 of its depth towards negative z and keeps its
// size; an unturned, unscaled cell at the origin then spans -2.4 to -0.4.
Bounds HexagonalCell::GetBounds(bool decZ) const {
    const Collider& collider = *GetNode().Get<Collider>();
    Bounds local;
    local.Add(collider.Center - collider.Size * 0.5f);
    local.Add(collider.Center + collider.Size * 0.5f);
    Bounds world;
    world.Add(local, GetNode().WorldMatrix());
    if (decZ) {
        const float shift = world.Size().z * 0.7f;
        world.min.z -= shift;
        world.max.z -= shift;
    }
    return world;
}

void HexagonalCell::OnPointerDown(PointerEvent& event) {
    // Any earlier hold is closed first, so that only one timer runs for the cell.
    EndLongPress();
    _longPressWait = WaitLongPress(Ref<PointerEvent>(event));
}

Task<> HexagonalCell::WaitLongPress(Ref<PointerEvent> press) {
    // Real time: the game's speed does not shorten a hold.
    co_await DelayReal(m_WaitForLongPressDuration);
    // The press event may be gone by now, or the pointer released; neither counts as a long press.
    if (!press || !Input::IsHeld())
        co_return;
    m_IsLongPressActive = true;
    // Keeps the release of a long press from counting as a click as well.
    press->eligibleForClick = false;
    OnLongPressStarted(*this);
}

void HexagonalCell::OnPointerUp(PointerEvent&) {
    EndLongPress();
}

// A hold cut short by disabling the cell still reports its end to listeners.
void HexagonalCell::OnDisabled() {
    EndLongPress();
}

void HexagonalCell::EndLongPress() {
    if (_longPressWait) {
        _longPressWait->Cancel();
        _longPressWait.reset();
    }
    if (m_IsLongPressActive) {
        // Lowered before the event goes out, so a listener that leads back here cannot raise the
        // end a second time.
        m_IsLongPressActive = false;
        OnLongPressEnded(*this);
    }
}

void HexagonalCell::OnPointerClick(PointerEvent&) {
    if (IsClickable)
        OnClick(*this);
    else
        OnRefusedClick(*this);
}

void HexagonalCell::ShakeRefused() {
    if (_refusedShake.IsActive() || !_container)
        return;
    // Sideways only and dying away, so that the cell neither sinks into the board nor lifts its fog.
    const Ref<Node> container = _container;
    const Vec3 rest = container->LocalPosition();
    // A sine of four full swings whose reach shrinks to nothing: at progress 0.0625 the sine is 1
    // and the shift is 0.14 * 0.9375 = 0.131. The node is held by reference and checked, as it may
    // be destroyed during the shake.
    const auto place = [container, rest](float progress) {
        constexpr float Reach = 0.14f, Swings = 4;
        if (container)
            container->SetLocalPosition(rest +
                                        Vec3(Reach * (1 - progress) * std::sin(progress * Swings * 2 * Pi), 0, 0));
    };
    // Progress 1 makes the reach 0, so a shake that is cut off also leaves the container exactly
    // at rest.
    _refusedShake = Tweens::Value(this, 0, 1, RefusedShakeSeconds, place).OnKill([place] { place(1); });
}

} // namespace vm::game

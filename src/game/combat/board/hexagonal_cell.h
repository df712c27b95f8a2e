#pragma once

#include "base/event.h"
#include "base/task.h"
#include "engine/input/pointer.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"
#include "engine/scene/prefab.h"
#include "engine/tween/tween.h"
#include "rules/combat/actions/combat_action.h"
#include "rules/combat/engine/run_records.h"

#include <map>
#include <optional>
#include <string>

namespace vm {
class MeshRenderer;
class ParticleSystem;
} // namespace vm

namespace vm::game {

class CellContentView;

/// The view of one hexagon of a level's board: the biome's cell model, what stands on it, its props, the fog over rows
/// ahead of the hero and the sparks of a cell still to be used. It turns presses into clicks and long presses; it
/// decides nothing, every change comes from its board.
class HexagonalCell : public Component, public IPressHandler, public IClickHandler {
public:
    static constexpr float outerRadius = 1.0f;
    static constexpr float innerRadius = 0.8660253882408142f;
    /// Added to the place of every content on a cell.
    static constexpr Vec3 contentOffset{0, 0.35f, 0};
    static constexpr float HideSeconds = 0.5f;
    static constexpr float FlySeconds = 0.6f;
    static constexpr float CloudFadeSeconds = 0.5f;
    static constexpr float ContentPopSeconds = 0.5f;

    /// A new cell view under the parent, with its container, its fog and its collider.
    static HexagonalCell& Create(const NodeRef& parent);

    Event<HexagonalCell&> OnClick;
    /// A tap on a cell that may not be tapped now: too far from the hero, fogged, or during a replay.
    Event<HexagonalCell&> OnRefusedClick;
    Event<HexagonalCell&> OnLongPressStarted;
    Event<HexagonalCell&> OnLongPressEnded;

    bool IsClickable = false;
    float m_WaitForLongPressDuration = 1.0f;

    Task<> LoadCell(BoardMapBiome biome, BoardCellData cellData, std::string contentPath, bool haveClouds,
                    bool isEditor, bool inPlayerRange);
    void Clear();
    void SetCompleted();
    void SetClickable(bool value) { IsClickable = value; }
    void SetEditorSelection(bool value);
    static constexpr float RefusedShakeSeconds = 0.35f;
    /// A short shake that says no; a second one waits for the first to end.
    void ShakeRefused();
    bool IsShaking() const { return _refusedShake.IsActive(); }

    /// Add this cell's fly-out or fly-in to the caller's timeline at the time given; they return when it ends.
    float PlayHideAnimation(const Sequence& sequence, float startTime);
    float PlayShowAnimation(const Sequence& sequence, float startTime);

    void RevealClouds();
    void HideClouds();
    /// Ends with the content's animation; the content goes on dissolving, then hides.
    Task<> PlayDissolve();
    Task<> PlaySurprise(std::string newContentPath, bool isGood);
    Task<> SwapContent(std::string newContentPath);
    void PrepareMimic();
    /// Turns the camp towards a point a little above the unit.
    Task<> EnemyAttackHeroAnim(Vec3 unitWorldPosition);
    Bounds GetBounds(bool decZ) const;

    const VOBoardCell* Data() const { return m_Data ? &*m_Data : nullptr; }
    bool IsCompleted() const { return m_IsCompleted; }
    bool IsLoaded() const { return _isLoaded; }
    bool InPlayerRange() const { return m_InPlayerRange; }
    bool HaveClouds() const { return m_HaveClouds; }
    bool IsShop() const { return m_IsShop; }
    bool IsContentVisible() const { return m_InPlayerRange || m_IsShop; }
    bool AreSparksPlaying() const;
    CellContentView* Content() const;
    Node& Container() const;
    Node& Clouds() const;
    const std::string& CloudLook() const { return _cloudLook; }
    bool IsLongPressActive() const { return m_IsLongPressActive; }

    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;
    void OnPointerClick(PointerEvent& event) override;

protected:
    void OnDisabled() override;

private:
    /// A boss figure stands about as tall as a camp.
    static constexpr float BossFigureScale = 0.55f;

    Node* PlaceContent(const Prefab& prefab);
    void ShowBossFigure(Node& content, const Prefab& boss);
    void SetCloudLook(const std::string& suffix);
    void SetCloudAlpha(float alpha);
    float CloudAlpha() const;
    void StartSparks();
    void StopSparks();
    Tween PopContent();
    Task<> RevealCloudsAsync();
    Task<> HideCloudsAsync();
    Task<> HideWhenDissolved(Task<> secondary);
    Task<> WaitLongPress(Ref<PointerEvent> press);
    void EndLongPress();

    std::optional<VOBoardCell> m_Data;
    bool m_IsCompleted = false;
    bool _isLoaded = false;
    bool m_IsShop = false;
    bool m_InPlayerRange = false;
    bool m_HaveClouds = false;
    Ref<Node> _container;
    Tween _refusedShake;
    Ref<Node> _clouds;
    Ref<Node> _cellModel;
    Ref<Node> _content;
    Ref<ParticleSystem> _sparks;
    std::map<std::string, Ref<Node>> _props;
    Vec3 _contentScale{1};
    std::string _cloudLook;
    float _cloudBaseAlpha = 1;
    std::optional<Task<>> _longPressWait;
    bool m_IsLongPressActive = false;
    int _loadGeneration = 0;
};

} // namespace vm::game

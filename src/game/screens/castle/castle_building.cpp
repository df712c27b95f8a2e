/*
 * Runs a castle building's model and the panel that floats over it. CastleBuilding gathers its
 * level models in Init, shows the one that fits in Assign, fits the tap area to it and reports
 * taps with its kind. CastleBuildingPanel takes its data through TryShow, draws the badges, mining
 * button and upgrade bar, and asks its Model for world points in Place. During an unfinished
 * upgrade a one-second signal keeps the bar moving.
 */
#include "game/screens/castle/castle_building.h"

#include "base/log.h"
#include "engine/animation/animator.h"
#include "engine/input/collider.h"
#include "engine/models/model_properties.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "game/shell/game_env.h"
#include "game/ui/widgets/pointer_handlers.h"
#include "game/ui/widgets/widget_styles.h"
#include "rules/config/conf.h"
#include "rules/model/castle_env.h"
#include "rules/save/signal.h"
#include "rules/util/utils.h"

namespace vm::game {

using namespace ui;

namespace {

constexpr float BadgeSize = theme::IconMedium;
constexpr float BarWidth = 240;
/// The panel stands this far above the building's top, in screen units, so that it does not hide the roof.
constexpr float PanelLift = 30;

// Falls back to the signal's clock when there is no game environment.
double GameTime() {
    return GameEnv::Exists() ? GameEnv::GameTime() : Signal::Env().GameTime;
}

/// Where a world point shows on the screen, or nothing behind the camera.
std::optional<Vec3> OnScreen(Vec3 world) {
    const Camera* lens = Camera::Main();
    if (!lens)
        return std::nullopt;
    const Vec3 point = lens->WorldToScreenPoint(world);
    // A point behind the camera would still project to screen coordinates, in the wrong place, so
    // it is refused. In front, the depth is dropped and the result lies flat at z 0.
    if (point.z <= 0)
        return std::nullopt;
    return Vec3(point.x, point.y, 0);
}

// A badge stands out more than its building, so a player taps it as often as the building itself.
Element BadgeOf(const char* icon, Color tint, const char* name, Ref<Node>& bind) {
    return Tappable(Box({Picture(theme::art::Medallion).Stretch(), Icon(icon, BadgeSize * 0.62f).Tint(tint)}))
        .Size(BadgeSize)
        .Name(name)
        .Bind(bind)
        .Hidden();
}

} // namespace

void CastleBuilding::Init(std::string kind) {
    m_Kind = std::move(kind);
    BuildingLevels.clear();
    Node& root = GetNode();
    for (int i = 0; i < root.ChildCount(); ++i) {
        Node& child = root.Child(i);
        // Children without a "level" property are not level models and are left alone. The icon's
        // place is optional and may stay null.
        const ModelProperties& props = ModelProperties::Of(child);
        if (!props.Has("level"))
            continue;
        BuildingLevels.push_back(
            {static_cast<int>(props.Number("level")), NodeRef(child), NodeRef(child.Find("UpgradeIconPlace"))});
    }
    if (Node* ui = root.Find("UI"))
        m_UI = NodeRef(*ui);
    if (Animator* animator = root.GetInChildren<Animator>())
        m_Animator = Ref<Animator>(*animator);
    // The tap area: an upright cylinder around the lot, as high as the level on show (see FitTapArea).
    const float height = m_UI ? std::max(MinTapHeight, m_UI->LocalPosition().y) : 2.5f;
    root.Add<Collider>(Collider::Shape::Cylinder, Vec3(TapDiameter, height, TapDiameter), Vec3(0, height * 0.5f, 0));
    auto& click = root.Add<PointerClickHandler>();
    // The kind is read at the time of the tap, so a later Assign with another kind is followed.
    click.Clicked.Add(this, [this](PointerEvent&) { ClickEvent(m_Kind); });
}

// Gives -1 when no level model is active.
int CastleBuilding::ShownLevel() const {
    for (const CastleBuildingDescriptor& level : BuildingLevels)
        if (level.Object && level.Object->IsActive())
            return level.Level;
    return -1;
}

// Shows the highest model that does not exceed the building's level. With models for 1, 3 and 5, a
// building of level 4 shows 3. If none is low enough, they are all hidden and the tap area keeps
// its size.
void CastleBuilding::Assign(const Building& building) {
    m_Kind = building.Kind;
    const CastleBuildingDescriptor* best = nullptr;
    for (const CastleBuildingDescriptor& level : BuildingLevels)
        if (level.Level <= building.Level && (!best || level.Level > best->Level))
            best = &level;
    for (const CastleBuildingDescriptor& level : BuildingLevels)
        if (level.Object)
            level.Object->SetActive(&level == best);
    if (best && best->Object)
        FitTapArea(*best->Object);
}

void CastleBuilding::FitTapArea(Node& shown) {
    // A column as high as the panel's place would stand in front of the lots behind a low building site.
    Collider* tap = GetNode().Get<Collider>();
    const Bounds bounds = WorldBoundsOf(shown);
    const float scale = GetNode().WorldScale().y;
    if (!tap || bounds.IsEmpty() || scale <= 0)
        return;
    // The collider's size is in the building's own units, so the world height is divided by the
    // scale. With the top at 7, the base at 1 and a scale of 2, the height is 3, unless
    // MinTapHeight is greater.
    const float height = std::max(MinTapHeight, (bounds.max.y - GetNode().Position().y) / scale);
    tap->Size = Vec3(TapDiameter, height, TapDiameter);
    tap->Center = Vec3(0, height * 0.5f, 0);
}

Vec3 CastleBuilding::GetBuildingHintWorldPosition() const {
    return m_UI ? m_UI->Position() : GetNode().Position();
}

// Uses the icon's place on the active level. Without that place, or without an active level, it
// logs a warning and gives the panel's anchor instead, so the badge still has somewhere to stand.
Vec3 CastleBuilding::GetUpgradeIconWorldPosition() const {
    for (const CastleBuildingDescriptor& level : BuildingLevels) {
        if (!level.Object || !level.Object->IsActive())
            continue;
        if (level.UpgradeIconPlace)
            return level.UpgradeIconPlace->Position();
        Log::Warning("not found {}, {}={}, this={}", "upgradeIconPlace", "curStage", level.Object->Name(),
                     GetNode().Name());
        return GetBuildingHintWorldPosition();
    }
    Log::Warning("not found {}, this={}", "curStage", GetNode().Name());
    return GetBuildingHintWorldPosition();
}

// The result tells whether the model went away: true if it, or its animator during the wait, is
// gone, false once the animation has ended. A model that never had an animator logs an error and
// also gives false.
Task<bool> CastleBuilding::PlayUpgradeAnim(Ref<CastleBuilding> model) {
    if (!model)
        co_return true;
    if (!model->m_Animator) {
        Log::Error("PlayUpgradeAnim: fail, null animator, this: {}", model->GetNode().Name());
        co_return false;
    }
    static constexpr std::string_view State = "complete_upgrade";
    const Ref<Animator> animator = model->m_Animator;
    animator->Play(State);
    // The state may not be current right after Play, so this first waits for it to begin. Without
    // it, the next wait could take the old state for the end of the animation. Both waits stop if
    // the animator is destroyed.
    co_await WaitWhile([animator] { return animator && !animator->CurrentState().IsName(State); });
    co_await WaitWhile([animator] {
        if (!animator)
            return false;
        const AnimatorStateInfo state = animator->CurrentState();
        return state.IsName(State) && state.normalizedTime < 1;
    });
    co_return !animator;
}

// Kind goes into the node names here, so it must be set before Build. Body and badges are separate
// nodes because Place puts them at different points.
Element CastleBuildingPanel::Build() {
    Element bar = Box({Picture(theme::art::BarTrack).Stretch(),
                       Bar(theme::Blue).Bind(m_ProgressbarFiller).Stretch(Insets::All(4)),
                       Label(theme::Small).Bind(m_ProgressbarText).Name("UpgradeTimer").NoWrap()})
                      .Size(BarWidth, theme::BarHeight)
                      .Bind(m_ProgressbarPanel)
                      .Name("UpgradeBar")
                      .Hidden();
    Element mining = Tappable(Box({Picture(theme::art::Medallion).Stretch(),
                                   Icon(BadgeSize * 0.7f).Bind(m_MiningIcon).Name("MiningIcon")})
                                  .Size(BadgeSize * 1.3f))
                         .Bind(m_MiningButton)
                         .Name("Collect_" + Kind)
                         .Hidden();
    Element body = Column({std::move(mining), std::move(bar)}).Gap(theme::GapSmall).Bind(m_Body).Name("PanelBody");
    Element badges = Box({BadgeOf(theme::art::ArrowUp, theme::Good, "UpgradeBadge", m_UpgradeIcon),
                          BadgeOf(theme::art::Check, theme::Gold, "ReadyBadge", m_ReadyToCompleteIcon)})
                         .Size(BadgeSize)
                         .Bind(m_Badges)
                         .Name("Badges");
    return Box({std::move(body), std::move(badges)}).Name("Panel_" + Kind);
}

// The signal's handler and the endless pulse both refer to this panel, so they are ended with it.
void CastleBuildingPanel::OnDestroyed() {
    _secondPassed.Disconnect();
    _pulseSequence.Kill();
}

// Equal data is skipped unless CanShowOldData is set, which spares a redraw. The old data is
// copied first because CurData is overwritten before the comparison.
void CastleBuildingPanel::TryShow(const Data& data) {
    const Data old = CurData;
    CurData = data;
    if (old == data && !CanShowOldData)
        return;
    if (data.ShowsAnything())
        Show(data);
    else
        Hide();
}

void CastleBuildingPanel::Show(const Data& data) {
    GetNode().SetActive(true);
    Assign(data);
}

void CastleBuildingPanel::Hide() {
    _secondPassed.Disconnect();
    GetNode().SetActive(false);
}

// Drops the previous subscription first, so repeated calls do not leave several timers running. A
// new one is made only for an upgrade still in progress.
void CastleBuildingPanel::Assign(const Data& data) {
    _secondPassed.Disconnect();
    CurData = data;
    m_MiningButton->GetNode().SetActive(data.CanCollect);
    if (data.CanCollect && data.building && data.building->BuildingData && data.building->BuildingData->MiningStorage) {
        const std::string& kind = data.building->BuildingData->MiningStorage->Kind;
        // The icon is loaded again only when the mined kind changes.
        if (kind != _miningIconKind) {
            _miningIconKind = kind;
            styles::LoadIcon(*m_MiningIcon, VOCost::GetCostPath(kind, true));
        }
    }
    m_UpgradeIcon->SetActive(data.CanUpgrade);
    m_ReadyToCompleteIcon->SetActive(data.ReadyToComplete);
    if (data.IsUpgrading) {
        m_ProgressbarPanel->SetActive(!data.ReadyToComplete);
        if (!data.ReadyToComplete) {
            // The upgrade's start is on the game's time, which may run ahead of the tick's clock.
            _secondPassed = Signal::Env().OnSecondPassed.Subscribe([this](double) { OnSecondPassed(GameTime()); });
            // Fills the bar at once instead of leaving old values until the first tick.
            OnSecondPassed(GameTime());
        }
    } else {
        m_ProgressbarPanel->SetActive(false);
    }
    // Puts the pulse back to its start before deciding whether it plays, so the badge does not
    // stay at a scale from mid-pulse.
    if (_pulseSequence)
        _pulseSequence.Rewind();
    if (data.CanUpgrade)
        SetUpgradePulse();
    Place();
}

void CastleBuildingPanel::OnSecondPassed(double time) {
    if (!CurData.building)
        return;
    const double total = CurData.UpgradeData ? CurData.UpgradeData->UpgradeTime : 0;
    // For an upgrade of 60 seconds begun at 100, a time of 115 leaves 45 and fills a quarter of
    // the bar. Without a duration the fraction is set to 2, which hides the bar below and avoids a
    // division by zero.
    const double left = total > 0 ? total + CurData.building->UpgradeStartTime - time : 0;
    const double fraction = total > 0 ? 1 - left / total : 2;
    if (fraction > 1) {
        m_ProgressbarPanel->SetActive(false);
        return;
    }
    m_ProgressbarText->SetText(Utils::GetTimeLeftFormat1String(std::max(0.0, left)));
    // A time before the start gives a negative fraction, which is shown as an empty bar.
    m_ProgressbarFiller->SetFillAmount(static_cast<float>(std::max(0.0, fraction)));
}

// The sequence is made once and kept for reuse: it loops forever and is not killed automatically,
// so later calls just play it again.
void CastleBuildingPanel::SetUpgradePulse() {
    if (!_pulseSequence) {
        const Sequence pulse = Tweens::NewSequence();
        pulse.Append(Tweens::Scale(m_UpgradeIcon, 1.1f, 0.3f));
        pulse.Append(Tweens::Scale(m_UpgradeIcon, 1.0f, 0.3f));
        pulse.SetLoops(Tween::Forever).SetAutoKill(false).SetOwner(this);
        _pulseSequence = pulse;
    }
    _pulseSequence.Play();
}

// Body and badges are hidden separately, each when its own point cannot be shown. Without a Model
// both stay as they are.
void CastleBuildingPanel::Place() {
    if (!Model)
        return;
    const std::optional<Vec3> hint = OnScreen(Model->GetBuildingHintWorldPosition());
    m_Body->SetActive(hint.has_value());
    if (hint)
        m_Body->SetPosition(*hint + Vec3(0, PanelLift, 0));
    const std::optional<Vec3> badge = OnScreen(Model->GetUpgradeIconWorldPosition());
    m_Badges->SetActive(badge.has_value());
    if (badge)
        m_Badges->SetPosition(*badge + Vec3(BadgeSize * 0.7f, 0, 0));
}

} // namespace vm::game

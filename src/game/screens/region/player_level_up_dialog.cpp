/*
 * Shows a rise of the player's level as a bar that fills up, starts again from empty and stops at
 * the new experience, together with the hero's stats. TryShow asks the user's state for a level
 * change and hands the progress before and after to Show, which passes it to Assign. Assign sets
 * the old state at once and starts PlayStages, which steps through the remaining stages and
 * switches the stats to the new level as the bar starts over.
 */
#include "game/screens/region/player_level_up_dialog.h"

#include "engine/tween/tween.h"
#include "game/screens/profile/hero_panels.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "kit/lang.h"
#include "rules/config/conf.h"
#include "rules/config/player_records.h"
#include "rules/model/barracks_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

namespace vm::game {

using namespace ui;

namespace {

/// How long each stage of the bar takes.
struct ProgressStageSettings {
    PlayerLevelUpDialog::ProgressStage Stage;
    float Duration;
};
// Each stage needs exactly one entry, or DurationOf fails. A duration of 0 makes the bar jump
// instead of gliding.
constexpr std::array StageSettings{
    ProgressStageSettings{PlayerLevelUpDialog::ProgressStage::OldCur, 0.0f},
    ProgressStageSettings{PlayerLevelUpDialog::ProgressStage::OldMax, 0.5f},
    ProgressStageSettings{PlayerLevelUpDialog::ProgressStage::NewMin, 0.0f},
    ProgressStageSettings{PlayerLevelUpDialog::ProgressStage::NewCur, 0.5f},
};

} // namespace

Element PlayerLevelUpDialog::Build() {
    return DialogFrame("lb_player_level_up", {.close = &CloseBt},
                       // The player's own level, which experience raises, not a hero's level of the barracks.
                       {Row({Label("lb_your_level", theme::Heading).Name("LevelOwner").NoWrap(),
                             Box({Icon(theme::art::Star, theme::IconLarge).Tint(theme::Gold),
                                  Literal("", theme::Banner).Name("LevelValue").Bind(m_LevelValueText).NoWrap()})
                                 .Size(theme::IconLarge)})
                            .Gap(theme::Gap)
                            .AlignMiddle(),
                        Bar(theme::Gold).Name("LevelUpBar").Bind(m_Fill).FillWidth(),
                        Panel(theme::Well, {View<HeroStats>().Bind(m_HeroStats).Name("LevelUpStats").HugHeight()})
                            .AlignMiddle()
                            .FillWidth(),
                        Button("bt_ok").Name("LevelUpOk").Bind(m_Ok)})
        .Name("PlayerLevelUpDialog");
}

void PlayerLevelUpDialog::OnCreated() {
    AddEvent(*m_Ok, [this] { Close(); });
}

// Returns null when there is no game environment or the level did not change. The save comes
// before the dialog, so it does not depend on one being shown.
PlayerLevelUpDialog* PlayerLevelUpDialog::TryShow() {
    if (!GameEnv::Exists())
        return nullptr;
    const LevelChange change = GameEnv::UserEnv().CheckLevelChanges();
    if (!change.changed)
        return nullptr;
    SaveManager::Instance().Save(SaveProgress::None);
    return Show({MakePlayerLevelProgress(change.before.CurLevel, change.before.CurExp),
                 MakePlayerLevelProgress(change.after.CurLevel, change.after.CurExp)});
}

PlayerLevelUpDialog* PlayerLevelUpDialog::Show(const Data& data) {
    static const Prefab prefab("PlayerLevelUpDialog",
                               [](Node& node) { View<PlayerLevelUpDialog>().blueprint.BuildInto(node); });
    PlayerLevelUpDialog* dialog = Dialogs::ShowDialog<PlayerLevelUpDialog>(prefab, nullptr, dialog_mode::Sub, false);
    if (dialog)
        dialog->Assign(data);
    return dialog;
}

// The data and the hero's kind must be set first, as the stats and the stages read them. The kind
// is taken once, so both fillings of the stats show the same hero. PlayStages runs on by itself,
// and nothing here waits for it.
void PlayerLevelUpDialog::Assign(const Data& data) {
    _data = data;
    _heroKind = GameEnv::Exists() ? GameEnv::UserEnv().HeroKind : std::string();
    FillStats(false);
    AnimEvent_RefreshProgress(ProgressStage::OldCur);
    PlayStages().Forget();
}

float PlayerLevelUpDialog::DurationOf(ProgressStage stage) {
    const auto count = std::ranges::count(StageSettings, stage, &ProgressStageSettings::Stage);
    if (count != 1)
        Fail("PlayerLevelUpDialog: {} settings for stage {}", count, static_cast<int>(stage));
    return std::ranges::find(StageSettings, stage, &ProgressStageSettings::Stage)->Duration;
}

// The old state stands for 0.3 seconds and the bar fills for 0.5. At 0.8 the level and stats
// change, and the bar drops to empty and glides to its new value until 1.3. A rise from level 3 to
// 6 still fills the bar once, and the number goes straight from 3 to 6.
Task<> PlayerLevelUpDialog::PlayStages() {
    co_await Delay(0.3);
    AnimEvent_RefreshProgress(ProgressStage::OldMax);
    co_await Delay(DurationOf(ProgressStage::OldMax));
    // No delay follows, because this stage takes no time. Were it given a duration, the NewCur
    // call below would kill its tween before the bar reached empty.
    AnimEvent_RefreshProgress(ProgressStage::NewMin);
    AnimEvent_RefreshStatsToNew();
    AnimEvent_RefreshProgress(ProgressStage::NewCur);
}

void PlayerLevelUpDialog::AnimEvent_RefreshProgress(ProgressStage stage) {
    const float duration = DurationOf(stage);
    float value = 0;
    int level = 0;
    switch (stage) {
    case ProgressStage::OldCur:
        value = _data.OldProgress.Value;
        level = _data.OldProgress.Level;
        break;
    case ProgressStage::OldMax:
        value = 1;
        level = _data.OldProgress.Level;
        break;
    case ProgressStage::NewMin:
        value = 0;
        level = _data.NewProgress.Level;
        break;
    case ProgressStage::NewCur:
        value = _data.NewProgress.Value;
        level = _data.NewProgress.Level;
        break;
    default:
        Log::Error("unexpected progressStage='{}', this={}", static_cast<int>(stage), GetNode().FullName());
        return;
    }
    m_LevelValueText->SetText(std::to_string(level));
    // A tween still running would overwrite the value set below, so it is stopped before either
    // branch.
    _tween.Kill();
    if (duration <= 0) {
        m_Fill->SetFillAmount(value);
        return;
    }
    // The tween holds its own reference and checks it, so that a step after the image is gone does
    // nothing.
    const Ref<Image> fill = m_Fill;
    // Starts from where the bar stands, so NewCur rises from 0 only because NewMin has emptied it
    // first.
    _tween = Tweens::Value(this, m_Fill->FillAmount(), value, duration, [fill](float amount) {
        if (fill)
            fill->SetFillAmount(amount);
    });
}

void PlayerLevelUpDialog::AnimEvent_RefreshStatsToNew() {
    FillStats(true);
}

void PlayerLevelUpDialog::FillStats(bool toNew) {
    if (!GameEnv::Exists())
        return;
    const vm::UserEnv& user = GameEnv::UserEnv();
    const BarracksEnv& barracks = GameEnv::BarracksEnv();
    // A hero missing from the barracks leaves the stats panel as it was.
    if (!barracks.Heroes.contains(_heroKind))
        return;
    const Hero& hero = barracks.GetHero(_heroKind);
    // The hero's whole stats, gear included: first at the old level, then at the new one with what the level added.
    const VOHero* before = Conf::GetHero(_heroKind, _data.OldProgress.Level);
    const VOHero* after = Conf::GetHero(_heroKind, _data.NewProgress.Level);
    HeroStatsCustomArgs args;
    if (toNew) {
        args.OldHeroData = before;
        args.NewHeroData = after;
    } else {
        args.OverrideHeroData = before;
    }
    m_HeroStats->Sync(hero, nullptr, nullptr, args, user.CreateDeps());
}

} // namespace vm::game

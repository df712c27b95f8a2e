#pragma once

#include "base/task.h"
#include "engine/tween/tween.h"
#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"
#include "rules/model/level_entry.h"

namespace vm::game {

class HeroStats;

/// The player's new level: the bar fills up to the old level's end, starts again at the new one, and the hero's
/// stats show what the level brought.
class PlayerLevelUpDialog : public BaseDialog {
public:
    enum class ProgressStage { OldCur, OldMax, NewMin, NewCur };

    struct Data {
        PlayerLevelProgress OldProgress;
        PlayerLevelProgress NewProgress;
    };

    ui::Element Build();
    void Assign(const Data& data);
    const Data& GetData() const { return _data; }

    /// Shows the dialog when the player's level has changed since it was last looked at; null otherwise.
    static PlayerLevelUpDialog* TryShow();
    static PlayerLevelUpDialog* Show(const Data& data);

    void AnimEvent_RefreshProgress(ProgressStage stage);
    void AnimEvent_RefreshStatsToNew();

protected:
    void OnCreated() override;

private:
    Task<> PlayStages();
    void FillStats(bool toNew);
    static float DurationOf(ProgressStage stage);

    Ref<TextLabel> m_LevelValueText;
    Ref<Image> m_Fill;
    Ref<HeroStats> m_HeroStats;
    Ref<PushButton> m_Ok;
    Tween _tween;
    Data _data;
    std::string _heroKind;
};

} // namespace vm::game

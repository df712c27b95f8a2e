#pragma once

#include "engine/ui/builder.h"
#include "rules/model/hero_stats.h"
#include "rules/model/user_records.h"

#include <functional>

namespace vm::game {

class StatPrefab;
class UIButton;

/// Six stat lines of one hero, each with the change that a swap or a level-up would make.
class HeroStats : public Component {
public:
    ui::Element Build();
    void Sync(const Hero& hero, const EquipmentPtr& removeEquipment, const EquipmentPtr& addEquipment,
              const HeroStatsCustomArgs& args, const Deps_UpdateHeroesPassives& deps);
    void SetMinimize(bool minimize);

    std::vector<Ref<StatPrefab>> m_Rows;
    Event<StatPrefab&> HeroStatPointerDown, HeroStatPointerUp;

protected:
    void OnCreated() override;
};

/// The current and the best power, with a bar between them; its button explains both.
class PowerPanel : public Component {
public:
    ui::Element Build();
    void Assign(std::pair<int, int> power);

    Ref<PushButton> m_Button;
    Ref<TextLabel> m_CurPowerText, m_MaxPowerText;
    Ref<Image> m_CurPowerFiller;

protected:
    void OnCreated() override;

private:
    std::pair<int, int> _power{0, 0};
};

/// The four deck presets of one hero for one use; a press makes another the chosen one.
class CardPresetsPanel : public Component {
public:
    ui::Element Build();
    void Assign(CardsPresetType presetType, std::string heroKind, std::function<void()> onPresetChanged);
    void Refresh();

    std::vector<Ref<PushButton>> m_Buttons;
    std::vector<Ref<Image>> m_Bgs;

protected:
    void OnCreated() override;

private:
    void Press(int index);

    CardsPresetType _presetType = CardsPresetType::Library;
    std::string _heroKind;
    std::function<void()> _onPresetChanged;
};

} // namespace vm::game

#pragma once

#include "engine/ui/builder.h"
#include "rules/model/hero_stats.h"
#include "rules/model/user_records.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace vm {
class CombatHero;
struct SpellCardData;
} // namespace vm

namespace vm::game {

class SpellCardBase;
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

/// Shows the cards as faces at that scale under the container, making more as the row needs them; the faces past the
/// last card are hidden. Each holder is named the prefix and its place from 1.
void ShowCardFaces(Node& container, std::vector<Ref<SpellCardBase>>& faces, const std::vector<SpellCardData>& cards,
                   float scale, std::string_view namePrefix);

/// The four deck presets of one hero for one use; a press makes another the chosen one. With m_RefreshCards it also
/// lays out the cards of the chosen preset, read for the hero.
class CardPresetsPanel : public Component {
public:
    static constexpr int Presets = 4;
    static constexpr float CardScale = 0.42f;

    ui::Element Build();
    void Assign(CardsPresetType presetType, std::string heroKind, std::function<void()> onPresetChanged);
    void Refresh();

    /// Set on the template: whether the chosen preset's cards are shown.
    bool m_RefreshCards = false;
    std::vector<Ref<PushButton>> m_Buttons;
    std::vector<Ref<Image>> m_Bgs;
    Ref<Node> m_CardsContainer;
    /// The cards shown, in slot order; the pool keeps the spare ones hidden.
    std::vector<Ref<SpellCardBase>> _cardViews;

protected:
    void OnCreated() override;

private:
    void Press(int index);
    void RefreshButtons();
    void RefreshCards();

    CardsPresetType _presetType = CardsPresetType::Library;
    std::string _heroKind;
    std::function<void()> _onPresetChanged;
    std::shared_ptr<const CombatHero> _caster;
};

} // namespace vm::game

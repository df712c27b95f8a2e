#pragma once

#include "engine/ui/builder.h"
#include "game/screens/rating/user_row.h"
#include "game/ui/base_dialog.h"
#include "rules/model/rating/rating_competition_env.h"
#include "rules/model/rating/rating_views.h"

namespace vm {
class TextLabel;
class Image;
class PressEvents;
class CombatHero;
} // namespace vm

namespace vm::game {

class ActiveSpellButton;
class Hero3DPanel;
class HeroStats;
class PowerPanel;
class SpellCardBase;

/// A rival as their best fight of the season stored them: hero, stats, gear, deck, level and power.
class RatingUserProfileDialog : public BaseDialog {
public:
    ui::Element Build();
    static Prefab& Template();
    static void Open(const UserRowData& row, bool showBackButton);
    /// Asks the server for the rival's best fight and shows it; a second call drops the first reply.
    Task<> Assign(UserRowData userRowData, bool showBackButton);

    Ref<Node> m_DialogBlocker;
    Ref<PushButton> m_BackButton, m_CloseButton;
    Ref<UserRow> m_UserRow;
    Ref<Node> m_NoCombatPanel, m_BodyPanel;
    Ref<HeroStats> m_HeroStats;
    Ref<Hero3DPanel> m_Hero3DPanel;
    Ref<Node> m_MiddlePanel, m_HeroPanel;
    Ref<TextLabel> m_HeroLevelText, m_HeroClassText, m_HeroNameText;
    std::vector<Ref<Image>> m_EquipmentIcons;
    std::vector<Ref<PressEvents>> m_EquipmentSlots;
    Ref<Node> m_CardsPanel, m_CardsContainer;
    Ref<Node> m_ProgressbarsPanel;
    Ref<PowerPanel> m_PowerPanel;
    Ref<Image> m_HeroLevelProgressbar, m_PassiveAbilityBtImage;
    Ref<TextLabel> m_HeroLevelExpLabel, m_PassiveTreeLevel, m_PassiveTreeProgress;
    Ref<ActiveSpellButton> m_ActiveAbilityBt;
    Ref<TextLabel> m_ActiveAbilityLabel, m_ActiveAbilityLevel;
    std::vector<Ref<Node>> m_PassiveTreeMarks;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void Refresh();
    void RefreshHeroStats(const RatingRivalBuild& build);
    void RefreshMiddlePanel(const RatingRivalBuild& build);
    void RefreshCards(const RatingCompetitionCombatSave& best);
    void RefreshProgressbars(const RatingCompetitionCombatSave& best, const RatingRivalBuild& build);
    void RefreshActiveAbility(const Hero& hero);
    void ShowParts(bool shown);

    std::shared_ptr<bool> _cts = std::make_shared<bool>(false);
    UserRowData _userRowData;
    bool _showBackButton = false;
    std::optional<GetDetailedUserInfoResponse> _getDetailedUserInfoResponse;
    std::optional<RatingRivalBuild> _build;
    /// The rival's hero as a fighter, whose numbers the card faces print.
    std::shared_ptr<CombatHero> _caster;
    std::vector<Ref<SpellCardBase>> _cardViews;
};

} // namespace vm::game

#pragma once

#include "engine/tween/tween.h"
#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"
#include "rules/model/blessing_env_data.h"

#include <array>
#include <string>
#include <vector>

namespace vm {
class Image;
class TextLabel;
} // namespace vm

namespace vm::game {

/// The blessing for the next run: the main bonuses to choose one from, the extra bonuses that the count of
/// activations opens, and the ways to activate the chosen one (free the first time, then for an advert or crystals).
class BlessingDialog : public BaseDialog {
public:
    static constexpr int MainCount = 3;
    static constexpr int ExtraCount = 6;

    ui::Element Build();

    void Assign(const BlessingDialogData& data);
    /// The chosen main bonus, or -1.
    int SelectedMainBonus() const;
    void SelectMainBonus(int index);
    /// Jolts every main bonus, as when an activation is asked for with none chosen.
    void PlayShakeMainBonuses();
    const BlessingDialogData& Data() const { return _data; }

    std::array<Ref<PushButton>, MainCount> m_MainButtons;
    Ref<PushButton> m_AdButton, m_CurrencyButton, m_FreeButton;

protected:
    void OnCreated() override;

private:
    void ShowHint(std::size_t index);

    BlessingDialogData _data;
    std::vector<Tween> _shakes;
    Ref<TextLabel> m_SelectLabel, m_ActivatedLabel, m_ProgressbarText, m_PriceText;
    Ref<Image> m_ProgressbarFiller, m_PriceIcon;
    Ref<Node> m_ActivationPanel;
    std::array<Ref<Image>, MainCount> m_MainIcons, m_MainFills, m_MainFrames, m_MainOverlays;
    std::array<Ref<TextLabel>, MainCount> m_MainNames, m_MainDescs, m_MainLevels;
    std::array<Ref<TextLabel>, ExtraCount> m_ExtraDescs, m_ExtraRequirements;
    std::array<Ref<Image>, ExtraCount> m_ExtraIcons, m_ExtraBgs, m_ExtraOpened, m_ExtraClosed;
};

/// The blessing screen's logic: choice, payment and activation over the blessing model.
class BlessingMediator : public DialogMediatorOf<BlessingDialog> {
public:
    static BlessingDialog* Show();

    void OnInit(BlessingDialog& dialog) override;
    void OnShow() override;
    void OnRemove() override;
    void Assign();
    void ActivateMainBonus(const std::string& kind, const std::string& buttonType);

private:
    void OnMainClicked(int index);
    void OnPayClicked(bool free);
    void OnAdClicked();
};

} // namespace vm::game

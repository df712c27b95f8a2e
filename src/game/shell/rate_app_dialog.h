#pragma once

#include "base/event.h"
#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"

namespace vm::game {

struct RateAppStarData {
    int Index = 0;
    bool IsOn = false;

    int Number() const { return Index + 1; }
    bool IsOff() const { return !IsOn; }
};

/// One star of the rating prompt: lit up to the one the player chose.
class RateAppStar : public Component {
public:
    ui::Element Build();

    Ref<PushButton> m_Button;
    Ref<Node> m_ActiveIcon, m_InactiveIcon;
    RateAppStarData Data;
    Event<RateAppStar&> Clicked;

    void Refresh();
    bool IsInteractable() const;
    void SetInteractable(bool value);

protected:
    void OnCreated() override;
};

/// Asks a player who has come some way for stars: four or more lead to the store page, fewer only thank. Shown at
/// most three times, twelve hours and a further map apart, never once stars were given.
class RateAppDialog : public BaseDialog {
public:
    static constexpr int StarCount = 5;
    static constexpr int StoreStars = 4;

    ui::Element Build();
    static Prefab& Template();

    /// Arms the prompt for the next TryShow.
    static void CanTryShow();
    /// Shows the prompt when the player's history and the screen allow; true when shown.
    static bool TryShow();
    /// The store page; a setting of the build.
    static std::string& StoreUrl();
    static void OpenAppUrl();

    void Assign();
    const std::vector<Ref<RateAppStar>>& Stars() const { return _stars; }
    RateAppStar* ClickedStar() const { return _clickedStar ? _clickedStar.Get() : nullptr; }

    Ref<Node> m_StarsContainer;
    Ref<PushButton> m_RateButton, m_ThanksButton, m_LaterButton;

protected:
    void OnCreated() override;

private:
    void RefreshStars();
    void OnStarClicked(RateAppStar& star);
    void OnRate();
    void OnLater();
    static void RecordChoice(const std::string& action, const std::string& reason, std::optional<int> stars);

    std::vector<Ref<RateAppStar>> _stars;
    Ref<RateAppStar> _clickedStar;
};

} // namespace vm::game

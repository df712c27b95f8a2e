/*
 * Asks the player to rate the game and decides when the question may appear. TryShow needs the
 * prompt to be due and armed with no dialog open; if one is open, it waits for the top dialog to
 * close, arms the prompt again and retries. In the dialog, a click on a star sets _clickedStar,
 * from which RefreshStars redraws the row, and the rate and later buttons record the choice
 * through RecordChoice before anything closes.
 */
#include "game/shell/rate_app_dialog.h"

#include "base/log.h"
#include "engine/platform/device.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "rules/model/rate_app.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

namespace vm::game {

using namespace ui;

namespace {

/// A waiting prompt, armed again when the dialog it waits for closes.
Connection& Waiting() {
    // Holds one subscription for the whole program, since TryShow is static and has no dialog of
    // its own to keep it. A new wait replaces the one before.
    static Connection connection;
    return connection;
}

} // namespace

Element RateAppStar::Build() {
    return Tappable(Box({Icon(theme::art::Star, theme::IconMedium + theme::Gap)
                             .Tint(theme::Locked)
                             .Name("Off")
                             .Bind(m_InactiveIcon),
                         Icon(theme::art::Star, theme::IconMedium + theme::Gap)
                             .Tint(theme::Gold)
                             .Name("On")
                             .Bind(m_ActiveIcon)
                             .Hidden()}))
        .Size(theme::IconMedium + theme::Gap)
        .Bind(m_Button);
}

void RateAppStar::OnCreated() {
    m_Button->Clicked.Add(this, [this] { Clicked(*this); });
}

void RateAppStar::Refresh() {
    // The two icons are swapped as a pair, so Data has to be up to date before this is called.
    m_ActiveIcon->SetActive(Data.IsOn);
    m_InactiveIcon->SetActive(Data.IsOff());
}

bool RateAppStar::IsInteractable() const {
    return m_Button->IsInteractable();
}

void RateAppStar::SetInteractable(bool value) {
    m_Button->SetInteractable(value);
}

Element RateAppDialog::Build() {
    Elements stars;
    for (int i = 0; i < StarCount; ++i)
        stars.push_back(View<RateAppStar>().Name(fmt::format("Star{}", i + 1)));
    return DialogFrame("rate_title", {.close = &CloseBt},
                       {Label("rate_text", theme::Body).Name("RateText"),
                        Row(std::move(stars)).Gap(theme::GapSmall).Bind(m_StarsContainer).Name("Stars"),
                        Row({Button("bt_later", theme::Secondary).Bind(m_LaterButton).Name("LaterButton"),
                             Button("bt_rate").Bind(m_RateButton).Name("RateButton"),
                             Button("bt_thanks").Bind(m_ThanksButton).Name("ThanksButton")})
                            .Gap(theme::Gap)})
        .Name("RateAppDialog");
}

Prefab& RateAppDialog::Template() {
    static Prefab prefab("RateAppDialog", [](Node& node) { View<RateAppDialog>().blueprint.BuildInto(node); });
    return prefab;
}

std::string& RateAppDialog::StoreUrl() {
    // No store sells the game: a build that has a store page names it here.
    static std::string url;
    return url;
}

void RateAppDialog::OpenAppUrl() {
    if (StoreUrl().empty()) {
        Log::Info("stop, bad url, platform: 'desktop'");
        return;
    }
    Device::OpenUrl(StoreUrl());
}

void RateAppDialog::CanTryShow() {
    GameEnv::RateApp().CanTryShow();
    Log::Info("(Adm) CanTryShow, stage: ''");
}

bool RateAppDialog::TryShow() {
    if (!GameEnv::Exists())
        return false;
    // Taken before the other checks, so an attempt that stops further down has used up the arming
    // as well; the waiting handler therefore arms it again.
    const bool armed = GameEnv::RateApp().TakeArmed();
    if (!RateApp::IsDue())
        return false;
    const auto& list = BaseDialog::List();
    if (!list.empty()) {
        Log::Info("(Adm) TrySh..Rate..: stop, has dialogs: {}, '{}'", list.size(),
                  list.back() ? DialogName(*list.back()) : std::string());
        Ref<BaseDialog> top;
        // The top dialog is the active one with the highest sibling index. With active dialogs at
        // 2 and 3 and an inactive one at 5, the one at 3 is chosen. Entries whose dialog is gone
        // are passed over.
        for (const Ref<BaseDialog>& dialog : list)
            if (dialog && dialog->GetNode().IsActive() &&
                (!top || dialog->GetNode().SiblingIndex() > top->GetNode().SiblingIndex()))
                top = dialog;
        if (!top) {
            Log::Error("TrySh..Rate..: null topDialog");
            return false;
        }
        // Only an armed prompt waits for the dialog; otherwise this attempt simply ends.
        if (!armed)
            return false;
        Log::Info("(Adm) TrySh..Rate..: wait close topDialog ('{}') ...", DialogName(*top));
        Waiting() = top->OnHideAnimMethodFinished.Subscribe([] {
            // The order matters: the subscription goes first, because TryShow may store a new one
            // if yet another dialog is open, and CanTryShow has to arm the prompt before TryShow
            // takes it.
            Waiting() = {};
            CanTryShow();
            TryShow();
        });
        return false;
    }
    if (!armed) {
        Log::Info("(Adm) TrySh..Rate..: stop, not CanTryShow");
        return false;
    }
    GameEnv::ShowRateApp();
    // Counted only here, so attempts that were stopped or put off do not count as displays.
    RateApp::RecordShown();
    return true;
}

void RateAppDialog::OnCreated() {
    // The stars are collected in the row's order, which RefreshStars uses to number them.
    for (Node* child : m_StarsContainer->Children())
        if (RateAppStar* star = child->Get<RateAppStar>()) {
            _stars.emplace_back(*star);
            star->Clicked.Add(this, [this](RateAppStar& clicked) { OnStarClicked(clicked); });
        }
    m_ThanksButton->Clicked.Add(this, [this] { Close(); });
    m_RateButton->Clicked.Add(this, [this] { OnRate(); });
    m_LaterButton->Clicked.Add(this, [this] { OnLater(); });
}

void RateAppDialog::Assign() {
    // Clears what an earlier display left behind. Rating stays disabled until a star is clicked.
    _clickedStar = {};
    m_ThanksButton->GetNode().SetActive(false);
    m_LaterButton->GetNode().SetActive(true);
    m_LaterButton->SetInteractable(true);
    m_RateButton->GetNode().SetActive(true);
    m_RateButton->SetInteractable(false);
    RefreshStars();
}

void RateAppDialog::RefreshStars() {
    for (std::size_t i = 0; i < _stars.size(); ++i) {
        RateAppStar& star = *_stars[i];
        star.GetNode().SetActive(true);
        star.Data.Index = static_cast<int>(i);
        // With a clicked number of 3, the stars at index 0, 1 and 2 light up and the rest go dark;
        // with no click all are dark.
        star.Data.IsOn = _clickedStar && _clickedStar->Data.Number() >= static_cast<int>(i) + 1;
        star.SetInteractable(true);
        star.Refresh();
    }
}

void RateAppDialog::OnStarClicked(RateAppStar& star) {
    Log::Info("clicked star, number: {}", star.Data.Number());
    _clickedStar = Ref<RateAppStar>(star);
    m_RateButton->SetInteractable(true);
    RefreshStars();
}

void RateAppDialog::OnRate() {
    if (!_clickedStar)
        return;
    const int stars = _clickedStar->Data.Number();
    RecordChoice("RateApp", "btRate", stars);
    // Ratings from StoreStars up close the dialog and go on to the store page. Lower ones keep it
    // open with only the thanks button and locked stars, so the recorded rating cannot change.
    if (stars >= StoreStars) {
        Close();
        OpenAppUrl();
        return;
    }
    m_RateButton->GetNode().SetActive(false);
    m_LaterButton->GetNode().SetActive(false);
    m_ThanksButton->GetNode().SetActive(true);
    m_ThanksButton->SetInteractable(true);
    for (const Ref<RateAppStar>& star : _stars)
        star->SetInteractable(false);
}

void RateAppDialog::OnLater() {
    RecordChoice("Later", "btLater", std::nullopt);
    Close();
}

void RateAppDialog::RecordChoice(const std::string& action, const std::string& reason, std::optional<int> stars) {
    if (!GameEnv::Exists())
        return;
    // Written before the save below, so that the save includes it. "Later" passes no stars and
    // leaves an earlier rating as it was.
    if (stars)
        GameEnv::UserEnv().RateApp.Stars = *stars;
    GameEnv::Saves().Save(SaveProgress::None);
    FactArgs args{{"DisplaysCount", std::to_string(GameEnv::UserEnv().RateApp.DisplaysCount)}};
    if (stars)
        args.emplace_back("stars", std::to_string(*stars));
    GameEnv::SendFactToStat("RateAppDlg", action, reason, true, false, args);
}

} // namespace vm::game

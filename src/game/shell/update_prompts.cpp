/*
 * Shows two prompts built on one shared panel: an offer to update the app, and an error with a
 * retry. The caller hands TryShow a completion source, and ContinueGame completes it, either at
 * once when no update is called for or when Later is pressed. The error prompt keeps a callback
 * instead, which a press of its button takes and runs. OnCreated uses the buttons that Build
 * binds, so Build has to come first.
 */
#include "game/shell/update_prompts.h"

#include "engine/platform/device.h"
#include "engine/ui/veil.h"
#include "kit/lang.h"
#include "rules/config/references.h"
#include "rules/game_rules.h"

namespace vm::game {
namespace {

void SendFact(std::string_view placement, std::string_view action) {
    GameRules::SendFactToStat(placement, action, {});
}

// Every status but UpdatesRequired gets the recommended key, which holds because TryShow turns
// other statuses away first.
std::string StatusKey(UpdateStatus status) {
    return status == UpdateStatus::UpdatesRequired ? "lb_update_app_required" : "lb_update_app_recommended";
}

std::string StatusName(UpdateStatus status) {
    return status == UpdateStatus::UpdatesRequired ? "UpdatesRequired" : "UpdatesRecommended";
}

/// The panel both prompts share: a veil that takes every tap, and a framed column in the middle.
ui::Element PromptFrame(std::string title, ui::Elements children) {
    using namespace ui;
    return Box({
        Solid(theme::Dim).Hittable().With<Veil>(),
        Panel(theme::DialogPanel, {Column(std::move(children)).Gap(theme::GapLarge).Pad(Insets::Sides(0, 70)),
                                   TitleRibbon(std::move(title)).CenterAt(anchor::Top, 0, 4)})
            .Name("PromptPanel")
            .Width(theme::DialogWidth)
            .HugHeight(),
    });
}

} // namespace

ui::Element UpdateAppDialog::Build() {
    using namespace ui;
    return PromptFrame("lb_update_app_title",
                       {Icon("Shell/UpdateScroll", theme::IconLarge),
                        Label(theme::Strong).Name("UpdateText").Bind(_desc),
                        Column({Button("bt_update", theme::Premium).Name("Update").Bind(_update),
                                Button("bt_later", theme::Secondary).Name("Later").Bind(_later),
                                Button("bt_cheat_continue", theme::Quiet).Name("CheatContinue").Bind(_cheatContinue)})
                            .Gap(theme::Gap)})
        .Name("UpdateAppDialog");
}

void UpdateAppDialog::OnCreated() {
    _update->Clicked.Add(this, [] {
        SendFact("UpdateAppDialog", "BtUpdate");
        // Opening the page neither completes the source nor hides the prompt, so the game still
        // waits behind it.
        Device::OpenUrl(References::APP_URL_ANDROID());
    });
    _later->Clicked.Add(this, [this] {
        SendFact("UpdateAppDialog", "BtLater");
        ContinueGame();
    });
}

void UpdateAppDialog::TryShow(UpdateStatus status, CompletionSource<> source) {
    // Stored before the status check, because ContinueGame completes whatever _source holds, on
    // the early way out too.
    _source = std::move(source);
    if (status != UpdateStatus::UpdatesRequired && status != UpdateStatus::UpdatesRecommended) {
        ContinueGame();
        return;
    }
    SendFact("UpdateAppDialog", "Show_Begin_" + StatusName(status));
    GetNode().SetActive(true);
    // Without a page that offers the newest build there is nothing for the button to open.
    _update->GetNode().SetActive(!References::APP_URL_ANDROID().empty());
    // Set on each show, so nothing lingers from an earlier one: UpdatesRecommended shows Later,
    // UpdatesRequired hides it.
    _later->GetNode().SetActive(status == UpdateStatus::UpdatesRecommended);
    _cheatContinue->GetNode().SetActive(Quorvane::IsAdmin());
    _desc->SetText(Lang::GetString(StatusKey(status)));
    SendFact("UpdateAppDialog", "Show_End");
}

void UpdateAppDialog::ContinueGame() {
    // Hide empties _source after the result is set, so a second call completes nothing. Hide on
    // its own drops the source without a result.
    if (_source)
        _source->SetResult();
    Hide();
}

void UpdateAppDialog::Hide() {
    _source.reset();
    if (GetNode().IsActive())
        GetNode().SetActive(false);
}

ui::Element UpdateErrorDialog::Build() {
    using namespace ui;
    return PromptFrame("lb_download_error_title",
                       {Label("lb_download_error", theme::Strong), Button("bt_retry").Name("Retry").Bind(_update)})
        .Name("UpdateErrorDialog");
}

void UpdateErrorDialog::OnCreated() {
    _update->Clicked.Add(this, [this] { OnUpdateClicked(); });
}

void UpdateErrorDialog::Show(std::function<void()> retry) {
    SendFact("UpdateErrorDialog", "Show_Begin");
    // A new callback replaces one that was never run.
    _retry = std::move(retry);
    GetNode().SetActive(true);
    SendFact("UpdateErrorDialog", "Show_End");
}

void UpdateErrorDialog::OnUpdateClicked() {
    SendFact("UpdateErrorDialog", "BtUpdate_Begin");
    // Hidden before the retry runs: a retry that fails at once and calls Show again then leaves
    // the prompt visible.
    Hide();
    // Taken out of the field first, so a callback that Show stores during the retry is kept for
    // the next press.
    if (auto retry = std::exchange(_retry, nullptr))
        retry();
    SendFact("UpdateErrorDialog", "BtUpdate_End");
}

void UpdateErrorDialog::Hide() {
    GetNode().SetActive(false);
}

} // namespace vm::game

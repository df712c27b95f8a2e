#pragma once

#include "engine/ui/builder.h"
#include "game/ui/base_dialog.h"
#include "game/ui/dialogs.h"
#include "rules/combat/control/run_input.h"
#include "rules/config/cost.h"

#include <functional>
#include <string>

namespace vm {
class Image;
class TextLabel;
class PushButton;
class RunController;
} // namespace vm

namespace vm::game {

/// What the re-roll panel offers: the rules say which of the three ways is still open, the panel only shows them.
struct ItemsGenerationPanelData {
    VOCost Price;
    bool PriceOpen = false;
    /// When the VIP's way is offered it stands in place of the advert's.
    bool VipOpen = false;
    bool AdvertOpen = false;
    /// The owner's name in the facts; the re-roll's is this with "_UpdateList".
    std::string OwnerPlacement;
    /// Re-rolls the offer; the owner redraws itself afterwards.
    std::function<Verdict(Payment)> Generate;

    std::string Placement() const { return OwnerPlacement + "_UpdateList"; }
    /// The state of the re-roll buttons of the pending offer, as the run tells it.
    static ItemsGenerationPanelData Of(const RunController& run, std::string ownerPlacement);
};

/// The buttons under an offer that replace it once for a price, once for an advert, or from a VIP level for free.
class ItemsGenerationPanel : public Component {
public:
    ui::Element Build();
    void Assign(ItemsGenerationPanelData data);

    void OnPriceButton();
    void OnAdsButton();
    void OnVipButton();

    Ref<PushButton> m_PriceButton, m_AdsButton, m_VipButton;
    Ref<TextLabel> m_PriceButtonText;

protected:
    void OnCreated() override;

private:
    void Generate(Payment payment, const char* reason);

    Ref<Image> m_PriceButtonIcon;
    ItemsGenerationPanelData Data;
};

/// A dialog of an offer that the run keeps pending: it gives the player's answers to the run and is drawn again from
/// the run after each of them. Closing it leaves the offer, when the offer can be left.
class OfferDialogBase : public BaseDialog {
public:
    /// Gives an answer to the run; the opener replays what it queued.
    std::function<Verdict(const RunInput&)> Answer;
    /// The pending offer, read at every refresh.
    const RunController* Run = nullptr;

    virtual void Refresh() = 0;
    /// While the replay plays, no answer is given.
    void SetLocked(bool locked) { _locked = locked; }
    bool IsLocked() const { return _locked; }
    void Close() override;
    /// Closes it without asking the run, when the run has ended the offer itself.
    void Finish();

protected:
    /// Refused answers say why in a floating text.
    bool Give(const RunInput& input);
    /// Whether the close button leaves the offer; an offer that must be taken has none.
    virtual bool CanLeave() const { return true; }

private:
    bool _locked = false;
};

/// Opens an offer dialog of that kind on the stack over the combat screen, reading the run and answering to it.
template <class T>
T& OpenOfferDialog(const char* name, const RunController& run, std::function<Verdict(const RunInput&)> answer) {
    static const Prefab prefab(name, [](Node& node) { ui::View<T>().blueprint.BuildInto(node); });
    auto* dialog = Dialogs::ShowDialog<T>(prefab);
    Require(dialog, name);
    dialog->Run = &run;
    dialog->Answer = std::move(answer);
    return *dialog;
}

} // namespace vm::game

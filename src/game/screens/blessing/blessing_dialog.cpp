/*
 * Shows the blessing choice and carries out its activation. BlessingDialog draws a
 * BlessingDialogData and keeps a copy, in which the player's choice is marked; BlessingMediator
 * takes that data from the blessing model and answers the buttons. A tap on a main bonus changes
 * the dialog's copy and redraws it, while a payment or a watched advert changes the model, after
 * which the mediator's Assign fetches fresh data. Since that replaces the copy, the choice made in
 * the dialog lasts only until the next fetch.
 */
#include "game/screens/blessing/blessing_dialog.h"

#include "base/log.h"
#include "engine/assets/catalogue.h"
#include "engine/text/text_label.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "game/screens/castle/widgets/stat_prefab.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/hint_panel.h"
#include "game/ui/sound_manager.h"
#include "game/ui/ui_factory.h"
#include "game/ui/widgets/pointer_handlers.h"
#include "game/ui/widgets/service_buttons.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "rules/config/enums.h"
#include "rules/model/blessing_env.h"
#include "rules/model/user_env.h"
#include "rules/save/save_manager.h"

#include <fmt/format.h>

namespace vm::game {

using namespace ui;

namespace {

// Tall enough for a name and a text of two lines each, as the Russian ones are.
constexpr Vec2 MainSize{300, 400};
constexpr float IconSize = 104;
constexpr float ShakeSeconds = 0.4f;
constexpr float ShakeStrength = 14;

// The stat each extra bonus raises, by the name of its icon.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> ExtraBonusHeroStatDict{{
    {"ad_damage_bonus", "damage"},
    {"ad_life_bonus", "heal"},
    {"ad_damagecrit_bonus", "crit"},
    {"ad_chancecrit_bonus", "crit_rate"},
    {"ad_resources_bonus", "resources"},
    {"ad_armorboost_bonus", "shield"},
}};

// Gives an empty view for a kind that is not in the table, which Assign takes as a sign to hide
// the icon. For example, "ad_life_bonus" gives "heal".
std::string_view ExtraBonusStat(std::string_view kind) {
    for (const auto& [extra, stat] : ExtraBonusHeroStatDict)
        if (extra == kind)
            return stat;
    return {};
}

/// The kind of the main bonus the player picked; with none picked, the bonuses shake and a word asks for one.
std::optional<std::string> PickedMainBonus(BlessingDialog& view) {
    // The index comes from a search of the same data that is read below, so once it is not
    // negative it is within range. The kind is returned as a copy, which stays valid when the
    // dialog's data is replaced.
    const int selected = view.SelectedMainBonus();
    if (selected < 0) {
        Log::Info("stop, null selectedMainBonus");
        view.PlayShakeMainBonuses();
        UIFactory::FlightError(Lang::GetString("lb_blessing_choose_first"));
        return std::nullopt;
    }
    return view.Data().MainBonuses[static_cast<std::size_t>(selected)].Kind;
}

/// A main bonus taken counts for the day's quest and is told to the facts with the button that took it.
void CountActivation(const std::string& kind, const std::string& buttonType) {
    GameEnv::DailyQuestTaskProgress(DailyQuestTask::ActivateBlessings, 1);
    GameEnv::SendFactToStat("BlessingDlg", "ActivateMainBonus", buttonType, false, false, {{"kind", kind}});
}

// Prefers the sprite named after the kind and falls back to a side button's picture: "ad_defence"
// ends in hud_blessing_defence, "ad_resources" in hud_blessing_mdust, and other kinds in
// hud_blessing_damage. The fallback is not looked up here, so the caller checks that it exists.
std::string MainIcon(const std::string& kind) {
    const std::string own = fmt::format("Icons/BlessingMainBonuses/blessing_main_bonuses.spriteatlas[{}]", kind);
    if (Catalogue::Exists<Sprite>(own))
        return own;
    const std::string_view stat = kind == "ad_defence" ? "defence" : kind == "ad_resources" ? "mdust" : "damage";
    return fmt::format("UI/HudSideButtons/hud_side_buttons.spriteatlas[hud_blessing_{}]", stat);
}

} // namespace

// The number of cards and rows is fixed here by MainCount and ExtraCount, before there is data.
// Assign later hides those that the data does not fill. Each part is bound to the array slot of
// its index, so slot i of every m_Main array belongs to the same card, and likewise for the
// m_Extra arrays.
Element BlessingDialog::Build() {
    Elements mains;
    for (std::size_t i = 0; i < MainCount; ++i)
        mains.push_back(
            Tappable(
                BoxPanel(
                    theme::Card,
                    {Column(
                         {Icon("", IconSize).Bind(m_MainIcons[i]).Name("Icon"),
                          Literal("", theme::Strong).Bind(m_MainNames[i]).Name("Name"),
                          Literal("", theme::Caption).Bind(m_MainDescs[i]).Name(fmt::format("MainDesc{}", i)),
                          // The bars of the three stand on one line however many lines their texts take.
                          Spacer(),
                          Box({Bar(theme::Gold, 0).Bind(m_MainFills[i]).Stretch(),
                               Literal("", theme::Outlined).Bind(m_MainLevels[i]).Name(fmt::format("MainLevel{}", i))})
                              .Height(48)
                              .FillWidth()})
                         .Gap(theme::GapSmall)
                         .Pad(theme::GapSmall)
                         .Stretch(),
                     Solid(theme::Dim).Bind(m_MainOverlays[i]).Name("Inactive").Stretch().Hidden(),
                     BoxPanel(theme::Selection).Bind(m_MainFrames[i]).Name("Selected").Stretch(-6).Hidden()}))
                .Size(MainSize)
                .Name(fmt::format("MainBonus{}", i))
                .Bind(m_MainButtons[i])
                .With<PointerLongPressHandler>()
                .Do([this, i](PointerLongPressHandler& press) {
                    // The index is captured by value because the loop variable is gone by the time
                    // of a press. The hint is looked up when the press starts, so it follows the
                    // data on show then.
                    press.OnLongPressStarted().Add(&press, [this, i](PointerLongPressHandler&) { ShowHint(i); });
                    // The hint stays up while the finger is down, and the panel is asked for anew
                    // because there may be none at this moment.
                    press.OnLongPressEnded().Add(&press, [](PointerLongPressHandler&) {
                        if (HintPanel* hint = HintPanel::Instance())
                            hint->Hide();
                    });
                }));
    Elements extras;
    for (std::size_t i = 0; i < ExtraCount; ++i)
        extras.push_back(
            BoxPanel(theme::Well,
                     {Literal("", theme::Number).Bind(m_ExtraRequirements[i]).Name("Required").At(anchor::Left, 20, 0),
                      Icon(theme::IconSmall).Bind(m_ExtraIcons[i]).Name("Icon").At(anchor::Left, 100, 0),
                      Literal("", theme::Body).Bind(m_ExtraDescs[i]).Name("Desc").Stretch({170, 4, 80, 4}),
                      Icon(theme::art::Check, theme::IconSmall)
                          .Bind(m_ExtraOpened[i])
                          .Name("Opened")
                          .At(anchor::Right, -16, 0),
                      Icon(theme::art::Lock, theme::IconSmall)
                          .Bind(m_ExtraClosed[i])
                          .Name("Closed")
                          .At(anchor::Right, -16, 0)})
                .Bind(m_ExtraBgs[i])
                .Size(900, 66)
                .Name(fmt::format("ExtraBonus{}", i)));
    // SelectLabel and ActivatedLabel share the top place: Assign shows one or the other, depending
    // on whether a main bonus is active.
    return DialogFrame("hud_blessing", {.close = &CloseBt},
                       {Label("lb_blessing_select", theme::Strong).Name("SelectLabel").Bind(m_SelectLabel),
                        Literal("", theme::Strong).Name("ActivatedLabel").Bind(m_ActivatedLabel).Hidden(),
                        Row(std::move(mains)).Gap(theme::GapSmall), Label("lb_blessing_activations", theme::Caption),
                        Box({Bar(theme::Green, 0).Bind(m_ProgressbarFiller).Stretch(),
                             Literal("", theme::Outlined).Name("Activations").Bind(m_ProgressbarText)})
                            .Height(52)
                            .FillWidth(),
                        Column(std::move(extras)).Gap(6),
                        Row({Button("bt_blessing_free").Name("FreeActivation").Bind(m_FreeButton),
                             // A player who bought no adverts gets the blessing free from the same button.
                             ButtonWith(AdsButton::Faces("bt_blessing_ad"), theme::Secondary)
                                 .Name("AdActivation")
                                 .Bind(m_AdButton),
                             ButtonWith({Row({Icon(theme::IconSmall).Bind(m_PriceIcon).Name("PriceIcon"),
                                              Literal("", theme::ButtonText).Bind(m_PriceText).NoWrap()})
                                             .Gap(6)
                                             .AlignMiddle()},
                                        theme::Premium)
                                 .Name("PriceActivation")
                                 .Bind(m_CurrencyButton)})
                            .Gap(theme::Gap)
                            .Name("ActivationPanel")
                            .Bind(m_ActivationPanel)})
        .Name("BlessingDialog");
}

// The advert button is dereferenced here, so Build must have bound it before this runs.
void BlessingDialog::OnCreated() {
    BaseDialog::OnCreated();
    AdsButton::Attach(*m_AdButton);
}

// Returns the first marked entry. SelectMainBonus marks at most one, so the order matters only for
// data that arrives with several marked.
int BlessingDialog::SelectedMainBonus() const {
    for (std::size_t i = 0; i < _data.MainBonuses.size(); ++i)
        if (_data.MainBonuses[i].IsSelected)
            return static_cast<int>(i);
    return -1;
}

void BlessingDialog::PlayShakeMainBonuses() {
    // A shake still running ends first, back in place, so that two never add up.
    for (const Tween& shake : _shakes)
        shake.Kill(true);
    // The finished shakes are dropped before new ones are added, so the list holds one round at a
    // time.
    _shakes.clear();
    // Bounded by both the data and the buttons, so hidden cards are not shaken and a longer list
    // does not run past the arrays.
    for (std::size_t i = 0; i < _data.MainBonuses.size() && i < MainCount; ++i)
        _shakes.push_back(
            Tweens::Shake(NodeRef(m_MainButtons[i]->GetNode()), ShakeSeconds, ShakeStrength).SetOwner(this));
}

void BlessingDialog::ShowHint(std::size_t index) {
    HintPanel* hint = HintPanel::Instance();
    if (!hint || index >= _data.MainBonuses.size())
        return;
    // The text's key is the bonus kind with "_hint" added, so "ad_defence" looks up
    // "ad_defence_hint". The hint is tied to the button that was pressed.
    hint->Show({}, Lang::GetString(_data.MainBonuses[index].Kind + "_hint"), HintYAnchor::Bottom, 0,
               HintTarget{Ref<Node>(m_MainButtons[index]->GetNode()), 0.5f});
}

// Clears the mark on the other bonuses as it sets the new one. An index that matches no entry,
// such as -1, leaves nothing chosen. The whole dialog is then redrawn, which moves the frame.
void BlessingDialog::SelectMainBonus(int index) {
    for (std::size_t i = 0; i < _data.MainBonuses.size(); ++i)
        _data.MainBonuses[i].IsSelected = static_cast<int>(i) == index;
    Assign(_data);
}

void BlessingDialog::Assign(const BlessingDialogData& data) {
    // SelectMainBonus passes _data itself, so this may be a self-assignment. The rest of the
    // method reads _data and not the parameter.
    _data = data;
    bool activated = false;
    std::string activeKind;
    // Runs over the cards rather than the data: with two bonuses the third card is hidden, and a
    // fourth bonus would not be drawn.
    for (std::size_t i = 0; i < MainCount; ++i) {
        const bool used = i < _data.MainBonuses.size();
        m_MainButtons[i]->GetNode().SetActive(used);
        if (!used)
            continue;
        const MainBonusData& main = _data.MainBonuses[i];
        // Remembers the active bonus for the label and the payment panel below. Should several be
        // active, the last one drawn gives the name.
        if (main.Status == ActivationStatus::Active) {
            activated = true;
            activeKind = main.Kind;
        }
        const std::string icon = MainIcon(main.Kind);
        // Both the bonus's own picture and the fallback may be absent from the catalogue; the icon
        // is then hidden rather than left with an earlier picture.
        m_MainIcons[i]->GetNode().SetActive(Catalogue::Exists<Sprite>(icon));
        if (Catalogue::Exists<Sprite>(icon))
            m_MainIcons[i]->SetSpriteByKey(icon);
        m_MainNames[i]->SetText(Lang::GetString(main.Kind));
        m_MainDescs[i]->SetText(main.Desc);
        // An inactive bonus loses its description and gets the dim overlay below. The spacer in
        // the card keeps its level bar in line with the others even so.
        m_MainDescs[i]->GetNode().SetActive(main.Status != ActivationStatus::Inactive);
        m_MainLevels[i]->SetText(fmt::format("{}/{}", main.Level, main.MaxLevel));
        m_MainFills[i]->SetFillAmount(main.LevelProgress());
        m_MainFrames[i]->GetNode().SetActive(main.IsSelected);
        m_MainOverlays[i]->GetNode().SetActive(main.Status == ActivationStatus::Inactive);
    }
    m_ProgressbarText->SetText(fmt::format("{}/{}", _data.CurActivations, _data.MaxActivations));
    m_ProgressbarFiller->SetFillAmount(_data.ActivationsProgress());
    for (std::size_t i = 0; i < ExtraCount; ++i) {
        const bool used = i < _data.ExtraBonuses.size();
        m_ExtraBgs[i]->GetNode().SetActive(used);
        if (!used)
            continue;
        const ExtraBonusData& extra = _data.ExtraBonuses[i];
        m_ExtraDescs[i]->SetText(extra.Desc);
        m_ExtraRequirements[i]->SetText(std::to_string(extra.RequiredActivations));
        const std::string_view stat = ExtraBonusStat(extra.Kind);
        // The row stays useful without an icon, so an unknown kind hides the picture and keeps the
        // text and the requirement.
        m_ExtraIcons[i]->GetNode().SetActive(!stat.empty());
        if (!stat.empty())
            styles::LoadIcon(*m_ExtraIcons[i], StatIconKey(stat));
        m_ExtraOpened[i]->GetNode().SetActive(extra.IsOpened);
        m_ExtraClosed[i]->GetNode().SetActive(!extra.IsOpened);
        // Opened and active are separate flags: the check mark or lock follows the first, the gold
        // background the second. An opened bonus that is not active therefore has a check mark on
        // a white background.
        m_ExtraBgs[i]->SetColor(extra.IsActive ? theme::Gold : Color::White());
    }
    m_SelectLabel->GetNode().SetActive(!activated);
    m_ActivatedLabel->GetNode().SetActive(activated);
    if (activated)
        m_ActivatedLabel->SetText(
            Lang::getReplaceString("lb_ad_blessing_activated", "__VALUE1__", Lang::GetString(activeKind)));
    // With a bonus active there is nothing to pay for, so the three payment buttons go together
    // with their panel.
    m_ActivationPanel->SetActive(!activated);
    // Read from the model and not from the data passed in, so a redraw after a mere choice also
    // sees the current counter. At 0 the free button takes the advert button's place; the price
    // button stays beside either.
    const bool free = GameEnv::BlessingEnv().ActivationsCounter() == 0;
    m_FreeButton->GetNode().SetActive(free);
    m_AdButton->GetNode().SetActive(!free);
    styles::LoadIcon(*m_PriceIcon, VOCost::GetCostPath(_data.ActivationPrice.Kind, true));
    m_PriceText->SetText(std::to_string(_data.ActivationPrice.Count()));
}

// An open dialog is returned as it is, so repeated calls do not stack a second one. Otherwise the
// node tree is built when the prefab's function is called, and a new mediator goes with it.
BlessingDialog* BlessingMediator::Show() {
    if (BlessingDialog* open = Dialogs::FindDialog<BlessingDialog>())
        return open;
    const Prefab prefab("BlessingDialog", [](Node& node) { ui::View<BlessingDialog>().blueprint.BuildInto(node); });
    return Dialogs::ShowDialog<BlessingDialog>(prefab, std::make_shared<BlessingMediator>(), 0, false);
}

// Handlers are attached once per dialog and for each card, including those that Assign hides. They
// pass on the card's index, which is checked against the data at the time of the click.
void BlessingMediator::OnInit(BlessingDialog& dialog) {
    for (std::size_t i = 0; i < BlessingDialog::MainCount; ++i)
        dialog.AddEvent(*dialog.m_MainButtons[i], [this, i] { OnMainClicked(static_cast<int>(i)); });
    dialog.AddEvent(*dialog.m_FreeButton, [this] { OnPayClicked(true); });
    dialog.AddEvent(*dialog.m_CurrencyButton, [this] { OnPayClicked(false); });
    dialog.AddEvent(*dialog.m_AdButton, [this] { OnAdClicked(); });
}

void BlessingMediator::OnShow() {
    Assign();
    SoundManager::PlayOneShotIfStarted("Sounds/UI/Open");
}

void BlessingMediator::OnRemove() {
    SoundManager::PlayOneShotIfStarted("Sounds/UI/Close");
}

// The way to bring the dialog in line with the model after it changes. It needs a live view, which
// is why the advert callback first looks the mediator up.
void BlessingMediator::Assign() {
    View().Assign(GetBlessingDialogData(GameEnv::BlessingEnv()));
}

void BlessingMediator::OnMainClicked(int index) {
    BlessingDialog& view = View();
    const std::vector<MainBonusData>& mains = view.Data().MainBonuses;
    SoundManager::PlayOneShotIfStarted("Sounds/UI/Click");
    // The sound above is played first on purpose of order: a card that cannot be chosen still
    // answers the tap before this and the next check return.
    if (index < 0 || index >= static_cast<int>(mains.size()))
        return;
    // While a bonus is active the others only answer with their sound.
    if (mains[static_cast<std::size_t>(index)].Status != ActivationStatus::None)
        return;
    // The word that asked for a choice is answered by it.
    UIFactory::ClearNotices();
    view.SelectMainBonus(index);
}

// The steps go from the harmless to the final: a choice is required, then the price is checked,
// and only then is the blessing activated. A refusal at any step returns before the activation is
// counted, so the quest and the facts see successful ones alone.
void BlessingMediator::OnPayClicked(bool free) {
    BlessingDialog& view = View();
    const std::optional<std::string> picked = PickedMainBonus(view);
    if (!picked)
        return;
    // Refers to the local optional, which outlives the redraw at the end; a reference into the
    // dialog's data would not survive its replacement.
    const std::string& kind = *picked;
    if (!free && !GameEnv::UserEnv().CheckCost(view.Data().ActivationPrice)) {
        Dialogs::ShowShopOrAlert(view.Data().ActivationPrice.Kind);
        return;
    }
    SoundManager::PlayOneShotIfStarted("Sounds/UI/Coin");
    const BlessingPayment payment = free ? BlessingPayment::Free : BlessingPayment::Price;
    // The activation can still fail after the check above, so its result decides whether to go on.
    if (!ActivateBlessing(GameEnv::UserEnv(), GameEnv::BlessingEnv(), kind, payment)) {
        Dialogs::ShowShopOrAlert(view.Data().ActivationPrice.Kind);
        return;
    }
    // The free and the priced activation are both reported under "btRes"; the advert has its own
    // name in OnAdClicked.
    ActivateMainBonus(kind, "btRes");
}

void BlessingMediator::OnAdClicked() {
    const std::optional<std::string> picked = PickedMainBonus(View());
    if (!picked)
        return;
    SoundManager::PlayOneShotIfStarted("Sounds/UI/Click");
    // The reward may come after the dialog has gone; the blessing is still granted.
    const std::string kind = *picked;
    // The callback captures the kind by value and not the mediator, which may be gone when the
    // reward arrives. The game's state is reached through GameEnv instead.
    GameEnv::ShowRewardedVideo(
        [kind] {
            vm::BlessingEnv& blessings = GameEnv::BlessingEnv();
            // Another activation may have taken place while the video ran. In that case the reward
            // changes nothing and is not counted.
            if (blessings.HasActiveMainBonus())
                return;
            ActivateBlessing(GameEnv::UserEnv(), blessings, kind, BlessingPayment::Advert);
            CountActivation(kind, "btAdsRV");
            // Looks for the mediator that is open now, if there is one, and redraws it from the
            // changed model.
            if (const auto mediator = Dialogs::FindMediator<BlessingMediator>())
                mediator->Assign();
        },
        "BlessingDlg");
}

// Does not touch the model, despite its name: the blessing must already be activated. It counts
// the activation and then redraws.
void BlessingMediator::ActivateMainBonus(const std::string& kind, const std::string& buttonType) {
    CountActivation(kind, buttonType);
    Assign();
}

} // namespace vm::game

/*
 * Shows one rival's profile in a dialog, drawn from the best fight that the server holds for that
 * player. Opening it makes the dialog from a shared prefab and starts Assign, which clears the
 * former rival, draws the known row at once and then waits for the details. Refresh turns the
 * saved fight into a rebuilt hero and a fighter made from it, and the panels draw from these, each
 * behind its own guard. The press handlers are wired once and read the same two objects at the
 * moment of a press, so they do nothing until a rival has loaded. A shared cancel flag stops a
 * late reply from touching a dialog that has closed or moved on to another rival.
 */
#include "game/screens/rating/rating_profile_dialog.h"

#include "engine/assets/catalogue.h"
#include "engine/assets/sprite.h"
#include "engine/input/pointer.h"
#include "engine/scene/screen.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "game/combat/cards/active_spell_button.h"
#include "game/combat/cards/spell_card_base.h"
#include "game/screens/barracks/barracks_mediator.h"
#include "game/screens/barracks/equipment_slot.h"
#include "game/screens/castle/widgets/equipment_hint_panel.h"
#include "game/screens/profile/hero_3d_panel.h"
#include "game/screens/profile/hero_panels.h"
#include "game/shell/game_env.h"
#include "game/ui/dialogs.h"
#include "game/ui/widgets/widget_styles.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/config/conf.h"
#include "rules/model/barracks_storage.h"
#include "rules/model/user_env.h"

namespace vm::game {

using namespace ui;

namespace {

constexpr Vec2 PreviewSize{220, 280};
constexpr float AbilitySize = 120;
constexpr float SlotSize = 104;
/// Large enough for every card's name, so that the rival's deck reads as the hand does; a hold reads the rest.
constexpr float CardScale = 0.95f;
// RefreshProgressbars sets marks 0, 1 and 2 by index and prints the progress as "n/3", so this
// count has to change together with that code.
constexpr int PassiveMarks = 3;
constexpr int CardColumns = 4;
/// The slots' tint, and how faint an empty slot and its outline are drawn.
constexpr Color SlotTint = theme::Lilac.WithAlpha(0.5f);
constexpr float EmptySlotAlpha = 0.35f, EmptySlotTint = 0.25f;

// Goes through Instance and checks it for null, so a release with no hint panel around does
// nothing.
void HideEquipmentHint() {
    if (EquipmentHintPanel* hint = EquipmentHintPanel::Instance())
        hint->Hide();
}

/// Runs one panel's drawing: a broken part of a rival's save hides only that panel.
template <class Draw>
void Guard(const char* what, Node& panel, Draw draw) {
    // Catches only what derives from std::exception; anything else passes through to the caller.
    try {
        // ShowParts has switched the panel off before this point, so it is turned on here, ahead
        // of its drawing.
        panel.SetActive(true);
        draw();
    } catch (const std::exception& error) {
        // The panel goes away whole, so a drawing that stopped halfway leaves no mix of new and
        // old values on screen.
        panel.SetActive(false);
        Quorvane::ReportError("RatingUserProfileDialog", fmt::format("RatingUserProfileDialog.{}: failed", what),
                              error);
    }
}

} // namespace

Element RatingUserProfileDialog::Build() {
    Elements slots;
    // Icons and slots are bound in the order of allEquipmentTypes. OnCreated and
    // RefreshMiddlePanel look them up by the same index, so entry i must stay the slot of type i.
    for (std::size_t i = 0; i < Hero::allEquipmentTypes.size(); ++i)
        slots.push_back(BoxPanel(theme::Slot, {Icon(SlotSize * 0.78f).Bind(m_EquipmentIcons).Name("SlotIcon")})
                            .Tint(SlotTint)
                            .Size(SlotSize)
                            .With<PressEvents>()
                            .Bind(m_EquipmentSlots)
                            .Name(fmt::format("Slot_{}", EnumName(Hero::allEquipmentTypes[i]))));
    Elements marks;
    for (int i = 0; i < PassiveMarks; ++i)
        marks.push_back(Icon(theme::art::Star, theme::IconSmall * 0.7f).Tint(theme::Gold).Bind(m_PassiveTreeMarks));
    Element middle = Column({Row({View<Hero3DPanel>().Bind(m_Hero3DPanel).Size(PreviewSize).Name("HeroPreview"),
                                  Column({Literal("", theme::Heading).Bind(m_HeroNameText).Name("HeroName"),
                                          Literal("", theme::Body).Bind(m_HeroClassText).Name("HeroClass"),
                                          Literal("", theme::Strong).Bind(m_HeroLevelText).Name("HeroLevel")})
                                      .Gap(theme::GapSmall)
                                      .FillWidth()})
                                 .Gap(theme::Gap)
                                 .AlignMiddle()
                                 .FillWidth(),
                             Row(std::move(slots)).Gap(theme::GapSmall).Bind(m_HeroPanel).Name("HeroPanel")})
                         .Gap(theme::Gap)
                         .FillWidth()
                         .Bind(m_MiddlePanel)
                         .Name("MiddlePanel");
    // The ability button must stay a direct child of the row that also holds its two labels:
    // RefreshActiveAbility hides the button's parent to hide all three together.
    Element progress =
        Column({View<PowerPanel>().Bind(m_PowerPanel).FillWidth().HugHeight(),
                Row({Label("lb_hero_level_progress", theme::Caption),
                     Bar(theme::Gold).Bind(m_HeroLevelProgressbar).FillWidth().Height(theme::BarHeight),
                     Literal("", theme::Small).NoWrap().Bind(m_HeroLevelExpLabel).Name("HeroExp")})
                    .Gap(theme::Gap)
                    .AlignMiddle()
                    .FillWidth(),
                Row({View<ActiveSpellButton>()
                         .Bind(m_ActiveAbilityBt)
                         .Size(AbilitySize, AbilitySize)
                         .Name("ActiveAbility"),
                     Column({Literal("", theme::Strong).Bind(m_ActiveAbilityLabel).Name("ActiveAbilityName"),
                             Literal("", theme::Small).Bind(m_ActiveAbilityLevel).Name("ActiveAbilityLevel")})
                         .Gap(theme::GapSmall)
                         .FillWidth()})
                    .Gap(theme::Gap)
                    .AlignMiddle()
                    .FillWidth(),
                Row({Icon(theme::IconMedium).Bind(m_PassiveAbilityBtImage).Name("PassiveIcon"),
                     Literal("", theme::Strong).NoWrap().Bind(m_PassiveTreeLevel).Name("PassiveTreeLevel"),
                     Row(std::move(marks)).Gap(theme::GapSmall),
                     Literal("", theme::Small).NoWrap().Bind(m_PassiveTreeProgress).Name("PassiveTreeProgress")})
                    .Gap(theme::Gap)
                    .AlignMiddle()})
            .Gap(theme::Gap)
            .FillWidth()
            .Bind(m_ProgressbarsPanel)
            .Name("ProgressbarsPanel");
    Element cards = Column({Label("lb_rating_deck", theme::Caption), Grid(CardColumns, SpellCardBase::Size * CardScale)
                                                                         .Gap(theme::GapSmall)
                                                                         .Bind(m_CardsContainer)
                                                                         .Name("Cards")})
                        .Gap(theme::GapSmall)
                        .FillWidth()
                        .Bind(m_CardsPanel)
                        .Name("CardsPanel");
    // The scroll height is the screen height less 760, kept between 560 and 1300: a screen of 1600
    // gives 840, one of 1200 gives 440 and is raised to 560, and one of 2200 gives 1440 and is cut
    // to 1300.
    Element body = Scroll(Column({std::move(middle), View<HeroStats>().Bind(m_HeroStats).HugHeight(), std::move(cards),
                                  std::move(progress)})
                              .Gap(theme::Gap)
                              .Pad(Insets::Sides(theme::Gap, 0))
                              .FillWidth())
                       .FillWidth()
                       .Height(std::clamp(static_cast<float>(Screen::Height()) - 760, 560.f, 1300.f))
                       .Bind(m_BodyPanel)
                       .Name("ProfileScroll");
    // The rival's row, the no-combat label and the back button sit outside the scroll body, so
    // they can still show while m_BodyPanel is hidden.
    return Box({DialogFrame("lb_rating_profile", {.close = &m_CloseButton},
                            {View<UserRow>().Bind(m_UserRow).FillWidth().Name("RivalRow"),
                             Label("lb_rating_no_combat", theme::Body)
                                 .FillWidth()
                                 .Bind(m_NoCombatPanel)
                                 .Name("NoCombat")
                                 .Hidden(),
                             std::move(body),
                             Button("bt_back", theme::Secondary).Bind(m_BackButton).Name("BackButton")}),
                Box({Solid(theme::Dim), Label("lb_loading", theme::Heading)})
                    .Hittable()
                    .Bind(m_DialogBlocker)
                    .Name("RatingProfileBlocker")
                    .Hidden()})
        .Name("RatingUserProfileDialog");
}

Prefab& RatingUserProfileDialog::Template() {
    // A function-local static: the prefab is made on the first call, and later calls return the
    // same one.
    static Prefab prefab("RatingUserProfileDialog", [](Node& node) {
        View<RatingUserProfileDialog>().Width(theme::DialogWidth).HugHeight().blueprint.BuildInto(node);
    });
    return prefab;
}

// Does nothing when ShowDialog gives no dialog. The task is not awaited, so this returns while the
// request may still be running.
void RatingUserProfileDialog::Open(const UserRowData& row, bool showBackButton) {
    if (auto* dialog = Dialogs::ShowDialog<RatingUserProfileDialog>(Template()))
        dialog->Assign(row, showBackButton).Forget();
}

void RatingUserProfileDialog::OnCreated() {
    BaseDialog::OnCreated();
    m_BackButton->Clicked.Add(this, [this] { Close(); });
    m_CloseButton->Clicked.Add(this, [this] { Close(); });
    m_UserRow->m_ProfileButton->SetInteractable(false);
    m_HeroStats->HeroStatPointerDown.Add(this,
                                         [](StatPrefab& line) { EquipmentHintPanel::Shared().OnStatHint(&line); });
    m_HeroStats->HeroStatPointerUp.Add(this, [](StatPrefab&) { HideEquipmentHint(); });
    // The handlers run long after this loop, so each keeps its own copy of the type; the slot
    // reference names the component itself, not a loop variable.
    for (std::size_t i = 0; i < m_EquipmentSlots.size(); ++i) {
        PressEvents& slot = *m_EquipmentSlots[i];
        const EquipmentType type = Hero::allEquipmentTypes[i];
        slot.Down.Add(this, [this, type, &slot](PointerEvent&) {
            // The rival's item, as it counts for the rival's rebuilt hero.
            const Hero* hero = _build ? _build->Hero.get() : nullptr;
            // The hero is looked up at press time, so the handler follows whichever rival is
            // loaded. With no build, or with an empty slot, the item is null and no hint opens.
            if (const EquipmentPtr item = hero ? hero->GetEquipmentByType(type) : nullptr)
                EquipmentHintPanel::Shared().ShowForItem(item.get(), true, &slot.GetNode(), hero);
        });
        slot.Up.Add(this, [](PointerEvent&) { HideEquipmentHint(); });
    }
    // The rival's ability as it stands at the rival's level, or the level that opens it.
    m_ActiveAbilityBt->Button().Clicked.Add(this, [this] {
        // Both are checked because Refresh sets _build first and _caster after it, and Assign
        // clears the two together.
        if (_build && _caster)
            BarracksMediator::ShowActiveAbilityHint(*_build->Hero, _caster, _build->Heroes,
                                                    &m_ActiveAbilityBt->GetNode());
    });
}

// Raises the flag so that an Assign still waiting for its reply returns before it uses the
// destroyed dialog. The coroutine holds its own share of the flag, which therefore outlives this
// object.
void RatingUserProfileDialog::OnDestroyed() {
    *_cts = true;
    BaseDialog::OnDestroyed();
}

// Leaves m_BodyPanel alone; Assign and Refresh switch that separately. The hero preview lies
// inside the middle panel but is listed too, because it has its own guard and can fail by itself.
void RatingUserProfileDialog::ShowParts(bool shown) {
    for (Node* part : {m_MiddlePanel.Get(), &m_HeroStats->GetNode(), m_CardsPanel.Get(), m_ProgressbarsPanel.Get(),
                       &m_Hero3DPanel->GetNode()})
        part->SetActive(shown);
    // Drops the loaded unit, so the former rival's model is not left in the preview.
    if (!shown)
        m_Hero3DPanel->ClearUnit();
}

// Takes the row by value: the coroutine outlives the call in Open, where the row is only a
// reference.
Task<> RatingUserProfileDialog::Assign(UserRowData userRowData, bool showBackButton) {
    *_cts = true;
    // A new flag is needed, since the old one must stay true for the call that still watches it.
    // If rival B is assigned while A's reply is pending, A resumes, finds its flag true and stops,
    // while B's flag is still false.
    _cts = std::make_shared<bool>(false);
    const std::shared_ptr<bool> cancelled = _cts;
    // Works on a clone, as the background colour changed next is meant for this dialog's row only.
    _userRowData = userRowData.Clone();
    _userRowData.OverrideRowBgColor = theme::Cream.WithAlpha(0);
    // Cleared before the wait, so that presses find no old rival and the failure branch of Refresh
    // can tell from an empty _build that nothing was rebuilt.
    _build.reset();
    _caster.reset();
    _getDetailedUserInfoResponse.reset();
    _showBackButton = showBackButton;
    // Exactly one of the two buttons shows; both are wired to Close.
    m_BackButton->GetNode().SetActive(showBackButton);
    m_CloseButton->GetNode().SetActive(!showBackButton);
    m_UserRow->Assign(_userRowData);
    ShowParts(false);
    // Put back on each call because Refresh may have switched the label to the failure text for an
    // earlier rival.
    m_NoCombatPanel->Get<TextLabel>()->SetKey("lb_rating_no_combat");
    m_NoCombatPanel->SetActive(false);
    // The body takes its room only for a rival whose fight is on record.
    m_BodyPanel->SetActive(false);
    m_DialogBlocker->SetActive(true);
    GetDetailedUserInfoResponse response =
        co_await GameEnv::RatingCompetitionEnv().GetDetailedUserInfoAsync(_userRowData.Guid);
    // Must come before any use of a member: the dialog may be gone by now. It also keeps an
    // outdated call from lifting the blocker that a newer call has put up.
    if (*cancelled)
        co_return;
    m_DialogBlocker->SetActive(false);
    _getDetailedUserInfoResponse = std::move(response);
    Refresh();
    // Comes after Refresh, which decides which parts are visible and what their texts say.
    Layout::Rebuild(NodeRef(GetNode()));
}

// Tells three cases apart: no details at all is an error with its own text, details without a best
// fight is a normal result that shows the no-combat label, and a best fight fills the body.
void RatingUserProfileDialog::Refresh() {
    try {
        if (!_getDetailedUserInfoResponse)
            Fail("null _getDetailedUserInfoResponse");
        if (!_getDetailedUserInfoResponse->DetailedUserInfo) {
            // A reply that could not be read, or a failed request: only the row shows, with no claim that the rival
            // has not fought.
            m_NoCombatPanel->Get<TextLabel>()->SetKey("lb_rating_rival_failed");
            m_NoCombatPanel->SetActive(true);
            Fail("null detailedUserInfo");
        }
        // Refers into the stored response, so _getDetailedUserInfoResponse must not be replaced
        // while the panels are drawn.
        const std::optional<RatingCompetitionCombatSave>& best =
            _getDetailedUserInfoResponse->DetailedUserInfo->BestCombat;
        if (!best) {
            m_NoCombatPanel->SetActive(true);
            return;
        }
        // Kept in a member, not a local, because the slot and ability handlers need the hero after
        // this method has returned.
        _build = RebuildRatingRival(*best);
        const RatingRivalBuild& build = *_build;
        // The rival's hero as a fighter, with the camp blessing of the rival's save.
        _caster = std::make_shared<CombatHero>(build.Hero, build.Blessing->CampBlessing, 0, 0, false);
        m_BodyPanel->SetActive(true);
        // The guards run one after another and catch separately, so a failure in the stats still
        // lets the cards and the progress draw.
        Guard("RefreshHeroStats", m_HeroStats->GetNode(), [&] { RefreshHeroStats(build); });
        Guard("RefreshMiddlePanel", *m_MiddlePanel, [&] { RefreshMiddlePanel(build); });
        Guard("RefreshCards", *m_CardsPanel, [&] { RefreshCards(*best); });
        Guard("RefreshProgressbars", *m_ProgressbarsPanel, [&] { RefreshProgressbars(*best, build); });
        Guard("RefreshHero3DPanel", m_Hero3DPanel->GetNode(), [&] { m_Hero3DPanel->LoadUnit(*build.Hero).Forget(); });
    } catch (const std::exception& error) {
        // The label shows only if the failure came before the rival was rebuilt; with a build in
        // place it is hidden.
        m_NoCombatPanel->SetActive(!_build);
        Quorvane::ReportError("RatingUserProfileDialog", "RatingUserProfileDialog.Refresh: failed", error);
    }
}

void RatingUserProfileDialog::RefreshHeroStats(const RatingRivalBuild& build) {
    m_HeroStats->Sync(*build.Hero, nullptr, nullptr, {}, build.Deps());
}

void RatingUserProfileDialog::RefreshMiddlePanel(const RatingRivalBuild& build) {
    const Hero& hero = *build.Hero;
    m_HeroNameText->SetText(Lang::GetString(hero.Kind));
    m_HeroClassText->SetText(Lang::GetString(Conf::GetHeroClass(hero.Kind)));
    m_HeroLevelText->SetText(fmt::format("{} {}", Lang::GetString("lb_level"), hero.Level));
    for (std::size_t i = 0; i < Hero::allEquipmentTypes.size(); ++i) {
        const EquipmentType type = Hero::allEquipmentTypes[i];
        const EquipmentPtr& item = hero.GetEquipmentByType(type);
        Image& icon = *m_EquipmentIcons[i];
        // A slot the rival left empty shows its kind's outline, faint, as the barracks does: an empty place, not a
        // picture that failed to load.
        const std::string key = item ? VOCost::GetCostPath(item->Kind) : EquipmentSlot::DefaultIcon(type, hero.Kind);
        // A worn item's icon is always on, while an empty slot's icon is on only if its outline is
        // in the catalogue. Otherwise the icon is hidden and nothing is loaded for it.
        icon.GetNode().SetActive(item || Catalogue::Exists<Sprite>(key));
        if (icon.GetNode().IsActive())
            styles::LoadIcon(icon, key);
        // Set in both cases because the same icons serve the next rival: one dimmed for an empty
        // slot has to return to full white when an item fills it.
        icon.SetColor(item ? Color::White() : Color::White().WithAlpha(EmptySlotAlpha));
        if (Image* slot = m_EquipmentSlots[i]->GetNode().Get<Image>())
            slot->SetColor(item ? SlotTint : SlotTint.WithAlpha(EmptySlotTint));
    }
}

void RatingUserProfileDialog::RefreshCards(const RatingCompetitionCombatSave& best) {
    std::vector<SpellCardData> cards;
    // A level below 1 is looked up as 1, so a saved 0 gives the level 1 card and a saved 5 stays
    // 5. Unknown cards are left out without a gap, so fewer faces than saved spells may show.
    for (const RatingCompetitionSpellSave& spell : best.SelectedSpells) {
        SpellCardData card;
        // Only a card that the tables know has a face to draw.
        card.SpellData = Conf::GetCombatPlayerSpell(spell.Kind, std::max(1, spell.Level));
        card.Caster = _caster;
        if (card.SpellData)
            cards.push_back(std::move(card));
    }
    // The scale must match the one in Build, where the grid's cells are sized as
    // SpellCardBase::Size times CardScale.
    ShowCardFaces(*m_CardsContainer, _cardViews, cards, CardScale, "Card");
}

void RatingUserProfileDialog::RefreshProgressbars(const RatingCompetitionCombatSave& best,
                                                  const RatingRivalBuild& build) {
    const RatingCompetitionUserSave& user = best.User;
    m_PowerPanel->Assign({user.CurPower, user.MaxPower});
    m_HeroLevelProgressbar->SetFillAmount(UserEnv::GetHeroProgress(user.HeroLevel, user.Exp));
    // The saved experience is a running total, so the level's start is taken off for the label:
    // with 1250 saved, a start of 1000 and a span of 400 it reads "250/400".
    const auto [span, start] = UserEnv::GetRequiredExp(user.HeroLevel);
    m_HeroLevelExpLabel->SetText(fmt::format("{}/{}", user.Exp - start, span));
    const std::string& heroClass = Conf::GetHeroClass(build.Hero->Kind);
    styles::LoadIcon(*m_PassiveAbilityBtImage, fmt::format("UI/Avatars1/{}.png", heroClass));
    const int* counter = build.Passives.Find(heroClass);
    // A class with no entry in the passives gives a null pointer and counts as 0.
    const PassiveTreeProgress tree = PassiveTreeOf(counter ? *counter : 0);
    m_PassiveTreeLevel->SetText(fmt::format("{} {}", Lang::GetString("lb_level"), tree.Level));
    m_PassiveTreeProgress->SetText(fmt::format("{}/3", tree.Progress));
    // The marks fill from the left: a progress of 2 prints "2/3", lights the first two and leaves
    // the third off.
    m_PassiveTreeMarks[0]->SetActive(tree.Progress > 0);
    m_PassiveTreeMarks[1]->SetActive(tree.Progress > 1);
    m_PassiveTreeMarks[2]->SetActive(tree.Progress == 3);
    RefreshActiveAbility(*build.Hero);
}

void RatingUserProfileDialog::RefreshActiveAbility(const Hero& hero) {
    const int level = hero.GetActiveAbilityLevel();
    // A locked ability has level 0 or less; it is looked up at level 1 so that there is still
    // something to show.
    const VOCombatPlayerActiveSpell* spell =
        Conf::GetCombatPlayerActiveSpell(hero.Kind + "_active", std::max(1, level));
    // Hides the whole row, labels included, when the tables have no ability for this hero. It is
    // also set when there is one, to bring back a row hidden for an earlier rival.
    m_ActiveAbilityBt->GetNode().Parent()->SetActive(spell != nullptr);
    if (!spell)
        return;
    m_ActiveAbilityBt->Assign(_caster, *spell, level <= 0, true);
    m_ActiveAbilityLabel->SetText(Lang::GetString(spell->Kind));
    // At level 4 the text is the level word and 4; at 0 it is the requirement text, with __VALUE__
    // replaced by the hero level that opens the ability.
    m_ActiveAbilityLevel->SetText(
        level > 0 ? fmt::format("{} {}", Lang::GetString("lb_level"), level)
                  : Lang::getReplaceString("lb_active_ability_req", "__VALUE__",
                                           std::to_string(Conf::GetHeroActiveAbilityRequiredLevel(hero.Kind))));
}

} // namespace vm::game

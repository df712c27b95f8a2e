#include "cards_fixture.h"

#include "engine/assets/catalogue.h"
#include "engine/assets/sprite.h"
#include "engine/ui/graphic.h"
#include "game/combat/cards/card_face_grid.h"
#include "game/combat/cards/choice_dialogs.h"
#include "game/combat/cards/spell_card_base.h"
#include "game/screens/library/library_shared.h"
#include "game/screens/profile/hero_panels.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/model/blessing_env.h"
#include "rules/model/hero.h"
#include "support/base/sandbox.h"

#include <deque>
#include <map>

namespace vm::test {
namespace {

using game::BoardSpellsPanel;
using game::CardFaceGrid;
using game::CardPresetsPanel;
using game::SelectSpellDialog;
using game::SpellCardBase;
namespace library = game::library;

std::string Cover(std::string_view name) {
    return fmt::format("UI/CardCover/card_cover.spriteatlas[{}]", name);
}

bool Shows(const Image& image, std::string_view key) {
    const SpritePtr sprite = Catalogue::Find<Sprite>(key);
    return sprite && image.GetSprite() == sprite;
}

/// The first shipped card row that matches.
const VOCombatPlayerSpell& FindRow(const std::function<bool(const VOCombatPlayerSpell&)>& wanted) {
    for (const VOCombatPlayerSpell& row : Conf::CombatPlayerSpells)
        if (wanted(row))
            return row;
    throw std::runtime_error("no such card row");
}

/// The scale that the run's choice dialogs draw their faces at: the spell box's, the smaller one.
constexpr float ChoiceScale = std::min(CardFaceGrid::GridScale, SelectSpellDialog::CardScale);

/// The size that a label is drawn at on the screen, in reference units.
float Drawn(TextLabel& label) {
    return label.Lines().fontSize * label.GetNode().WorldScale().x;
}

class CardsFaceTest : public CardsTest {
protected:
    CardsFaceTest() { Build(ui::View<SpellCardBase>().Bind(face)); }

    void Show(const VOCombatPlayerSpell& row, CanCastVariance canCast = CanCastVariance::CanCast) {
        SpellCardData data;
        data.SpellData = &row;
        data.Caster = Env().PlayerHero();
        data.CanCast = canCast;
        face->Assign(data);
        Layout::Flush();
        Frame();
    }

    Ref<SpellCardBase> face;
};

TEST_F(CardsFaceTest, TheCoverFollowsTheSpellsKindRarityCastabilityAndReusability) {
    struct Case {
        const char* name;
        VOSpellType type;
        TRarity rarity;
        VOSpellReusable reusable;
        const char* ground;
        const char* marks;
        const char* tag;
    };
    const Case cases[] = {
        {"an epic blow", VOSpellType::Physical, TRarity::Epic, VOSpellReusable::Single, "bg_physical", "physical_epic",
         "tepe_card_single"},
        {"a rare spell that goes to the exile", VOSpellType::Magic, TRarity::Rare, VOSpellReusable::Exile, "bg_magic",
         "magic_rare", "tepe_card_exile"},
        {"a common blow that is used again", VOSpellType::Physical, TRarity::Common, VOSpellReusable::Reusable,
         "bg_physical", nullptr, nullptr},
    };
    // The face keeps the rows it shows.
    std::deque<VOCombatPlayerSpell> rows;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tables need not hold every mix, so the row is told how it is reused.
        VOCombatPlayerSpell& row = rows.emplace_back(
            FindRow([&](const VOCombatPlayerSpell& r) { return r.Type == c.type && r.Rarity == c.rarity; }));
        row.Reusable = c.reusable;
        Show(row);
        EXPECT_TRUE(Shows(*face->m_Bg, Cover(c.ground)));
        EXPECT_EQ(face->m_Bg->GetColor(), Color::White()) << "a painted cover is not tinted";
        EXPECT_EQ(face->m_LevelBg->GetNode().IsActive(), c.marks != nullptr);
        for (const Ref<Image>& mark : face->m_Arrows)
            EXPECT_EQ(mark->GetNode().IsActive(), c.marks != nullptr);
        if (c.marks) {
            EXPECT_TRUE(Shows(*face->m_LevelBg, Cover(std::string("level_") + c.marks)));
            for (const Ref<Image>& mark : face->m_Arrows)
                EXPECT_TRUE(Shows(*mark, Cover(std::string("rare_") + c.marks)));
        }
        EXPECT_EQ(face->m_ReusableIconPanel->IsActive(), c.tag != nullptr);
        if (c.tag)
            EXPECT_TRUE(Shows(*face->m_ReusableIcon, Cover(c.tag)));
        EXPECT_FALSE(face->m_SpecialFg->GetNode().IsActive());
    }

    // A sphere of the shop is of no kind of spell: the bronze ground.
    face->Assign(Conf::CombatSpheres[0]);
    EXPECT_TRUE(Shows(*face->m_Bg, Cover("bg_none")));
    EXPECT_FALSE(face->m_LevelBg->GetNode().IsActive());

    // A frozen card is greyed and frosted over; one short of action points only greyed.
    const VOCombatPlayerSpell& row = FindRow([](const VOCombatPlayerSpell& r) { return r.Type == VOSpellType::Magic; });
    Show(row, CanCastVariance::CantCastFrozen);
    EXPECT_EQ(face->m_Bg->GetColor(), SpellCardBase::DisabledColor);
    EXPECT_EQ(face->m_Icon->GetColor().WithAlpha(1), SpellCardBase::DisabledColor);
    EXPECT_TRUE(face->m_SpecialFg->GetNode().IsActive());
    EXPECT_TRUE(Shows(*face->m_SpecialFg, Cover("fg_freeze")));
    Save("vellmoor_card_face_frozen.png", {540, 960});
    Show(row, CanCastVariance::CantCastActionPoints);
    EXPECT_EQ(face->m_Bg->GetColor(), SpellCardBase::DisabledColor);
    EXPECT_FALSE(face->m_SpecialFg->GetNode().IsActive());
    Show(row);
    EXPECT_EQ(face->m_Bg->GetColor(), Color::White());
}

TEST_F(CardsFaceTest, TheCostPicksOneBadgeAndOneCrestAndTheLevelStaysOnTheFace) {
    const VOCombatPlayerSpell& row = FindRow([](const VOCombatPlayerSpell& r) { return r.Rarity == TRarity::Rare; });
    struct Case {
        int cost;
        int badge;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{7, 3}, Case{-1, -1}}) {
        SCOPED_TRACE(c.cost);
        face->Sync(row.Kind, row.Type, row.Rarity, CanCastVariance::CanCast, c.cost, {0, false}, {0, false}, 2);
        for (int i = 0; i < SpellCardBase::CostBadges; ++i) {
            const auto at = static_cast<std::size_t>(i);
            EXPECT_EQ(face->_ODList[at]->GetNode().IsActive(), i == c.badge);
            EXPECT_EQ(face->_TopList[at]->GetNode().IsActive(), i == c.badge);
        }
        if (c.badge >= 0)
            EXPECT_TRUE(
                Shows(*face->_TopList[static_cast<std::size_t>(c.badge)], Cover(fmt::format("top_{}", c.badge))));
    }
    // The level reads whole inside the face, with its medallion or, on a common card, without.
    for (const TRarity rarity : {TRarity::Rare, TRarity::Common}) {
        face->Sync(row.Kind, row.Type, rarity, CanCastVariance::CanCast, 1, {0, false}, {0, false}, 3);
        Layout::Flush();
        const Rect card = face->GetNode().WorldRect();
        const Rect level = face->m_LevelText->GetNode().WorldRect();
        EXPECT_TRUE(level.min.x >= card.min.x && level.max.x <= card.max.x && level.max.y <= card.max.y);
        EXPECT_EQ(face->m_LevelText->GetText(), "3");
        EXPECT_FALSE(face->m_LevelText->Overflows());
    }
}

TEST_F(CardsFaceTest, AMissingCoverIsAWarningAndTheThemesPictureStandsIn) {
    const VOCombatPlayerSpell& row = FindRow([](const VOCombatPlayerSpell& r) { return r.Rarity == TRarity::Epic; });
    Show(row);
    const SpritePtr painted = face->m_LevelBg->GetSprite();
    ASSERT_TRUE(painted);
    // No cover is painted for the rarity that stands for all of them.
    LogCapture log;
    face->Sync(row.Kind, row.Type, TRarity::All, CanCastVariance::CanCast, row.Cost, {0, false}, {0, false}, 3);
    ASSERT_FALSE(log.warnings.empty());
    EXPECT_NE(log.warnings.front().find("card_cover.spriteatlas[level_"), std::string::npos) << log.warnings.front();
    EXPECT_TRUE(face->m_LevelBg->GetNode().IsActive());
    EXPECT_TRUE(Shows(*face->m_LevelBg, ui::theme::art::Circle)) << "the theme's medallion, tinted by the rarity";
    EXPECT_EQ(face->m_LevelBg->GetColor(), ui::theme::RarityColor(static_cast<int>(TRarity::All)));
    EXPECT_EQ(face->m_LevelText->GetText(), "3");
    // And the cover comes back with a rarity that has one.
    Show(row);
    EXPECT_EQ(face->m_LevelBg->GetSprite(), painted);
}

/// A name is drawn at one size wherever a face is drawn at one scale: side by side, a long name takes a second line
/// rather than shrinking below its neighbours.
TEST_F(CardsFaceTest, NamesSideBySideHaveOneSizeAndALongOneTakesASecondLine) {
    Lang::SetLocale(Lang::Locale::RU);
    face->GetNode().SetLocalScale(BoardSpellsPanel::HandScale);
    struct Case {
        const char* kind;
        std::size_t nameLines;
    };
    // "Удар" and "Дротик" take one line, "Ледяная стрела", "Удар навершием" and "Охранное облачение" two.
    const Case cases[] = {
        {"sp_attack", 1}, {"sp_javelin", 1}, {"sp_icearrow", 2}, {"sp_pommel_strike", 2}, {"sp_magickarmor", 2}};
    std::optional<float> size;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Show(FindRow([&](const VOCombatPlayerSpell& row) { return row.Kind == c.kind; }));
        ASSERT_TRUE(face->ShowsName());
        const TextLayout& name = face->m_NameText->Lines();
        EXPECT_EQ(name.lines.size(), c.nameLines) << face->m_NameText->GetText();
        if (!size)
            size = name.fontSize;
        EXPECT_FLOAT_EQ(name.fontSize, *size) << "one size for every name";
        EXPECT_GE(Drawn(*face->m_NameText), ui::theme::LeastWordSize);
        EXPECT_FALSE(face->m_NameText->Overflows());
        // The well starts where the name ends.
        EXPECT_LE(face->m_TextWell->WorldRect().max.y, face->m_NameText->GetNode().WorldRect().min.y + 3);
    }
    Lang::SetLocale(Lang::Locale::EN);
}

/// Every card of the tables, at every level and in every language, shows its whole text in its well where the run
/// offers cards to choose, at a size that reads on a phone: a sentence left out would be a rule the player cannot see.
TEST_F(CardsFaceTest, EveryCardShowsItsWholeTextInsideItsWellWhereCardsAreChosen) {
    face->GetNode().SetLocalScale(ChoiceScale);
    const VOCombatPlayerSpell& pommel =
        FindRow([](const VOCombatPlayerSpell& row) { return row.Kind == "sp_pommel_strike"; });
    Show(pommel);
    EXPECT_NE(face->m_DescText->GetText().find("stunned"), std::string::npos) << face->m_DescText->GetText();

    float smallest = 1000;
    for (const Lang::Locale locale : {Lang::Locale::EN, Lang::Locale::RU}) {
        Lang::SetLocale(locale);
        for (const VOCombatPlayerSpell& row : Conf::CombatPlayerSpells) {
            SCOPED_TRACE(fmt::format("{} level {}", row.Kind, row.Level));
            Show(row);
            TextLabel& text = *face->m_DescText;
            EXPECT_EQ(text.GetText(), SpellCardData::CreateHint(*Env().PlayerHero(), row));
            ASSERT_TRUE(face->ShowsText()) << text.GetText();
            EXPECT_TRUE(face->ShowsName()) << face->m_NameText->GetText();
            EXPECT_GE(Drawn(text), ui::theme::LeastWordSize) << text.GetText();
            EXPECT_FALSE(text.Overflows()) << text.GetText();
            EXPECT_FALSE(face->m_NameText->Overflows()) << face->m_NameText->GetText();
            smallest = std::min(smallest, Drawn(text));
            const Rect well = face->m_TextWell->WorldRect();
            const Rect desc = text.GetNode().WorldRect();
            EXPECT_TRUE(face->m_TextWell->IsActiveInHierarchy());
            EXPECT_TRUE(desc.min.x >= well.min.x && desc.max.x <= well.max.x && desc.min.y >= well.min.y &&
                        desc.max.y <= well.max.y);
        }
        for (const VOCombatSphere& sphere : Conf::CombatSpheres) {
            SCOPED_TRACE(sphere.Kind);
            face->Assign(sphere);
            ASSERT_TRUE(face->ShowsText()) << face->m_DescText->GetText();
            EXPECT_GE(Drawn(*face->m_DescText), ui::theme::LeastWordSize);
            EXPECT_FALSE(face->m_DescText->Overflows()) << face->m_DescText->GetText();
        }
    }
    Lang::SetLocale(Lang::Locale::EN);
    std::printf("the smallest card text where cards are chosen: %.1f\n", static_cast<double>(smallest));
}

/// A card's text is read on a phone, where a smaller one is hard to make out: whichever hero casts it, at whatever
/// level, and in either language, no card, and no sphere of the shop, where the run offers it, shows its text below
/// the theme's least size, or leaves it out.
TEST_F(CardsFaceTest, NoCardFaceShrinksItsTextBelowTheReadableSize) {
    face->GetNode().SetLocalScale(ChoiceScale);
    struct Caster {
        std::string name;
        std::shared_ptr<const IReadOnlyCombatUnit> unit;
    };
    // The numbers a card shows grow with its caster: every hero, new and at the top of its levels.
    std::vector<Caster> casters{{"the knight of the first fight", Env().PlayerHero()}};
    std::map<std::string, int> topLevels;
    for (const VOHero& row : Conf::HeroList)
        topLevels[row.Kind] = std::max(topLevels[row.Kind], row.Level);
    for (const auto& [kind, top] : topLevels)
        for (const int level : {1, top})
            casters.push_back({fmt::format("{} at level {}", kind, level),
                               std::make_shared<CombatHero>(Hero::Create(kind, level, level),
                                                            GameRules::BlessingEnv().CampBlessing)});
    ASSERT_GT(topLevels.size(), 1u);

    // Each card in each language is told once, at its smallest; a text left out counts as none.
    struct Smallest {
        float size;
        std::string where, text;
    };
    std::map<std::string, Smallest> smallest;
    const auto measure = [&](const std::string& card, const std::string& where) {
        const float size = face->ShowsText() ? Drawn(*face->m_DescText) : 0;
        const auto [it, added] = smallest.try_emplace(card, Smallest{size, where, face->m_DescText->GetText()});
        if (!added && size < it->second.size)
            it->second = {size, where, face->m_DescText->GetText()};
    };
    for (const Lang::Locale locale : {Lang::Locale::EN, Lang::Locale::RU}) {
        Lang::SetLocale(locale);
        const std::string language = locale == Lang::Locale::EN ? " in English" : " in Russian";
        for (const Caster& caster : casters)
            for (const VOCombatPlayerSpell& row : Conf::CombatPlayerSpells) {
                SpellCardData data;
                data.SpellData = &row;
                data.Caster = caster.unit;
                face->Assign(data);
                measure(row.Kind + language, fmt::format("at level {}, cast by {}", row.Level, caster.name));
            }
        for (const VOCombatSphere& sphere : Conf::CombatSpheres) {
            face->Assign(sphere);
            measure(sphere.Kind + language, "in the shop");
        }
    }
    Lang::SetLocale(Lang::Locale::EN);
    for (const auto& [card, least] : smallest)
        EXPECT_GE(least.size, ui::theme::LeastWordSize) << card << " " << least.where << ": " << least.text;
}

/// A text a line longer than its neighbours' comes out much smaller than theirs: the cards of the first decks, Ice
/// Arrow and Shield Bash the longest of them, read at nearly the full size where cards are chosen, in Russian too,
/// whose longer names would take the text's room with a second line.
TEST_F(CardsFaceTest, TheCardsOfAFirstDeckReadAtNearlyTheirFullSize) {
    constexpr float Readable = SpellCardBase::DescOnScreen - 2;
    face->GetNode().SetLocalScale(ChoiceScale);
    for (const Lang::Locale locale : {Lang::Locale::EN, Lang::Locale::RU}) {
        Lang::SetLocale(locale);
        for (const char* kind : {"sp_javelin", "sp_attack", "sp_heal", "sp_shield_small", "sp_magickwaepon",
                                 "sp_shield_strike", "sp_icearrow", "sp_fireball", "sp_toxic", "sp_hailarrows"}) {
            SCOPED_TRACE(kind);
            Show(FindRow([&](const VOCombatPlayerSpell& row) { return row.Kind == kind && row.Level == 1; }));
            ASSERT_TRUE(face->ShowsText());
            EXPECT_GE(Drawn(*face->m_DescText), Readable) << face->m_DescText->GetText();
            EXPECT_FALSE(face->m_NameText->Overflows()) << face->m_NameText->GetText();
        }
    }
    Lang::SetLocale(Lang::Locale::EN);
}

/// Wherever a face is drawn, nothing on it reads smaller than the theme's least sizes: a face too small for its words
/// shows less (picture, cost, level) and leaves the rest to the card's hint, and it shows them again once it is drawn
/// large enough.
TEST_F(CardsFaceTest, AFaceDrawnSmallShowsLessAndNothingOnItReadsSmall) {
    const VOCombatPlayerSpell& row =
        FindRow([](const VOCombatPlayerSpell& r) { return r.Kind == "sp_shield_strike" && r.Level == 1; });
    struct Case {
        const char* where;
        float scale;
        bool name, text, params;
    };
    const Case cases[] = {
        {"a profile's deck strip", CardPresetsPanel::CardScale, false, false, false},
        {"the library's grid", library::CardScale, true, false, true},
        {"the hand", BoardSpellsPanel::HandScale, true, true, true},
        {"a choice", ChoiceScale, true, true, true},
    };
    for (const Lang::Locale locale : {Lang::Locale::EN, Lang::Locale::RU}) {
        Lang::SetLocale(locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.where);
            face->GetNode().SetLocalScale(c.scale);
            Show(row);
            Frame();
            EXPECT_EQ(face->ShowsName(), c.name);
            EXPECT_EQ(face->ShowsText(), c.text);
            EXPECT_EQ(face->m_EffectIconPanel->IsActiveInHierarchy(), c.params);
            EXPECT_TRUE(face->m_CostText->GetNode().IsActiveInHierarchy());
            EXPECT_TRUE(face->m_LevelText->GetNode().IsActiveInHierarchy());
            for (TextLabel* label : face->GetNode().GetAllInChildren<TextLabel>()) {
                const std::string text = label->PlainText();
                if (!label->GetNode().IsActiveInHierarchy() || text.empty())
                    continue;
                const bool number = text.find_first_not_of("0123456789%") == std::string::npos;
                EXPECT_GE(Drawn(*label), number ? ui::theme::LeastNumberSize : ui::theme::LeastWordSize) << text;
            }
        }
    }
    Lang::SetLocale(Lang::Locale::EN);
    // Drawn larger, the face fits its texts again.
    face->GetNode().SetLocalScale(CardPresetsPanel::CardScale);
    Show(row);
    ASSERT_FALSE(face->ShowsText());
    face->GetNode().SetLocalScale(ChoiceScale);
    Frame();
    Frame();
    EXPECT_TRUE(face->ShowsText());
    EXPECT_TRUE(face->ShowsName());
}

/// Rect b lies within rect a, give or take a unit.
bool Within(const Rect& a, const Rect& b) {
    return b.min.x >= a.min.x - 1 && b.max.x <= a.max.x + 1 && b.min.y >= a.min.y - 1 && b.max.y <= a.max.y + 1;
}

/// In the hand a card makes room for its whole text (a name on one line, the picture's foot), its lines clear of the
/// well's rim; a card whose text still does not fit says in its well that a hold reads it, the same words on every
/// such card, so that no face shows an empty well. Counted over every card in both languages.
TEST_F(CardsFaceTest, InTheHandACardShowsItsWholeTextOrSaysThatAHoldReadsIt) {
    struct Case {
        const char* where;
        float scale;
        Lang::Locale locale;
        int leastWhole;
    };
    // The hand, and a face drawn smaller with its text, where most texts leave the sign.
    const Case cases[] = {{"the hand", BoardSpellsPanel::HandScale, Lang::Locale::EN, 58},
                          {"the hand", BoardSpellsPanel::HandScale, Lang::Locale::RU, 50},
                          {"a small face", library::CardScale, Lang::Locale::EN, 0},
                          {"a small face", library::CardScale, Lang::Locale::RU, 0}};
    int signs = 0;
    for (const Case& c : cases) {
        Lang::SetLocale(c.locale);
        face->GetNode().SetLocalScale(c.scale);
        int whole = 0, cards = 0;
        for (const VOCombatPlayerSpell& row : Conf::CombatPlayerSpells) {
            if (row.Level != 1)
                continue;
            SCOPED_TRACE(fmt::format("{} in {}", row.Kind, c.where));
            Show(row);
            ++cards;
            EXPECT_TRUE(face->ShowsName()) << face->m_NameText->GetText();
            ASSERT_TRUE(face->m_TextWell->IsActiveInHierarchy()) << "no face without its text or the sign";
            const Rect well = face->m_TextWell->WorldRect();
            if (face->ShowsText()) {
                ++whole;
                EXPECT_FALSE(face->ShowsHoldSign());
                EXPECT_FALSE(face->m_DescText->Overflows()) << face->m_DescText->GetText();
                EXPECT_GE(Drawn(*face->m_DescText), ui::theme::LeastWordSize);
                EXPECT_TRUE(Within(well, face->m_DescText->GetNode().WorldRect()));
                // Its lines keep clear of the well's rim: letters against its edge read as running out of it.
                const Rect lines = face->m_DescText->GetNode().WorldBounds(face->m_DescText->TextBounds());
                EXPECT_TRUE(Within(Insets::All(6 * face->GetNode().WorldScale().x).Shrink(well), lines))
                    << face->m_DescText->GetText();
                EXPECT_LE(well.max.y, face->m_NameText->GetNode().WorldRect().min.y + 3) << "the well under the name";
                continue;
            }
            ++signs;
            ASSERT_TRUE(face->ShowsHoldSign()) << face->m_DescText->GetText();
            TextLabel& words = *face->m_HoldText;
            if (words.GetNode().IsActiveInHierarchy()) {
                EXPECT_EQ(words.PlainText(), Lang::GetString("lb_card_hold_to_read"));
                EXPECT_GE(Drawn(words), ui::theme::LeastWordSize);
                EXPECT_FALSE(words.Overflows());
                EXPECT_TRUE(Within(well, words.GetNode().WorldRect()));
            }
            // Where the text stands beside the face, the face sends no one to a hold.
            face->SetHoldSign(false);
            EXPECT_FALSE(face->ShowsHoldSign());
            face->SetHoldSign(true);
            EXPECT_TRUE(face->ShowsHoldSign());
        }
        std::printf("cards whose whole text shows in %s, %s: %d of %d\n", c.where,
                    c.locale == Lang::Locale::EN ? "English" : "Russian", whole, cards);
        EXPECT_GE(whole, c.leastWhole);
    }
    EXPECT_GT(signs, 0);
    Lang::SetLocale(Lang::Locale::EN);
}

/// Where a card's text stands beside its face, as in the library's card dialog, a face whose text does not fit shows
/// no bare ground under its name: the picture takes the foot and the name stands at the foot of the card.
TEST_F(CardsFaceTest, AFaceWhoseTextStandsBesideItLeavesNoBareGroundUnderItsName) {
    face->SetHoldSign(false);
    int bare = 0;
    for (const Lang::Locale locale : {Lang::Locale::EN, Lang::Locale::RU}) {
        Lang::SetLocale(locale);
        for (const float scale : {library::CardScale, BoardSpellsPanel::HandScale}) {
            face->GetNode().SetLocalScale(scale);
            for (const VOCombatPlayerSpell& row : Conf::CombatPlayerSpells) {
                if (row.Level != 1)
                    continue;
                SCOPED_TRACE(fmt::format("{} at scale {}", row.Kind, scale));
                Show(row);
                if (face->ShowsText())
                    continue;
                ++bare;
                ASSERT_TRUE(face->ShowsName());
                EXPECT_FALSE(face->m_TextWell->IsActiveInHierarchy());
                const Rect card = face->GetNode().WorldRect();
                const Rect art = face->m_Icon->GetNode().WorldRect();
                const Rect name = face->m_NameText->GetNode().WorldRect();
                const float unit = face->GetNode().WorldScale().x;
                EXPECT_LE(name.min.y - card.min.y, (SpellCardBase::WellBottom + 1) * unit) << "the name at the foot";
                EXPECT_LE(art.min.y - name.max.y, 3 * unit) << "the picture down to the name";
                EXPECT_GE(art.min.y, name.max.y - 1 * unit) << "the picture over the name";
            }
        }
    }
    EXPECT_GT(bare, 0);
    face->SetHoldSign(true);
    Lang::SetLocale(Lang::Locale::EN);
}

/// A face that shows no text, as the Card Pedlar's beside its words or the library's over a shard bar, stands its name
/// at its foot over the room kept there and gives the rest to the picture: no bare panel under the name, and no name
/// under what covers the foot.
TEST_F(CardsFaceTest, AFaceWithoutItsTextStandsItsNameAtItsFootOverTheRoomKeptThere) {
    struct Case {
        float scale, foot;
    };
    const Case cases[] = {{1, 0}, {library::CardScale, 0}, {library::CardScale, 52}};
    for (const Lang::Locale locale : {Lang::Locale::EN, Lang::Locale::RU}) {
        Lang::SetLocale(locale);
        for (const Case& c : cases) {
            face->GetNode().SetLocalScale(c.scale);
            face->SetFootRoom(c.foot);
            face->ShowText(false);
            for (const VOCombatPlayerSpell& row : Conf::CombatPlayerSpells) {
                if (row.Level != 1)
                    continue;
                SCOPED_TRACE(fmt::format("{} at scale {} over {}", row.Kind, c.scale, c.foot));
                Show(row);
                ASSERT_TRUE(face->ShowsName());
                const Rect card = face->GetNode().WorldRect();
                const Rect art = face->m_Icon->GetNode().WorldRect();
                const Rect name = face->m_NameText->GetNode().WorldRect();
                const float unit = face->GetNode().WorldScale().x;
                EXPECT_GE(name.min.y - card.min.y, c.foot * unit - 0.5f) << "the name over the room kept";
                if (!face->m_ReusableIconPanel->IsActiveInHierarchy())
                    EXPECT_LE(name.min.y - card.min.y, (c.foot + SpellCardBase::WellBottom + 1) * unit)
                        << "the name at the foot";
                else
                    EXPECT_FALSE(name.min.y < face->m_ReusableIconPanel->WorldRect().max.y) << "clear of the tag";
                EXPECT_LE(art.min.y - name.max.y, 3 * unit) << "the picture down to the name";
                EXPECT_GE(art.min.y, name.max.y - 1 * unit) << "the picture over the name";
            }
        }
    }
    face->SetFootRoom(0);
    face->ShowText(true);
    face->GetNode().SetLocalScale(1);
    Lang::SetLocale(Lang::Locale::EN);
}

/// A card never loses its name where others keep theirs: every card, in both languages, shows its name in the hand,
/// in the library's deck slots and its grid, a long single word such as "Исцеление" too.
TEST_F(CardsFaceTest, EveryCardKeepsItsNameWhereCardsShowTheirNames) {
    struct Case {
        const char* where;
        float scale;
        bool text;
    };
    const Case cases[] = {{"the hand", BoardSpellsPanel::HandScale, true},
                          {"a deck slot", library::CardScale, true},
                          {"the library's grid", library::CardScale, false}};
    for (const Lang::Locale locale : {Lang::Locale::EN, Lang::Locale::RU}) {
        Lang::SetLocale(locale);
        for (const Case& c : cases) {
            face->GetNode().SetLocalScale(c.scale);
            for (const VOCombatPlayerSpell& row : Conf::CombatPlayerSpells) {
                if (row.Level != 1)
                    continue;
                SCOPED_TRACE(fmt::format("{} in {}", row.Kind, c.where));
                Show(row);
                face->ShowText(c.text);
                EXPECT_TRUE(face->ShowsName()) << face->m_NameText->GetText();
                EXPECT_FALSE(face->m_NameText->Overflows()) << face->m_NameText->GetText();
                EXPECT_FALSE(face->m_NameText->Lines().brokeWord) << face->m_NameText->GetText();
                EXPECT_GE(Drawn(*face->m_NameText), ui::theme::LeastWordSize);
                EXPECT_TRUE(Within(face->GetNode().WorldRect(), face->m_NameText->GetNode().WorldRect()));
            }
        }
    }
    face->ShowText(true);
    Lang::SetLocale(Lang::Locale::EN);
}

/// The two parameters never cover each other: Ice Arrow's weakening "20%" beside a damage of two digits, cast by the
/// strongest heroes, stands clear of it wherever the face shows its parameters.
TEST_F(CardsFaceTest, TheTwoParametersStandApart) {
    std::vector<std::shared_ptr<const IReadOnlyCombatUnit>> casters{Env().PlayerHero()};
    std::map<std::string, int> topLevels;
    for (const VOHero& row : Conf::HeroList)
        topLevels[row.Kind] = std::max(topLevels[row.Kind], row.Level);
    for (const auto& [kind, top] : topLevels)
        casters.push_back(
            std::make_shared<CombatHero>(Hero::Create(kind, top, top), GameRules::BlessingEnv().CampBlessing));
    // A card's first and top levels bound its numbers' widths; the levels between are left out, since every face
    // of every level for every hero takes minutes under the sanitizers.
    std::map<std::string, int> topCardLevels;
    for (const VOCombatPlayerSpell& row : Conf::CombatPlayerSpells)
        topCardLevels[row.Kind] = std::max(topCardLevels[row.Kind], row.Level);
    int both = 0;
    for (const float scale : {library::CardScale, BoardSpellsPanel::HandScale, ChoiceScale}) {
        face->GetNode().SetLocalScale(scale);
        for (const auto& caster : casters)
            for (const VOCombatPlayerSpell& row : Conf::CombatPlayerSpells) {
                if (row.Level != 1 && row.Level != topCardLevels[row.Kind])
                    continue;
                SpellCardData data;
                data.SpellData = &row;
                data.Caster = caster;
                face->Assign(data);
                Layout::Flush();
                if (!face->m_EffectIconPanel->IsActiveInHierarchy() || !face->m_EffectIcon2Panel->IsActiveInHierarchy())
                    continue;
                ++both;
                const Rect first = face->m_EffectIconPanel->WorldRect();
                const Rect second = face->m_EffectIcon2Panel->WorldRect();
                const bool apart = first.max.x <= second.min.x || second.max.x <= first.min.x ||
                                   first.max.y <= second.min.y || second.max.y <= first.min.y;
                EXPECT_TRUE(apart) << row.Kind << " level " << row.Level << ": " << face->m_Param->GetText() << " and "
                                   << face->m_Param2->GetText() << " at scale " << scale;
                EXPECT_TRUE(Within(face->GetNode().WorldRect(), second)) << row.Kind;
            }
    }
    EXPECT_GT(both, 0);
}

/// Shield Bash adds the same share of the hero's defence to its damage, which its number already counts.
TEST_F(CardsFaceTest, ShieldBashTellsThatItsDamageCountsTheDefence) {
    const VOCombatPlayerSpell& row =
        FindRow([](const VOCombatPlayerSpell& r) { return r.Kind == "sp_shield_strike" && r.Level == 1; });
    Show(row);
    const std::string& text = face->m_DescText->GetText();
    EXPECT_NE(text.find("defence"), std::string::npos) << text;
    EXPECT_EQ(text.find("your shield"), std::string::npos) << text;
}

TEST_F(CardsFaceTest, AFaceWithoutTextDrawsNoWell) {
    face->GetNode().SetLocalScale(ChoiceScale);
    const VOCombatPlayerSpell& row = FindRow([](const VOCombatPlayerSpell& r) { return r.Kind == "sp_attack"; });
    SpellCardData data;
    data.SpellData = &row;
    face->Assign(data);
    EXPECT_FALSE(face->m_TextWell->IsActiveInHierarchy()) << "no caster, no numbers, no text";
    Show(row);
    EXPECT_TRUE(face->m_TextWell->IsActiveInHierarchy());
    face->ShowText(false);
    EXPECT_FALSE(face->m_TextWell->IsActiveInHierarchy());
    EXPECT_FALSE(face->m_DescText->GetNode().IsActiveInHierarchy());
}

} // namespace
} // namespace vm::test

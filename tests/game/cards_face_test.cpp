#include "cards_fixture.h"

#include "engine/assets/catalogue.h"
#include "engine/assets/sprite.h"
#include "engine/ui/graphic.h"
#include "game/combat/cards/spell_card_base.h"
#include "rules/combat/units/combat_hero.h"
#include "rules/model/blessing_env.h"
#include "rules/model/hero.h"
#include "support/base/sandbox.h"

#include <deque>
#include <map>

namespace vm::test {
namespace {

using game::SpellCardBase;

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

TEST_F(CardsFaceTest, ALongNameTakesTwoLinesBeforeShrinking) {
    Lang::SetLocale(Lang::Locale::RU);
    struct Case {
        const char* kind;
        std::size_t nameLines;
    };
    // "Удар" fits one line, "Ледяная стрела" and "Ядовитый кунай" a little smaller; "Охранное облачение" takes two.
    const Case cases[] = {{"sp_attack", 1}, {"sp_icearrow", 1}, {"sp_poisonous_kunai", 1}, {"sp_magickarmor", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Show(FindRow([&](const VOCombatPlayerSpell& row) { return row.Kind == c.kind; }));
        const TextLayout& name = face->m_NameText->Lines();
        EXPECT_EQ(name.lines.size(), c.nameLines) << face->m_NameText->GetText();
        const float least = c.nameLines == 1 ? SpellCardBase::OneLineNameSize : SpellCardBase::TwoLineNameSize;
        EXPECT_GE(name.fontSize, least - 0.5f);
        EXPECT_FALSE(face->m_NameText->Overflows());
        // The well starts where the name ends.
        EXPECT_LE(face->m_TextWell->WorldRect().max.y, face->m_NameText->GetNode().WorldRect().min.y + 3);
    }
    Lang::SetLocale(Lang::Locale::EN);
}

/// Every card of the tables, at every level and in every language, shows its whole text in its well, at a size that
/// can be read: a sentence left out would be a rule the player cannot see.
TEST_F(CardsFaceTest, EveryCardShowsItsWholeTextInsideItsWell) {
    const VOCombatPlayerSpell& pommel =
        FindRow([](const VOCombatPlayerSpell& row) { return row.Kind == "sp_pommel_strike"; });
    Show(pommel);
    EXPECT_NE(face->m_DescText->GetText().find("stunned"), std::string::npos) << face->m_DescText->GetText();

    float smallest = SpellCardBase::DescSize;
    for (const Lang::Locale locale : {Lang::Locale::EN, Lang::Locale::RU}) {
        Lang::SetLocale(locale);
        for (const VOCombatPlayerSpell& row : Conf::CombatPlayerSpells) {
            SCOPED_TRACE(fmt::format("{} level {}", row.Kind, row.Level));
            Show(row);
            TextLabel& text = *face->m_DescText;
            EXPECT_EQ(text.GetText(), SpellCardData::CreateHint(*Env().PlayerHero(), row));
            EXPECT_GE(text.Lines().fontSize, SpellCardBase::SmallestDescSize - 0.5f) << text.GetText();
            EXPECT_FALSE(text.Overflows()) << text.GetText();
            EXPECT_FALSE(face->m_NameText->Overflows()) << face->m_NameText->GetText();
            smallest = std::min(smallest, text.Lines().fontSize);
            const Rect well = face->m_TextWell->WorldRect();
            const Rect desc = text.GetNode().WorldRect();
            EXPECT_TRUE(face->m_TextWell->IsActiveInHierarchy());
            EXPECT_TRUE(desc.min.x >= well.min.x && desc.max.x <= well.max.x && desc.min.y >= well.min.y &&
                        desc.max.y <= well.max.y);
        }
        for (const VOCombatSphere& sphere : Conf::CombatSpheres) {
            SCOPED_TRACE(sphere.Kind);
            face->Assign(sphere);
            EXPECT_GE(face->m_DescText->Lines().fontSize, SpellCardBase::SmallestDescSize - 0.5f);
            EXPECT_FALSE(face->m_DescText->Overflows()) << face->m_DescText->GetText();
        }
    }
    Lang::SetLocale(Lang::Locale::EN);
    std::printf("the smallest card text: %.1f\n", static_cast<double>(smallest));
}

/// A card's text is read on a phone, where a smaller one is hard to make out: whichever hero casts it, at whatever
/// level, and in either language, no card, and no sphere of the shop, shrinks its text below that size.
TEST_F(CardsFaceTest, NoCardFaceShrinksItsTextBelowTheReadableSize) {
    // The shrink settles within this of the largest size that fits.
    constexpr float ShrinkStep = 0.02f;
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

    // Each card in each language is told once, at its smallest.
    struct Smallest {
        float size;
        std::string where, text;
    };
    std::map<std::string, Smallest> smallest;
    const auto measure = [&](const std::string& card, const std::string& where) {
        const float size = face->m_DescText->Lines().fontSize;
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
        EXPECT_GE(least.size, SpellCardBase::SmallestDescSize - ShrinkStep)
            << card << " " << least.where << ": " << least.text;
}

/// A text a line longer than its neighbours' comes out much smaller than theirs, too small to read on a phone: the
/// cards of the first decks, Ice Arrow and Shield Bash the longest of them, read at nearly the full size, in Russian
/// too, whose longer names would take the text's room with a second line.
TEST_F(CardsFaceTest, TheCardsOfAFirstDeckReadAtNearlyTheirFullSize) {
    constexpr float Readable = 21.5f;
    for (const Lang::Locale locale : {Lang::Locale::EN, Lang::Locale::RU}) {
        Lang::SetLocale(locale);
        for (const char* kind : {"sp_javelin", "sp_attack", "sp_heal", "sp_shield_small", "sp_magickwaepon",
                                 "sp_shield_strike", "sp_icearrow", "sp_fireball", "sp_toxic", "sp_hailarrows"}) {
            SCOPED_TRACE(kind);
            Show(FindRow([&](const VOCombatPlayerSpell& row) { return row.Kind == kind && row.Level == 1; }));
            EXPECT_GE(face->m_DescText->Lines().fontSize, Readable) << face->m_DescText->GetText();
            EXPECT_FALSE(face->m_NameText->Overflows()) << face->m_NameText->GetText();
        }
    }
    Lang::SetLocale(Lang::Locale::EN);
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

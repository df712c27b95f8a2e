#include "cards_fixture.h"

#include "engine/assets/catalogue.h"
#include "engine/assets/sprite.h"
#include "engine/ui/graphic.h"
#include "game/combat/cards/spell_card_base.h"
#include "support/base/sandbox.h"

#include <deque>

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

TEST_F(CardsFaceTest, ALongNameTakesTwoLinesBeforeShrinkingAndTheTextStaysReadableInItsWell) {
    Lang::SetLocale(Lang::Locale::RU);
    struct Case {
        const char* kind;
        std::size_t nameLines;
        bool wholeText;
    };
    // "Удар" fits one line, "Град стрел" nearly so; "Охранное облачение" and "Ядовитый кунай" take two. The long
    // texts of the last two keep what fits at a size that reads.
    const Case cases[] = {{"sp_attack", 1, true},
                          {"sp_hailarrows", 1, true},
                          {"sp_magickarmor", 2, false},
                          {"sp_poisonous_kunai", 2, false},
                          {"sp_water_vortex", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Show(FindRow([&](const VOCombatPlayerSpell& row) { return row.Kind == c.kind; }));
        const TextLayout& name = face->m_NameText->Lines();
        if (c.nameLines > 0)
            EXPECT_EQ(name.lines.size(), c.nameLines) << face->m_NameText->GetText();
        EXPECT_GE(name.fontSize, SpellCardBase::TwoLineNameSize - 0.5f);
        if (c.wholeText)
            EXPECT_EQ(face->m_DescText->GetText(),
                      SpellCardData::CreateHint(*Env().PlayerHero(), *face->Data()->SpellData));
        EXPECT_FALSE(face->m_NameText->Overflows());

        TextLabel& text = *face->m_DescText;
        ASSERT_FALSE(text.GetText().empty());
        // It reads at no less than three quarters of its size; what is left out ends in an ellipsis or a full stop.
        EXPECT_GE(text.Lines().fontSize, 24 * SpellCardBase::SmallestTextShare - 0.5f) << text.GetText();
        EXPECT_TRUE(text.GetText().ends_with(".") || text.GetText().ends_with("…")) << text.GetText();
        EXPECT_FALSE(text.Overflows()) << text.GetText();
        // Whatever is left out, the face starts with the text's first words, and the hint has it all.
        const std::string full = face->Data()->CreateHint();
        const std::string shown =
            text.GetText().ends_with("…") ? text.GetText().substr(0, text.GetText().size() - 3) : text.GetText();
        EXPECT_EQ(full.find(shown), 0u) << full;

        // The text lies inside its well, and the well under the name.
        const Rect well = face->m_TextWell->WorldRect();
        const Rect desc = text.GetNode().WorldRect();
        const Rect title = face->m_NameText->GetNode().WorldRect();
        EXPECT_TRUE(face->m_TextWell->IsActiveInHierarchy());
        EXPECT_GE(desc.min.x, well.min.x);
        EXPECT_LE(desc.max.x, well.max.x);
        EXPECT_GE(desc.min.y, well.min.y);
        EXPECT_LE(desc.max.y, well.max.y);
        EXPECT_LE(well.max.y, title.min.y + 3) << "the well starts where the name ends";
    }
    Lang::SetLocale(Lang::Locale::EN);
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

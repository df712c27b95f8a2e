/*
 * Draws one reward in a cell that can be reused for another. The public assignments store their
 * hint key and replacements, format the count and meet in Show, which resets the leftovers of the
 * previous reward and ends by colouring the frame. Extra hint lines and the unnamed mark must
 * therefore be set after an assignment. The hint component calls back for its text, which is put
 * together from the stored fields.
 */
#include "game/ui/widgets/reward_prefab.h"

#include "game/ui/sound_manager.h"
#include "game/ui/ui_utils.h"
#include "game/ui/widgets/reward_icon.h"
#include "kit/lang.h"
#include "rules/config/enums.h"

namespace vm::game {

using namespace ui;

namespace {
/// Long enough to read a name of a few words.
constexpr float NameOnTapSeconds = 2.5f;
} // namespace

// With a size of 100 and a countHeight of 30 the cell is 100 by 115: the frame fills the top 100
// and the pill the bottom 30, so half of the pill overlaps the frame.
Of<RewardPrefab> RewardPrefab::Template(float size, const TextStyle& countStyle) {
    // The count hangs from the frame's lower edge, inside the cell.
    const float countHeight = countStyle.size + 2 * theme::GapSmall;
    return Box({BoxPanel(theme::Slot, {RewardIcon::Template(size * 0.86f),
                                       BoxPanel(theme::Selection).Tint(theme::Gold).Name("BgSet").Stretch(-2).Hidden(),
                                       Icon("UI/HeroStats/hero_stats.spriteatlas[magic]", size * 0.3f)
                                           .Name("FgSpell")
                                           .At(anchor::BottomLeft, theme::GapSmall, theme::GapSmall)
                                           .Hidden(),
                                       BoxPanel(theme::Pill, {Literal("?", theme::Number).NoWrap()})
                                           .Size(size * 0.36f)
                                           .Name("UnnamedMark")
                                           .At(anchor::TopLeft, -theme::GapSmall, theme::GapSmall)
                                           .Hidden()})
                    .Size(size)
                    .At(anchor::Top)
                    .Name("Bg"),
                BoxPanel(theme::Pill, {Literal("", countStyle).Name("Text").NoWrap()})
                    .Name("TextBg")
                    .Height(countHeight)
                    .At(anchor::Bottom),
                Icon(theme::art::Check, theme::IconSmall)
                    .Tint(theme::Good)
                    .Name("CompletedMark")
                    .At(anchor::TopRight)
                    .Hidden()})
        .Size(size, size + countHeight / 2)
        .Hittable()
        .Name("RewardPrefab")
        .With<RewardPrefab>()
        .Do([](RewardPrefab& cell) {
            // The parts are found by the names given above and used unchecked, so renaming one
            // there means renaming it here.
            Node& node = cell.GetNode();
            cell.m_Bg = node.Find("Bg")->Get<Image>();
            cell.m_Icon = node.Find("RewardIcon")->Get<RewardIcon>();
            cell.m_TextBg = NodeRef(*node.Find("TextBg"));
            cell.m_Text = node.Find("Text")->Get<TextLabel>();
            cell.m_CompletedMark = NodeRef(*node.Find("CompletedMark"));
            cell.m_BgSet = NodeRef(*node.Find("BgSet"));
            cell.m_FgSpell = node.Find("FgSpell")->Get<Image>();
            cell.m_UnnamedMark = NodeRef(*node.Find("UnnamedMark"));
        });
}

void RewardPrefab::OnCreated() {
    HintComponent& hint = GetNode().Add<HintComponent>();
    hint.YAnchor = HintYAnchor::Bottom;
    hint.YPos = 0;
    hint.Target = HintTarget{NodeRef(GetNode()), 0.5f};
    hint.WidthFactor = 0.7f;
    // Makes this component the source of the hint's text, through GetHintData.
    hint.Init(*this);
    hint.OnHintActivate.Add(this, [this] {
        if (!m_RewardHintEvent.empty())
            SoundManager::PlayOneShot(m_RewardHintEvent);
    });
}

// Undoes what AssignNull and MarkUnnamed changed, so a reused cell starts fresh. It leaves the
// custom hint key and replacements alone; each caller has to set or clear them first, or the last
// reward's would stay.
void RewardPrefab::Show(const std::string& kind, std::string text, bool isCompleted, bool isRarity) {
    m_Kind = kind;
    m_HintLine.clear();
    if (m_UnnamedMark)
        m_UnnamedMark->SetActive(false);
    if (HintComponent* hint = GetNode().Get<HintComponent>())
        hint->IsHintEnabled = true;
    if (m_TextBg)
        m_TextBg->SetActive(true);
    if (m_Text)
        m_Text->SetText(std::move(text));
    if (m_Icon) {
        m_Icon->GetNode().SetActive(true);
        m_Icon->Assign(kind);
    }
    if (m_CompletedMark)
        m_CompletedMark->SetActive(isCompleted);
    // Has to follow the change of m_Kind, from which the rarity, the set rim and the spell mark
    // are worked out.
    LoadBg(isRarity);
}

void RewardPrefab::Assign(const VOCost& cost, bool isCompleted, bool isRarity, std::optional<std::string> customHintKey,
                          Replaces customHintReplaces, bool previewCountDetailed) {
    m_CustomHintKey = std::move(customHintKey);
    m_CustomHintReplaces = std::move(customHintReplaces);
    Show(cost.Kind, SetChanceApart(cost.GetPreviewCountString(previewCountDetailed)), isCompleted, isRarity);
}

std::string RewardPrefab::SetChanceApart(std::string count) {
    // At a pill's size the font's blank is a hair, and "1 (8%)" read as "1(8%)": the chance stands a wider blank
    // off its count, in gold.
    const std::size_t at = count.find(" (");
    if (at == std::string::npos)
        return count;
    // For "1 (8%)" the match is at 1: "1" goes before the wide blank, and the text from 2 on,
    // "(8%)", goes into the colour tag. The plain blank between them is dropped.
    return fmt::format("{}\u2002<color=#{}>{}</color>", count.substr(0, at), theme::Gold.ToHex(), count.substr(at + 1));
}

void RewardPrefab::Assign(const VOHaveCost& cost, bool isRarity) {
    m_CustomHintKey.reset();
    m_CustomHintReplaces.clear();
    // Never ticked, even when the player holds as much as is needed.
    Show(cost.Kind, fmt::format("{}/{}", cost.HaveCount, cost.Count()), false, isRarity);
}

void RewardPrefab::Assign(const std::string& kind, int available, int total, bool isRarity,
                          std::optional<std::string> customHintKey, Replaces customHintReplaces) {
    m_CustomHintKey = std::move(customHintKey);
    m_CustomHintReplaces = std::move(customHintReplaces);
    // 3 available of 10 shows "7/10" without a tick; 0 available shows "10/10" with one.
    const int taken = total - available;
    Show(kind, fmt::format("{}/{}", taken, total), taken >= total, isRarity);
}

// Leaves an empty cell: the frame stays, while icon, count and marks are hidden and the hint is
// switched off. The next assignment turns icon, count and hint back on.
void RewardPrefab::AssignNull() {
    m_Kind.reset();
    m_HintLine.clear();
    m_CustomHintKey.reset();
    m_CustomHintReplaces.clear();
    if (HintComponent* hint = GetNode().Get<HintComponent>())
        hint->IsHintEnabled = false;
    for (Node* part : {m_TextBg.Get(), m_CompletedMark.Get(), m_UnnamedMark.Get()})
        if (part)
            part->SetActive(false);
    if (m_Icon)
        m_Icon->GetNode().SetActive(false);
    // As m_Kind is already reset, this gives the plain colour and hides the set rim.
    LoadBg(false);
}

void RewardPrefab::Clear() {
    // Only the sprite is dropped; the kind, the texts and the hint data stay until the next
    // assignment.
    if (m_Icon && m_Icon->Icon())
        m_Icon->Icon()->SetSprite(nullptr);
}

void RewardPrefab::LoadBg(bool applyRarity) {
    if (!m_Bg)
        return;
    // Stays empty when rarity is not asked for, the cell has no kind or the kind has no rarity.
    // Those cases and TRarity::All all get the plain lilac frame.
    std::optional<TRarity> rarity;
    if (applyRarity && m_Kind)
        rarity = VOCost::FindRarity(*m_Kind);
    // The frame is the theme's slot, in the colour of the kind's rarity, or plain.
    m_Bg->SetColor(rarity && *rarity != TRarity::All ? theme::RarityColor(static_cast<int>(*rarity)) : theme::Lilac);
    if (m_BgSet)
        m_BgSet->SetActive(m_Kind && VOCost::IsSetItem(*m_Kind));
    UIUtils::RefreshElemActive_Spell(m_Kind, m_FgSpell.Get());
}

void RewardPrefab::MarkUnnamed(std::string line) {
    // Shares its field with SetHintLine, so the later of the two calls wins.
    m_HintLine = std::move(line);
    if (m_UnnamedMark)
        m_UnnamedMark->SetActive(true);
}

void RewardPrefab::ShowNameOnTap() {
    // The hint component is added in OnCreated, so a call before that has no effect.
    if (HintComponent* hint = GetNode().Get<HintComponent>())
        hint->StayAfterTap = NameOnTapSeconds;
}

bool RewardPrefab::IsCompleted() const {
    // The tick's own active state is the record of completion; no separate flag is kept, and a
    // cell without the tick part reports false.
    return m_CompletedMark && m_CompletedMark->IsActive();
}

void RewardPrefab::GetHintData(std::string& title, std::string& desc) {
    title.clear();
    // A custom key takes the place of the kind as the text's key.
    desc = Lang::GetString(m_CustomHintKey ? *m_CustomHintKey : m_Kind.value_or(""));
    // Applied in order on the running result, so a later pair also changes text that an earlier
    // one put in: a to b, then b to c, turns "a" into "c". The hint line is added afterwards and
    // is not touched by them.
    for (const auto& [from, to] : m_CustomHintReplaces)
        desc = ReplaceAll(desc, from, to);
    if (!m_HintLine.empty())
        desc += "\n" + m_HintLine;
}

} // namespace vm::game

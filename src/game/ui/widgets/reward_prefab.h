#pragma once

#include "engine/ui/builder.h"
#include "game/ui/hint_panel.h"
#include "rules/config/cost.h"

#include <map>
#include <optional>

namespace vm::game {

class RewardIcon;

/// One reward in a cell: the kind's icon in a frame of its rarity, the count under it, a tick once it is taken, and
/// its description on a press and hold.
class RewardPrefab : public Component, public IHintData {
public:
    using Replaces = std::vector<std::pair<std::string, std::string>>;

    Ref<Image> m_Bg;
    Ref<RewardIcon> m_Icon;
    Ref<Node> m_TextBg;
    Ref<TextLabel> m_Text;
    Ref<Node> m_CompletedMark;
    /// The gold rim of a piece of an equipment set.
    Ref<Node> m_BgSet;
    /// The mark that tells a spell card from other rewards.
    Ref<Image> m_FgSpell;
    /// The question mark of a kind of piece whose very item is not shown yet; an assignment hides it.
    Ref<Node> m_UnnamedMark;
    /// Played when the hint opens.
    std::string m_RewardHintEvent = "Sounds/UI/Open";

    /// The reward with its preview count: a range as "min-max", a chance, when detailed, with its percent.
    void Assign(const VOCost& cost, bool isCompleted, bool isRarity, std::optional<std::string> customHintKey = {},
                Replaces customHintReplaces = {}, bool previewCountDetailed = false);
    /// What is held against what is needed.
    void Assign(const VOHaveCost& cost, bool isRarity);
    /// How much of the total is taken, as "taken/total"; ticked when none is left.
    void Assign(const std::string& kind, int available, int total, bool isRarity,
                std::optional<std::string> customHintKey = {}, Replaces customHintReplaces = {});
    void AssignNull();
    /// A line under the description in the hint, such as how far the player is towards the reward; an assignment
    /// clears it.
    void SetHintLine(std::string line) { m_HintLine = std::move(line); }
    /// Marks the cell as a piece of its kind only, not the very item, with a line that says so in the hint.
    void MarkUnnamed(std::string line);
    /// Forgets the images, so that a pooled cell holds none.
    void Clear();
    void LoadBg(bool applyRarity);
    /// A quick tap shows what the cell holds for a while, for a cell too small to carry the name under its count.
    void ShowNameOnTap();

    const std::optional<std::string>& Kind() const { return m_Kind; }
    bool IsCompleted() const;
    void GetHintData(std::string& title, std::string& desc) override;

    /// A screen where the count is what the player reads first, such as a board of small cells, gives it a larger
    /// style.
    static ui::Of<RewardPrefab> Template(float size = ui::theme::IconLarge,
                                         const TextStyle& countStyle = ui::theme::Small);
    /// A count text with its chance, such as "1 (8%)", as the cell draws it.
    static std::string SetChanceApart(std::string count);

protected:
    void OnCreated() override;

private:
    void Show(const std::string& kind, std::string text, bool isCompleted, bool isRarity);

    std::optional<std::string> m_Kind;
    std::optional<std::string> m_CustomHintKey;
    Replaces m_CustomHintReplaces;
    std::string m_HintLine;
};

} // namespace vm::game

#pragma once

#include "base/event.h"
#include "engine/assets/sprite.h"
#include "engine/input/pointer.h"
#include "engine/ui/builder.h"
#include "game/ui/hint_panel.h"
#include "game/ui/ui_grid.h"
#include "rules/combat/spells/spell_card_data.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace vm {
class Image;
class TextLabel;
struct VOCombatSphere;
} // namespace vm

namespace vm::game {

/// Loads a sprite of the catalogue into the image; a missing one is a warning and leaves the image blank.
bool LoadSprite(Image& image, std::string_view key);

/// The face of a spell card wherever one is shown: in the hand, in the offers and in the deck viewer. It shows a card
/// model, or a sphere of the in-run shop: cost, name, picture, the text with the caster's numbers, the two parameters,
/// level, rarity, reusability and the looks of a card that cannot be played.
class SpellCardBase : public GridCell, public IHintData {
public:
    static constexpr Vec2 Size{210, 300};
    /// The tint of a card that cannot be played.
    static constexpr Color DisabledColor = Color::Rgb(9013641);
    static constexpr float DisabledEffectAlpha = 0.2f;
    static constexpr int CostBadges = 4;
    /// The picture fills the top of the face, and the parameters stand on its lower edge.
    static constexpr float ArtTop = 14, ArtWidth = 182, ArtHeight = 116, ParamTop = 88;
    /// The name stands between the two rarity marks under the picture, or across the face when it has none or when
    /// a word of it is too long for the room between them. Every name on faces drawn at one scale has one size, so
    /// that names side by side never differ: a long one takes a second line, which costs the text a line, and a face
    /// too small for its name to read leaves it out. On a face drawn large the name keeps to this size on the screen
    /// rather than growing with the face.
    static constexpr float NameTop = 132, NameWidth = 150, WideName = 196, NameLine = 37, NameSize = 26;
    /// A word too long for the line across the face may come closer to its rim.
    static constexpr float FullName = 204;
    static constexpr float NameOnScreen = 36;
    /// A name that would have to be drawn larger than this on the face to read is left out: it would crowd the face.
    static constexpr float MostNameSize = 38;
    static constexpr std::size_t MostNameLines = 2;
    /// The rarity marks stand level with the name's first line, so that a well risen to a small name stays clear.
    static constexpr float MarkCentre(float nameHeight) { return NameTop + std::min(nameHeight, NameLine) / 2; }
    /// The text's well runs from under the name to the foot of the card; the text keeps clear of its rim. A text that
    /// does not fit its well takes the foot of the picture, which gives up its height down to the least one; the name
    /// and the parameters rise with it.
    static constexpr float WellWidth = 194, WellBottom = 11, WellInset = 8;
    static constexpr float LeastArt = 62, ArtStep = 6;
    static constexpr float WellHeight(float nameHeight, float lift = 0) {
        return Size.y - WellBottom - NameTop - nameHeight + 2 + lift;
    }
    /// A card's text starts at this size and shrinks to fit its well, but never below the least size that reads
    /// where the face is drawn. A face too small for its whole text says in its well that a hold on the card reads
    /// it, the same words on every such card, or shows only the sign of them where the words would not read. On a
    /// face drawn large it keeps to the second size on the screen, as the name does.
    static constexpr float DescSize = 26, DescOnScreen = 36;
    /// The level sits in the top right corner, inside the face, opposite the cost.
    static constexpr float LevelBadge = 50, LevelInset = 4;
    /// The crest on the middle of the top edge, half above it.
    static constexpr Vec2 TopCrest{60, 26};

    ui::Element Build();

    void Assign(const SpellCardData& data, bool hintEnabled = true, bool adaptiveHint = false);
    /// Whether the printed numbers and text are still what the card's caster gives them: an effect on the caster since
    /// the card was shown changes them.
    bool ShowsCurrentNumbers() const;
    void Assign(const VOCombatSphere& sphere);
    /// The face without its model, as a pooled card keeps it.
    void Clear();
    void Sync(const std::string& kind, VOSpellType type, TRarity rarity, CanCastVariance canCast, int cost,
              std::pair<int, bool> param1, std::pair<int, bool> param2, std::optional<int> level);
    void SetBlackout(bool iconBlackout, bool frameBlackout);
    void ApplyDisabledEffect(bool disabled);
    bool IsDisabledEffect() const { return _isDisabledEffect; }
    void ApplyIconAlpha(float alpha);
    void SetParamsColor(Color color);
    /// Draws in that colour each number of the face that differs from what the card showed before, and the others in
    /// their own: a share of the hero's power that grows with a level may still round to the same number.
    void MarkGains(const SpellCardData& before, Color gain);
    /// Whether the face shows its text and the well under it; off where something else covers the foot of the card.
    void ShowText(bool shown);
    /// Room at the foot of a face without its text, in units of the face, that its owner covers, as the library's
    /// shard bar: the name stands over it.
    void SetFootRoom(float room);
    /// How far below the face's top its highest parameter's pill starts: above it the art holds no number.
    float ParamsTop() const;
    /// How many reference units of the screen a unit of the face is drawn at, leaving out a dialog's passing growth.
    float SeenScale() const;
    /// Fits the texts again at once when the face is drawn at another scale, for a face that its owner scales on
    /// every frame, as a dragged card that shrinks as it rises; other faces do so once their scale has held a frame.
    void FitToSeenScale();
    /// Hides at once each word and number that the face's scale draws too small, for a face that its owner has just
    /// made small and that may be drawn before its first frame's update; a fit shows them again.
    void HoldBackSmallLabels() { HoldBackSmallLabels(SeenScale()); }
    /// Whether the name and the text are shown: each only where it reads at the theme's least size.
    bool ShowsName() const;
    bool ShowsText() const;
    /// Whether the well says that a hold on the card reads its text, in place of a text that does not fit.
    bool ShowsHoldSign() const;
    /// Off where the card's text stands beside its face, as in the card's own dialog: no sign sends the player to a
    /// hold for what they can read already.
    void SetHoldSign(bool allowed);
    void GetHintData(std::string& title, std::string& desc) override;
    int CalcYPos() const;

    /// How a name and a text were laid out on a face: the name on one line or two, and the sizes that fit.
    struct TextFit {
        bool nameShown = false;
        bool wideName = false;
        float nameSize = 0;
        float nameHeight = 0;
        float nameRoom = 0;
        /// The name as drawn, when a long word of it had to be broken; else empty.
        std::string name;
        bool descShown = false;
        float descSize = 0;
        /// The text as drawn, when a long word of it had to be broken; else empty.
        std::string desc;
        /// How much of its height the picture gave the text, less than none where it took an empty well's room,
        /// and the rim the text keeps inside its well.
        float lift = 0;
        float inset = WellInset;
        bool holdSign = false, holdWords = false;
        float holdSize = 0;
    };
    /// The faces remember how each name and text fit; this makes the next face measure again.
    static void ForgetTextFits();

    const std::optional<SpellCardData>& Data() const { return _data; }
    const VOCombatSphere* SphereData() const { return _sphereData; }
    TRarity CurRarity() const { return _curRarity; }

    static std::string GetIconPath(std::string_view kind, bool small);
    static std::string GetSpellTypeStr(VOSpellType type);
    static std::string GetParamValueOrInfinity(int value);
    static Color HintTextSpritesColor();
    /// The words of the cover's pictures, which the hint's title and the loot flight use too.
    static std::string MarkWord(VOSpellType type) {
        return type == VOSpellType::None ? "general" : GetSpellTypeStr(type);
    }
    static std::string ReusableWord(std::optional<VOSpellReusable> reusable);

    // What the face shows, for tests and the hint.
    Ref<Image> m_Bg, m_SpecialFg, m_Icon, m_IconBlackout, m_LevelBg, m_EffectIcon, m_EffectIcon2, m_ReusableIcon;
    Ref<Node> m_EffectIconPanel, m_EffectIcon2Panel, m_ReusableIconPanel, m_TextWell, m_HoldSign;
    std::vector<Ref<Image>> m_Rarity, _ODList, _TopList, m_Arrows;
    Ref<TextLabel> m_Param, m_Param2, m_LevelText, m_CostText, m_NameText, m_DescText, m_ReusableText, m_HoldText;
    Ref<HintComponent> m_HintComponent;
    Color m_DisabledOdColor = ui::theme::Locked;

protected:
    /// The face with the rims laid round it over the rarity's frame, both behind the tag, the cost and the level.
    ui::Element Face(ui::Elements rims);
    void OnCreated() override;

private:
    void OnLateUpdate() override;
    void HoldBackSmallLabels(float seen);
    void SyncEffectIcons(const std::string& icon1, const std::string& icon2);
    void RefreshReusableIcon(std::optional<VOSpellReusable> reusable);
    void SetParam(TextLabel& label, std::pair<int, bool> param) const;
    /// Lays the name and the text out in the room under the picture, at sizes that read at the face's scale.
    void FitTexts(const std::string& name, const std::string& text);
    TextFit MeasureTexts(const std::string& name, const std::string& text, float leastWords);
    /// The badges' numbers and the tag, never drawn under the least sizes: a face drawn small shows them larger on
    /// itself, and leaves out the parameters and the tag's word where they would not read.
    void SizeMarks();
    void ShowFit(const std::string& name, const std::string& text, const TextFit& fit);
    /// The rarity marks flank the name; without them it has the face's width.
    float NameRoom(bool wide) const;
    static Vec2 DescRoom(float nameHeight, float inset = WellInset, float lift = 0);
    /// Tries the text in the room under a name, at the size a card's text starts at; true when it fits whole.
    bool FitDesc(Vec2 room, float startSize, float leastWords, TextFit& fit);
    /// The two parameters stand side by side on the picture's foot; where they would meet, the second stands above.
    void PlaceParams(float lift);
    /// Sizes the parameters' numbers to stand side by side; true when even the least size leaves them meeting.
    bool ParamsMeet();
    static float ParamWidth(TextLabel& number, Image& icon);

    /// What a card's face printed from its caster, to tell when that has changed.
    struct Printed {
        int value1 = 0, value2 = 0;
        std::string text;
        bool operator==(const Printed&) const = default;
    };
    static Printed PrintedOf(const SpellCardData& data);

    std::optional<SpellCardData> _data;
    Printed _printed;
    const VOCombatSphere* _sphereData = nullptr;
    /// The theme's pictures that stand in for a missing cover.
    SpritePtr _bgFrame, _levelFrame, _markFrame, _crestFrame;
    TRarity _curRarity = TRarity::Common;
    bool _isDisabledEffect = false;
    bool _textShown = true;
    bool _holdAllowed = true;
    float _footRoom = 0;
    /// The texts shown and the scale they were fitted at, to fit them again when the face is drawn at another.
    std::string _name, _text;
    float _fittedScale = 1, _lastSeenScale = 1;
    TextFit _fit;
    bool _paramsShown = true;
    Ref<Node> m_CostBadge, m_LevelBadge;
    /// The labels hidden while the face shrinks, shown again when it is fitted.
    std::vector<Ref<Node>> _heldBack;
};

/// A face with a selection frame, for the grids where a card is chosen.
class SpellCardBaseHighlight : public SpellCardBase {
public:
    ui::Element Build();
    void SetHighlighting(bool on);

    Ref<Image> m_Highlighting;
};

VM_ENUM(DragEventVariant, BeginDrag, EndDrag, Drag);

/// A card of the hand: it reports presses and drags on its face to the card panel.
class SpellCard : public Component, public IPressHandler, public IDragHandler {
public:
    ui::Element Build();

    SpellCardBase& Source() const { return *_source; }

    Event<SpellCard&, DragEventVariant, PointerEvent&> OnDragEvent;
    Event<SpellCard&> OnPointDownEvent;
    Event<SpellCard&> OnPointUpEvent;

    void OnPointerDown(PointerEvent&) override { OnPointDownEvent(*this); }
    void OnPointerUp(PointerEvent&) override { OnPointUpEvent(*this); }
    void OnBeginDrag(PointerEvent& event) override { OnDragEvent(*this, DragEventVariant::BeginDrag, event); }
    void OnDrag(PointerEvent& event) override { OnDragEvent(*this, DragEventVariant::Drag, event); }
    void OnEndDrag(PointerEvent& event) override { OnDragEvent(*this, DragEventVariant::EndDrag, event); }

    void SaveSiblingIndex();
    void RestoreSiblingIndex();

private:
    Ref<SpellCardBase> _source;
    std::optional<int> _siblingIndex;
};

} // namespace vm::game

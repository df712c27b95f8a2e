#include "game/combat/cards/spell_card_base.h"

#include "base/hyphenation.h"
#include "base/log.h"
#include "base/text.h"
#include "engine/assets/catalogue.h"
#include "engine/assets/sprite.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/theme.h"
#include "game/ui/base_dialog.h"
#include "kit/lang.h"
#include "rules/config/bonuses.h"
#include "rules/config/conf.h"
#include "rules/config/csv.h"
#include "rules/game_rules.h"
#include "rules/util/lang_helper.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_map>

namespace vm::game {

using namespace ui;

bool LoadSprite(Image& image, std::string_view key) {
    if (SpritePtr sprite = Catalogue::Find<Sprite>(key)) {
        image.SetSprite(std::move(sprite));
        return true;
    }
    Log::Warning("no sprite '{}'", key);
    image.SetSprite(nullptr);
    image.SolidWithoutSprite = false;
    return false;
}

namespace {

/// The ground of a card by its kind of spell: steel for blows, violet for magic, gold for the others.
Color TypeTint(VOSpellType type) {
    switch (type) {
    case VOSpellType::Physical:
        return theme::Cream;
    case VOSpellType::Magic:
        return theme::Lilac;
    default:
        return theme::Gold;
    }
}

/// The cost badges, from free to three and more.
constexpr std::array<Color, SpellCardBase::CostBadges> BadgeTints{theme::Green, theme::Blue, theme::Purple, theme::Red};

Color Tinted(Color base, bool disabled) {
    return disabled ? Color{base.r * SpellCardBase::DisabledColor.r, base.g * SpellCardBase::DisabledColor.g,
                            base.b * SpellCardBase::DisabledColor.b, base.a}
                    : base;
}

Color OutlineColor(TRarity rarity) {
    const int index = static_cast<int>(rarity);
    if (index < 0 || index > 5)
        throw std::out_of_range(fmt::format("rarity {}", index));
    return theme::RarityColor(index);
}

/// The cover pictures live in one atlas; a face draws the theme's frame and tints for any the catalogue lacks.
std::string CoverKey(std::string_view name) {
    return fmt::format("UI/CardCover/card_cover.spriteatlas[{}]", name);
}

bool LoadCover(Image& image, std::string_view name, const SpritePtr& fallback) {
    const std::string key = CoverKey(name);
    if (SpritePtr sprite = Catalogue::Find<Sprite>(key)) {
        image.SetSprite(std::move(sprite));
        return true;
    }
    Log::Warning("no sprite '{}'", key);
    image.SetSprite(fallback);
    return false;
}

void SetAlpha(Graphic& graphic, float alpha) {
    graphic.SetAlpha(alpha);
}

constexpr TextStyle CostStyle{theme::Number.font, 44, theme::Cream, 0.12f, theme::Night};
constexpr TextStyle ParamStyle{theme::Number.font, 34, theme::Cream, 0.14f, theme::Night};
constexpr TextStyle NameStyle{theme::Strong.font, 30, theme::Cream, 0.1f, theme::Night};
constexpr TextStyle DescStyle{theme::Body.font, SpellCardBase::DescSize, theme::Cream, 0.08f, theme::Night};
constexpr TextStyle LevelStyle{theme::Small.font, 34, theme::Lilac, 0.12f, theme::Night};
constexpr TextStyle TagStyle{theme::Small.font, 20, theme::Cream, 0.1f, theme::Night};
constexpr TextStyle HoldStyle{theme::Body.font, SpellCardBase::DescSize, theme::Gold, 0.08f, theme::Night};
/// The sign above the words that a hold reads the text, as large as the well leaves it.
constexpr float HoldIcon = 40, HoldGap = 2;
constexpr const char* HoldKey = "lb_card_hold_to_read";
/// The parameters' pills keep this far from the face's sides and from each other, and their numbers no smaller.
constexpr float ParamInset = 8, ParamGap = 4, ParamPad = 10, LeastParamSize = 24;
constexpr theme::Frame TextWell{"UI/CardCover/card_cover.spriteatlas[text_well]", {}};
constexpr float CostBadgeSize = 68;
/// A badge keeps this much of a rim around its number when the number grows on a face drawn small.
constexpr float BadgeRim = 16;
/// The tag's word grows with the least size up to this, which its pill still holds; past it only its icon shows.
constexpr float MostTagSize = 30;
/// The tag's icon, the least size it is drawn at alone, so that it reads as a sign, and how far its pill hangs below
/// the face.
constexpr float TagIcon = 30, LeastTagIcon = 30, TagDrop = 12;

} // namespace

Element SpellCardBase::Build() {
    return Face({});
}

Element SpellCardBase::Face(Elements rims) {
    Elements badges;
    for (int i = 0; i < CostBadges; ++i)
        badges.push_back(
            Icon(theme::art::Circle, CostBadgeSize).Tint(BadgeTints[static_cast<std::size_t>(i)]).Bind(_ODList));
    badges.push_back(Literal("", CostStyle).Name("CardCost").Bind(m_CostText).Size(CostBadgeSize));
    // The crest on the top edge repeats the cost's colour, which is what shows of a card half hidden by another.
    Elements crests;
    for (int i = 0; i < CostBadges; ++i)
        crests.push_back(Picture(theme::art::Badge).Size(TopCrest).Bind(_TopList).Name(fmt::format("TopCrest{}", i)));

    const auto param = [](const char* name, Ref<Node>& panel, Ref<Image>& icon, Ref<TextLabel>& text) {
        return RowPanel(theme::Pill, {Icon(34).Bind(icon), Literal("", ParamStyle).Bind(text).NoWrap()})
            .Gap(2)
            .Pad(Insets::Sides(ParamPad, 2))
            .AlignMiddle()
            .Name(name)
            .Bind(panel);
    };

    Elements layers{
        Picture({}, Image::Fit::Cover)
            .At(anchor::Top, 0, -ArtTop)
            .Size(ArtWidth, ArtHeight)
            .Name("CardArt")
            .Bind(m_Icon),
        Solid(theme::Dim).At(anchor::Top, 0, -ArtTop).Size(ArtWidth, ArtHeight).Bind(m_IconBlackout).Hidden(),
        Icon(ArtHeight - 12).At(anchor::Top, 0, -ArtTop - 6).Name("Frozen").Bind(m_SpecialFg).Hidden(),
        // The name is the first text of a card, which is what a card reads as anywhere it is shown.
        Literal("", NameStyle).Name("CardName").Bind(m_NameText).At(anchor::Top, 0, -NameTop).Size(NameWidth, NameLine),
        param("Param1", m_EffectIconPanel, m_EffectIcon, m_Param).At(anchor::TopLeft, 8, -ParamTop),
        param("Param2", m_EffectIcon2Panel, m_EffectIcon2, m_Param2).At(anchor::TopRight, -8, -ParamTop),
        Icon(theme::art::Star, 24).CenterAt(anchor::Top, -90, -MarkCentre(NameLine)).Bind(m_Arrows),
        Icon(theme::art::Star, 24).CenterAt(anchor::Top, 90, -MarkCentre(NameLine)).Bind(m_Arrows),
        // Both are sized to the name when a card is shown; until then they take the room of a short one.
        BoxPanel(TextWell)
            .At(anchor::Bottom, 0, WellBottom)
            .Size(WellWidth, WellHeight(NameLine))
            .Name("TextWell")
            .Bind(m_TextWell),
        Literal("", DescStyle)
            .Name("CardText")
            .Bind(m_DescText)
            .At(anchor::Bottom, 0, WellBottom + WellInset)
            .Size(WellWidth - 2 * WellInset, WellHeight(NameLine) - 2 * WellInset),
        // In place of a text the well cannot hold: the same sign and words on every such card.
        Box({Icon(theme::art::Info, HoldIcon).Tint(theme::Gold).Name("HoldIcon"),
             Literal("", HoldStyle)
                 .Name("HoldText")
                 .Bind(m_HoldText)
                 .Size(WellWidth - 2 * WellInset, WellHeight(NameLine) - 2 * WellInset - HoldIcon)})
            .At(anchor::Bottom, 0, WellBottom + WellInset)
            .Size(WellWidth - 2 * WellInset, WellHeight(NameLine) - 2 * WellInset)
            .Name("HoldSign")
            .Bind(m_HoldSign)
            .PassThrough()
            .Hidden(),
        // The frames go round the face; what stands out of its edge is drawn over them.
        BoxPanel(theme::Selection, {}).Stretch(-4).Bind(m_Rarity).PassThrough(),
    };
    Elements front{
        RowPanel(theme::Pill, {Icon(TagIcon).Name("ReusableIcon").Bind(m_ReusableIcon),
                               Literal("", TagStyle).Bind(m_ReusableText).NoWrap()})
            .Gap(4)
            .AlignMiddle()
            .Pad(Insets{6, 0, 12, 0})
            .At(anchor::Bottom, 0, -TagDrop)
            .Name("Reusable")
            .Bind(m_ReusableIconPanel)
            .Hidden(),
        Box(std::move(crests)).At(anchor::Top, 0, TopCrest.y / 2).Size(TopCrest).Name("TopCrest").PassThrough(),
        Box(std::move(badges))
            .At(anchor::TopLeft, -14, 14)
            .Size(CostBadgeSize)
            .Name("CostBadge")
            .Bind(m_CostBadge)
            .PassThrough(),
        // The level stays inside the face: a badge out of its corner would be cut by the card beside it.
        Box({Icon(theme::art::Circle, LevelBadge).Bind(m_LevelBg),
             Literal("", LevelStyle).Name("LevelText").Bind(m_LevelText).Size(LevelBadge)})
            .At(anchor::TopRight, -LevelInset, -LevelInset)
            .Size(LevelBadge)
            .Name("CardLevel")
            .Bind(m_LevelBadge)
            .PassThrough(),
    };
    for (Elements* more : {&rims, &front})
        std::move(more->begin(), more->end(), std::back_inserter(layers));
    return BoxPanel(theme::Card, std::move(layers)).Size(Size).Bind(m_Bg).Hittable();
}

void SpellCardBase::OnCreated() {
    // A face is always of its own size, wherever it is put; smaller ones are scaled.
    Node& node = GetNode();
    if (!node.Parent() || !node.Parent()->Get<LayoutGroup>()) {
        node.SetAnchors(Vec2(0.5f), Vec2(0.5f));
        node.SetSize(Size);
    }
    for (TextLabel* label : {m_CostText.Get(), m_LevelText.Get(), m_Param.Get(), m_Param2.Get(), m_NameText.Get()})
        label->SetAlignment(Horizontal, Align::Center);
    for (TextLabel* label : {m_DescText.Get(), m_HoldText.Get()}) {
        label->SetAlignment(Horizontal, Align::Center);
        label->SetAlignment(Vertical, Align::Center);
    }
    m_CostText->SetAlignment(Vertical, Align::Center);
    m_LevelText->SetAlignment(Vertical, Align::Center);
    m_NameText->SetAlignment(Vertical, Align::Center);
    _bgFrame = m_Bg->GetSprite();
    _levelFrame = m_LevelBg->GetSprite();
    _crestFrame = _TopList.front()->GetSprite();
    if (!m_Arrows.empty())
        _markFrame = m_Arrows.front()->GetSprite();
    m_HintComponent = GetNode().Get<HintComponent>();
    if (m_HintComponent) {
        m_HintComponent->Init(*this);
        m_HintComponent->SetTarget(HintTarget{&GetNode(), 0.57f, true, HintTextSpritesColor()});
    }
}

SpellCardBase::Printed SpellCardBase::PrintedOf(const SpellCardData& data) {
    const VOCombatPlayerSpell& row = Require(data.SpellData, "The card's row");
    const auto [action1, action2] = data.GetParamActions();
    bool percent = false;
    return {data.GetParamValue(action1, percent), data.GetParamValue(action2, percent),
            data.Caster ? SpellCardData::CreateHint(*data.Caster, row) : std::string()};
}

void SpellCardBase::Assign(const SpellCardData& data, bool hintEnabled, bool adaptiveHint) {
    ApplyDisabledEffect(false);
    _data = data;
    const VOCombatPlayerSpell& row = Require(data.SpellData, "The card's row");
    const auto [action1, action2] = data.GetParamActions();
    bool percent1 = false, percent2 = false;
    const int value1 = data.GetParamValue(action1, percent1);
    const int value2 = data.GetParamValue(action2, percent2);
    Sync(row.Kind, row.Type, row.Rarity, data.CanCast, row.Cost, {value1, percent1}, {value2, percent2}, row.Level);
    SyncEffectIcons(SpellCardData::GetParamIcon(action1), SpellCardData::GetParamIcon(action2));
    RefreshReusableIcon(row.Reusable);

    _printed = PrintedOf(data);
    FitTexts(Lang::GetString(row.Kind), _printed.text);

    if (m_HintComponent) {
        m_HintComponent->IsHintEnabled = hintEnabled;
        if (adaptiveHint) {
            m_HintComponent->YPosFunc = [this] { return CalcYPos(); };
            m_HintComponent->YAnchor = HintYAnchor::Bottom;
        } else {
            m_HintComponent->YPosFunc = nullptr;
            m_HintComponent->YAnchor = HintYAnchor::TopMiddle;
        }
    }
}

bool SpellCardBase::ShowsCurrentNumbers() const {
    return !_data || PrintedOf(*_data) == _printed;
}

void SpellCardBase::Assign(const VOCombatSphere& sphere) {
    _sphereData = &sphere;
    const int value = sphere.Effect.Values.empty() ? 0 : sphere.Effect.Values.front();
    Sync(sphere.Kind, VOSpellType::None, TRarity::Common, CanCastVariance::CanCast, 0, {value, false}, {0, false},
         std::nullopt);
    SyncEffectIcons({}, {});
    RefreshReusableIcon(std::nullopt);
    // A sphere's kind keys the text of its effect, numbers still unfilled; its name has a key of its own.
    FitTexts(Lang::GetString(sphere.Kind + "_name"), LangHelper::GetEffect(sphere.Effect));
}

namespace {

/// Fitting a name and a text takes a few dozen layouts, and what it comes to depends only on the two texts: the faces
/// share it, so that a card shown again is laid out once.
std::unordered_map<std::string, SpellCardBase::TextFit>& Fits() {
    static std::unordered_map<std::string, SpellCardBase::TextFit> fits;
    return fits;
}
constexpr std::size_t MostFits = 2048;

} // namespace

void SpellCardBase::ForgetTextFits() {
    Fits().clear();
}

float SpellCardBase::SeenScale() const {
    float scale = 1;
    // A dialog grows in and shrinks out: its faces are read at the size it rests at.
    for (const Node* node = &GetNode(); node; node = node->Parent())
        if (!node->Get<BaseDialog>())
            scale *= node->LocalScale().x;
    return scale;
}

bool SpellCardBase::ShowsName() const {
    return m_NameText->GetNode().IsActive();
}

bool SpellCardBase::ShowsText() const {
    return m_DescText->GetNode().IsActive();
}

bool SpellCardBase::ShowsHoldSign() const {
    return m_HoldSign->IsActive();
}

void SpellCardBase::SetHoldSign(bool allowed) {
    if (std::exchange(_holdAllowed, allowed) != allowed && (_data || _sphereData))
        FitTexts(_name, _text);
}

void SpellCardBase::OnLateUpdate() {
    // A face drawn at another scale fits its texts again, once that scale holds for a frame: not on every step of a
    // tween that moves it.
    const float seen = SeenScale();
    const bool steady = std::abs(seen - _lastSeenScale) < 0.001f * seen;
    _lastSeenScale = seen;
    if (!_data && !_sphereData)
        return;
    if (steady && (std::abs(seen - _fittedScale) > 0.005f * seen || !_heldBack.empty()))
        FitTexts(_name, _text);
    else if (!steady && seen < _fittedScale)
        HoldBackSmallLabels(seen);
}

void SpellCardBase::HoldBackSmallLabels(float seen) {
    // Meanwhile a face that shrinks hides each word and number that would be drawn too small, until it is fitted.
    const float face = GetNode().WorldScale().x;
    for (TextLabel* label : GetNode().GetAllInChildren<TextLabel>()) {
        Node& node = label->GetNode();
        const std::string text = label->PlainText();
        if (!node.IsActive() || text.empty() || face <= 0)
            continue;
        if (label->Lines().fontSize * seen * node.WorldScale().x / face < theme::LeastSizeFor(text)) {
            node.SetActive(false);
            _heldBack.emplace_back(&node);
        }
    }
}

void SpellCardBase::FitToSeenScale() {
    const float seen = SeenScale();
    if (std::abs(seen - _fittedScale) > 0.005f * seen && (_data || _sphereData))
        FitTexts(_name, _text);
}

void SpellCardBase::FitTexts(const std::string& name, const std::string& text) {
    for (const Ref<Node>& held : std::exchange(_heldBack, {}))
        if (held)
            held->SetActive(true);
    _name = name;
    _text = text;
    _fittedScale = _lastSeenScale = SeenScale();
    // Sizes a hair over the least, so that the drawn size never rounds under it.
    const float leastWords = (theme::LeastWordSize + 0.05f) / std::max(_fittedScale, 0.01f);
    SizeMarks();
    std::string key =
        fmt::format("{}{}{}{:.2f}/{:.1f}\n{}\n{}", _curRarity == TRarity::Common ? "wide" : "",
                    _textShown ? "" : "bare", _holdAllowed ? "" : "plain", leastWords, _footRoom, name, text);
    auto& fits = Fits();
    if (const auto found = fits.find(key); found != fits.end())
        return ShowFit(name, text, found->second);
    const TextFit fit = MeasureTexts(name, text, leastWords);
    if (fits.size() >= MostFits)
        fits.clear();
    fits.emplace(std::move(key), fit);
    ShowFit(name, text, fit);
}

SpellCardBase::TextFit SpellCardBase::MeasureTexts(const std::string& name, const std::string& text, float leastWords) {
    TextFit fit;
    const float scale = std::max(_fittedScale, 0.01f);
    // One size for every name at this scale; a long one wraps, and one that two lines cannot hold is left out.
    fit.nameSize = std::max(leastWords, std::min(NameSize, NameOnScreen / scale));
    m_NameText->SetFontSize(fit.nameSize);
    m_NameText->SetText(name);
    // Over a face without its text the name may take the text's room too.
    const std::size_t mostLines = _textShown ? MostNameLines : MostNameLines + 1;
    // Two parameters that stand one above the other keep the picture's height.
    const float mostLift = ParamsMeet() ? 0 : ArtHeight - LeastArt;
    // A face without its text stands its name at its foot, over the room its owner covers there; a name too tall
    // for that takes the picture's foot, as far as the picture keeps its least height.
    float nameFoot = Size.y - WellBottom - _footRoom;
    // Nor does it stand on the tag that hangs from a foot left in sight.
    if (!_textShown && _footRoom <= 0 && m_ReusableIconPanel->IsActive())
        nameFoot = std::min(nameFoot, Size.y - (m_ReusableIcon->GetNode().Size().y + theme::Pill.padding.top +
                                                theme::Pill.padding.bottom - TagDrop + ParamGap));
    const auto fits = [&](float room, std::size_t lines) {
        m_NameText->GetNode().SetSize({room, fit.nameSize * 6});
        const TextLayout& laid = m_NameText->Lines();
        return laid.fontSize >= fit.nameSize && laid.lines.size() <= lines && !laid.brokeWord &&
               (_textShown || NameTop - mostLift + std::ceil(laid.extent.y) + 1 <= nameFoot);
    };
    // As few lines as it can, each count first between the marks and then across the face, so that the text keeps
    // the second; a word too long for the face's line comes closer to its rim rather than leaving the card without
    // its name.
    std::vector<std::pair<float, std::size_t>> tries;
    for (std::size_t lines = 1; lines <= mostLines; ++lines) {
        tries.emplace_back(NameRoom(false), lines);
        tries.emplace_back(WideName, lines);
    }
    tries.emplace_back(FullName, mostLines);
    if (!name.empty() && fit.nameSize <= MostNameSize)
        for (const auto& [room, lines] : tries)
            if (fits(room, lines)) {
                fit.nameShown = true;
                fit.nameRoom = room;
                fit.wideName = room > NameWidth;
                break;
            }
    // Last, a word longer than the face's line is broken where its language allows, and the name may take a line
    // more; a break whose hyphen would not end a line is not taken, nor is a word broken anywhere else.
    if (!name.empty() && fit.nameSize <= MostNameSize && !fit.nameShown) {
        const std::u32string letters = DecodeUtf8(name);
        for (const std::size_t hyphen : BreaksNearestTheMiddle(letters)) {
            std::u32string marked = letters;
            marked.insert(hyphen, U"-");
            const std::string broken = EncodeUtf8(marked);
            m_NameText->SetText(broken);
            if (!fits(FullName, mostLines + 1))
                continue;
            const auto& lines = m_NameText->Lines().lines;
            if (std::none_of(lines.begin(), lines.end(), [&](const auto& line) { return line.end == hyphen + 1; }))
                continue;
            fit.name = broken;
            fit.nameShown = true;
            fit.nameRoom = FullName;
            fit.wideName = true;
            break;
        }
    }
    fit.nameHeight = fit.nameShown ? std::ceil(m_NameText->Lines().extent.y) + 1 : 0;
    // The text is shown whole, as large as its well allows, or not at all: first in its well, then with the
    // picture's foot, step by step. It keeps its rim: letters against the well's edge read as running out of it.
    const float start = std::max(leastWords, std::min(DescSize, DescOnScreen / scale));
    m_DescText->SetText(text);
    // A text is read under its card's name: a face too small for the name shows no words at all.
    fit.descShown = !text.empty() && fit.nameShown && FitDesc(DescRoom(fit.nameHeight), start, leastWords, fit);
    for (float lift = ArtStep; !text.empty() && fit.nameShown && _textShown && !fit.descShown && lift <= mostLift;
         lift += ArtStep) {
        fit.lift = lift;
        fit.descShown = FitDesc(DescRoom(fit.nameHeight, WellInset, lift), start, leastWords, fit);
    }
    if (!fit.descShown) {
        fit.lift = 0;
        fit.inset = WellInset;
    }
    // A text that no well holds leaves a sign that a hold reads it, with its words where they fit.
    fit.holdSign = !text.empty() && !fit.descShown && fit.nameShown && _textShown && _holdAllowed;
    // Its words take the picture's foot too, as a text does, and where they still do not fit the sign stands alone.
    m_HoldText->SetText(Lang::GetString(HoldKey));
    for (float lift = 0; fit.holdSign && !fit.holdWords && lift <= mostLift; lift += ArtStep) {
        const Vec2 room = DescRoom(fit.nameHeight, WellInset, lift);
        m_HoldText->GetNode().SetSize({room.x, room.y - HoldIcon - HoldGap});
        m_HoldText->SetFontSize(start);
        if (m_HoldText->Lines().fontSize < leastWords)
            m_HoldText->SetFontSize(leastWords);
        fit.holdSize = m_HoldText->Lines().fontSize;
        fit.holdWords = fit.holdSize >= leastWords && !m_HoldText->Overflows();
        fit.lift = fit.holdWords ? lift : 0;
    }
    // A face whose well would stand empty, or that shows no text, as where its text stands beside it, gives the foot
    // to the picture and stands its name there: a bare ground under a name reads as a text that failed to show.
    if (fit.nameShown && (!_textShown || (!fit.descShown && !fit.holdSign)))
        fit.lift = NameTop + fit.nameHeight - (_textShown ? Size.y - WellBottom : nameFoot);
    return fit;
}

bool SpellCardBase::FitDesc(Vec2 room, float startSize, float leastWords, TextFit& fit) {
    m_DescText->GetNode().SetSize(room);
    const auto fits = [&] {
        m_DescText->SetFontSize(startSize);
        fit.descSize = m_DescText->Lines().fontSize;
        if (fit.descSize < leastWords) {
            // The shrink stops near the largest size that fits; the least size itself may fit still.
            m_DescText->SetFontSize(leastWords);
            fit.descSize = m_DescText->Lines().fontSize;
        }
        return fit.descSize >= leastWords && !m_DescText->Overflows();
    };
    const std::string text = _text;
    fit.desc.clear();
    m_DescText->SetText(text);
    if (fits())
        return true;
    // A word longer than the well's line, as many a Russian verb, is broken where its language allows, the hyphen
    // ending a line, before the text gives up its well.
    const std::u32string letters = DecodeUtf8(text);
    for (const std::size_t hyphen : BreaksNearestTheMiddle(letters)) {
        std::u32string marked = letters;
        marked.insert(hyphen, U"-");
        m_DescText->SetText(EncodeUtf8(marked));
        if (!fits())
            continue;
        const auto& lines = m_DescText->Lines().lines;
        if (std::none_of(lines.begin(), lines.end(), [&](const auto& line) { return line.end == hyphen + 1; }))
            continue;
        fit.desc = EncodeUtf8(marked);
        return true;
    }
    m_DescText->SetText(text);
    return false;
}

float SpellCardBase::NameRoom(bool wide) const {
    return wide || _curRarity == TRarity::Common ? WideName : NameWidth;
}

Vec2 SpellCardBase::DescRoom(float nameHeight, float inset, float lift) {
    const float well = WellHeight(nameHeight, lift);
    return {WellWidth - 2 * inset, well - 2 * inset};
}

void SpellCardBase::ShowFit(const std::string& name, const std::string& text, const TextFit& fit) {
    _fit = fit;
    // At the sizes found, each label lays its text out once.
    const auto size = [](TextLabel& label, float fontSize) {
        if (label.FontSize() != fontSize)
            label.SetFontSize(fontSize);
    };
    const auto top = [](Node& node, float y) { node.SetAnchoredPosition({node.AnchoredPosition().x, -y}); };
    m_NameText->GetNode().SetActive(fit.nameShown);
    // A face with no words left on it is all picture under its badges; a long text takes the foot of the picture.
    const bool words = fit.nameShown || (fit.descShown && _textShown);
    const float art = words ? ArtHeight - fit.lift : Size.y - 2 * ArtTop;
    m_Icon->GetNode().SetHeight(art);
    m_IconBlackout->GetNode().SetHeight(art);
    size(*m_NameText, fit.nameSize);
    m_NameText->GetNode().SetSize({fit.nameShown ? fit.nameRoom : NameRoom(false), std::max(fit.nameHeight, 1.0f)});
    top(m_NameText->GetNode(), NameTop - fit.lift);
    m_NameText->SetText(fit.name.empty() ? name : fit.name);
    // A name across the whole face takes the marks' place; the outline still tells the rarity.
    for (const Ref<Image>& mark : m_Arrows) {
        Node& node = mark->GetNode();
        top(node, MarkCentre(fit.nameShown ? fit.nameHeight : NameLine) - fit.lift);
        node.SetActive(_curRarity != TRarity::Common && !fit.wideName);
    }
    PlaceParams(fit.lift);
    // The well starts where the name ends, and the text sits inside its rim.
    m_TextWell->SetSize({WellWidth, WellHeight(fit.nameHeight, fit.lift)});
    size(*m_DescText, fit.descSize);
    const Vec2 room = DescRoom(fit.nameHeight, fit.inset, fit.lift);
    m_DescText->GetNode().SetSize(room);
    m_DescText->GetNode().SetAnchoredPosition({0, WellBottom + fit.inset});
    m_DescText->SetText(fit.desc.empty() ? text : fit.desc);
    // The sign stands in the well's middle, its words under it, or alone where they would not read.
    m_HoldSign->SetSize(room);
    if (fit.holdSign) {
        Node& icon = *m_HoldSign->ChildList().front();
        Node& words = m_HoldText->GetNode();
        words.SetActive(fit.holdWords);
        words.SetSize({room.x, room.y - HoldIcon - HoldGap});
        size(*m_HoldText, fit.holdSize);
        m_HoldText->SetText(Lang::GetString(HoldKey));
        const float wordsHeight = fit.holdWords ? std::ceil(m_HoldText->Lines().extent.y) : 0;
        const float block = HoldIcon + (fit.holdWords ? HoldGap + wordsHeight : 0);
        icon.SetAnchors(Vec2(0.5f, 1), Vec2(0.5f, 1));
        icon.SetPivot(Vec2(0.5f, 1));
        icon.SetAnchoredPosition({0, -(room.y - block) / 2});
        words.SetAnchors(Vec2(0.5f, 1), Vec2(0.5f, 1));
        words.SetPivot(Vec2(0.5f, 1));
        words.SetSize({room.x, std::max(wordsHeight, 1.0f)});
        words.SetAnchoredPosition({0, -(room.y - block) / 2 - HoldIcon - HoldGap});
    }
    ShowText(_textShown);
}

bool SpellCardBase::ParamsMeet() {
    Node& first = *m_EffectIconPanel;
    Node& second = *m_EffectIcon2Panel;
    // The pills' own layout may not have run yet: their widths from their parts.
    const auto meet = [&] {
        return first.IsActive() && second.IsActive() &&
               ParamWidth(*m_Param, *m_EffectIcon) + ParamWidth(*m_Param2, *m_EffectIcon2) + ParamGap >
                   Size.x - 2 * ParamInset;
    };
    // Two numbers too wide for the picture's foot side by side are drawn smaller, as far as they still read.
    const float least = (theme::LeastNumberSize + 0.05f) / std::max(_fittedScale, 0.01f);
    for (float size = ParamStyle.size; size >= std::max(least, LeastParamSize); size -= 2) {
        for (TextLabel* number : {m_Param.Get(), m_Param2.Get()})
            if (number->FontSize() != size)
                number->SetFontSize(size);
        for (Image* icon : {m_EffectIcon.Get(), m_EffectIcon2.Get()})
            icon->GetNode().SetSize(Vec2(size));
        if (!meet())
            return false;
    }
    return meet();
}

float SpellCardBase::ParamWidth(TextLabel& number, Image& icon) {
    return 2 * ParamPad + (icon.GetNode().IsActive() ? icon.GetNode().Size().x + 2 : 0) + number.PreferredWidth();
}

void SpellCardBase::PlaceParams(float lift) {
    Node& first = *m_EffectIconPanel;
    Node& second = *m_EffectIcon2Panel;
    first.SetAnchoredPosition({ParamInset, -(ParamTop - lift)});
    // Past the least size the second stands above the first, in the middle, between the cost and the level.
    if (ParamsMeet()) {
        // A pill is as tall as its number's line, with its padding.
        const float pill = std::max(second.Size().y, std::ceil(m_Param2->FontSize() * 1.25f) + 4);
        const float width = ParamWidth(*m_Param2, *m_EffectIcon2);
        second.SetAnchoredPosition({-(Size.x - width) / 2, -(ParamTop - lift - pill - ParamGap)});
    } else {
        second.SetAnchoredPosition({-ParamInset, -(ParamTop - lift)});
    }
}

float SpellCardBase::ParamsTop() const {
    float top = ParamTop;
    for (const Node* pill : {m_EffectIconPanel.Get(), m_EffectIcon2Panel.Get()})
        if (pill->IsActive())
            top = std::min(top, -pill->AnchoredPosition().y);
    return top;
}

void SpellCardBase::SetFootRoom(float room) {
    if (std::exchange(_footRoom, room) != room && (_data || _sphereData))
        FitTexts(_name, _text);
}

void SpellCardBase::ShowText(bool shown) {
    if (shown != _textShown && (_data || _sphereData)) {
        // The name may take the text's room, or give it back.
        _textShown = shown;
        FitTexts(_name, _text);
        return;
    }
    _textShown = shown;
    const bool any = shown && _fit.descShown && !m_DescText->GetText().empty();
    const bool hold = shown && _fit.holdSign && !any;
    m_TextWell->SetActive(any || hold);
    m_DescText->GetNode().SetActive(any);
    m_HoldSign->SetActive(hold);
}

void SpellCardBase::SizeMarks() {
    const float scale = std::max(_fittedScale, 0.01f);
    const float leastNumber = (theme::LeastNumberSize + 0.05f) / scale;
    const float leastWords = (theme::LeastWordSize + 0.05f) / scale;
    const auto badge = [](Node& box, TextLabel& number, float fontSize, float least) {
        const float side = std::max(least, fontSize + BadgeRim);
        box.SetSize(Vec2(side));
        for (const auto& part : box.ChildList())
            part->SetSize(Vec2(side));
        if (number.FontSize() != fontSize)
            number.SetFontSize(fontSize);
    };
    badge(*m_CostBadge, *m_CostText, std::max(CostStyle.size, leastNumber), CostBadgeSize);
    badge(*m_LevelBadge, *m_LevelText, std::max(LevelStyle.size, leastNumber), LevelBadge);
    // A parameter too small to read is left to the hint, as the text is.
    _paramsShown = ParamStyle.size >= leastNumber;
    for (TextLabel* param : {m_Param.Get(), m_Param2.Get()})
        param->GetNode().Parent()->SetActive(_paramsShown && !param->GetText().empty());
    // The tag's word grows with the least size while its pill holds it; past that its icon speaks alone, where it is
    // drawn large enough to read as a sign, and elsewhere the tag is left to the hint, as the parameters are.
    const float tag = std::max(TagStyle.size, leastWords);
    const bool word = tag <= MostTagSize;
    m_ReusableText->GetNode().SetActive(word);
    if (word && m_ReusableText->FontSize() != tag)
        m_ReusableText->SetFontSize(tag);
    if (m_ReusableIconPanel && m_ReusableIcon)
        m_ReusableIconPanel->SetActive(
            !m_ReusableText->GetText().empty() &&
            (word || (m_ReusableIcon->GetNode().IsActive() && TagIcon * scale >= LeastTagIcon)));
}

void SpellCardBase::Clear() {
    _data.reset();
    _sphereData = nullptr;
}

void SpellCardBase::Sync(const std::string& kind, VOSpellType type, TRarity rarity, CanCastVariance canCast, int cost,
                         std::pair<int, bool> param1, std::pair<int, bool> param2, std::optional<int> level) {
    SetBlackout(false, false);
    const bool tinted = canCast != CanCastVariance::CanCast;
    // A painted cover has its colours; the theme's frame in its place takes the tint of the spell's kind.
    const bool cover = LoadCover(*m_Bg, "bg_" + GetSpellTypeStr(type), _bgFrame);
    m_Bg->SetColor(cover ? Tinted(Color::White(), tinted) : Tinted(TypeTint(type), tinted));
    m_Icon->SetColor(Tinted(Color::White(), tinted).WithAlpha(m_Icon->Alpha()));

    const bool frozen = canCast == CanCastVariance::CantCastFrozen;
    m_SpecialFg->GetNode().SetActive(frozen);
    if (!frozen)
        m_SpecialFg->SetSprite(nullptr);
    else if (!LoadCover(*m_SpecialFg, "fg_freeze", nullptr))
        LoadSprite(*m_SpecialFg, GameRules::GetStatusIconPath("freeze"));

    LoadSprite(*m_Icon, GetIconPath(kind, false));

    const bool rare = rarity != TRarity::Common;
    const Color rarityColor = OutlineColor(rarity);
    const std::string marks = MarkWord(type) + "_" + CSV::GetRarityString(rarity);
    m_LevelBg->GetNode().SetActive(rare);
    if (rare)
        m_LevelBg->SetColor(LoadCover(*m_LevelBg, "level_" + marks, _levelFrame) ? Color::White() : rarityColor);
    m_LevelText->GetNode().SetActive(level.has_value());
    if (level)
        m_LevelText->SetText(std::to_string(*level));
    for (const Ref<Image>& mark : m_Arrows) {
        mark->GetNode().SetActive(rare);
        if (rare)
            mark->SetColor(LoadCover(*mark, "rare_" + marks, _markFrame) ? Color::White() : rarityColor);
    }

    _curRarity = rarity;
    for (const Ref<Image>& outline : m_Rarity)
        outline->SetColor(rarityColor);

    const int badge = std::min(cost, CostBadges - 1);
    for (int i = 0; i < CostBadges; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const bool shown = cost >= 0 && i == badge;
        _ODList[at]->GetNode().SetActive(shown);
        Image& crest = *_TopList[at];
        crest.GetNode().SetActive(shown);
        if (shown)
            crest.SetColor(LoadCover(crest, fmt::format("top_{}", i), _crestFrame) ? Color::White() : BadgeTints[at]);
    }
    m_CostText->GetNode().SetActive(cost >= 0);
    m_CostText->SetText(std::to_string(std::max(cost, 0)));

    SetParam(*m_Param, param1);
    SetParam(*m_Param2, param2);
}

void SpellCardBase::SetParam(TextLabel& label, std::pair<int, bool> param) const {
    const auto [value, percent] = param;
    label.GetNode().Parent()->SetActive(value > 0 && _paramsShown);
    label.SetText(value > 0 ? GetParamValueOrInfinity(value) + (percent ? "%" : "") : std::string());
}

void SpellCardBase::SyncEffectIcons(const std::string& icon1, const std::string& icon2) {
    const auto sync = [](Image& icon, const std::string& name) {
        icon.GetNode().SetActive(!name.empty() && LoadSprite(icon, GameRules::GetStatusIconPath(name)));
    };
    sync(*m_EffectIcon, icon1);
    sync(*m_EffectIcon2, icon2);
}

void SpellCardBase::RefreshReusableIcon(std::optional<VOSpellReusable> reusable) {
    if (!m_ReusableIconPanel) {
        Log::Error("null m_ReusableIconPanel, this: {}", GetNode().Name());
        return;
    }
    if (!m_ReusableIcon) {
        Log::Error("null m_ReusableIcon, this: {}", GetNode().Name());
        return;
    }
    const std::string word = ReusableWord(reusable);
    m_ReusableIconPanel->SetActive(!word.empty());
    if (word.empty()) {
        m_ReusableText->SetText({});
    } else {
        const auto& item = Conf::UISettings.GetSpellReusableItem(*reusable);
        m_ReusableText->SetText(Lang::GetString(item.LangKey));
        m_ReusableIcon->GetNode().SetActive(LoadCover(*m_ReusableIcon, "tepe_card_" + word, nullptr));
    }
}

std::string SpellCardBase::ReusableWord(std::optional<VOSpellReusable> reusable) {
    if (!reusable)
        return {};
    switch (*reusable) {
    case VOSpellReusable::Single:
        return "single";
    case VOSpellReusable::Exile:
        return "exile";
    case VOSpellReusable::Reusable:
        return {};
    }
    Log::Error("unexpected reusable: '{}'", static_cast<int>(*reusable));
    return {};
}

void SpellCardBase::SetBlackout(bool iconBlackout, bool frameBlackout) {
    m_IconBlackout->GetNode().SetActive(iconBlackout);
    for (auto it = _ODList.rbegin(); it != _ODList.rend(); ++it)
        (*it)->SetColor(frameBlackout ? m_DisabledOdColor
                                      : BadgeTints[static_cast<std::size_t>(std::distance(it, _ODList.rend()) - 1)]);
}

void SpellCardBase::ApplyDisabledEffect(bool disabled) {
    if (disabled == _isDisabledEffect)
        return;
    _isDisabledEffect = disabled;
    const float alpha = disabled ? DisabledEffectAlpha : 1;
    SetAlpha(*m_Icon, alpha);
    SetAlpha(*m_LevelText, alpha);
    SetAlpha(*m_DescText, disabled ? 0.5f : 1);
    for (const Ref<Image>& badge : _ODList)
        SetAlpha(*badge, 1);
}

void SpellCardBase::ApplyIconAlpha(float alpha) {
    SetAlpha(*m_Icon, alpha);
}

void SpellCardBase::SetParamsColor(Color color) {
    m_Param->SetColor(color);
    m_Param2->SetColor(color);
}

void SpellCardBase::MarkGains(const SpellCardData& before, Color gain) {
    const Printed was = PrintedOf(before);
    m_Param->SetColor(was.value1 != _printed.value1 ? gain : ParamStyle.color);
    m_Param2->SetColor(was.value2 != _printed.value2 ? gain : ParamStyle.color);
}

void SpellCardBase::GetHintData(std::string& title, std::string& desc) {
    if (_data) {
        const CardHint hint = _data->GetHintData();
        title = hint.Title;
        desc = hint.Desc;
    } else if (_sphereData) {
        title = Lang::GetString(_sphereData->Kind);
        desc = LangHelper::GetEffect(_sphereData->Effect);
    } else {
        title = "?";
        desc = "?";
    }
}

int SpellCardBase::CalcYPos() const {
    HintPanel* panel = HintPanel::Instance();
    if (!panel)
        return 0;
    const Node& container = panel->Container();
    const Node* parent = container.Parent();
    const Vec3 local = parent ? parent->InverseTransformPoint(GetNode().Position()) : GetNode().Position();
    const float bottom = parent ? parent->LocalRect().min.y : 0;
    return static_cast<int>(local.y - bottom + 50);
}

std::string SpellCardBase::GetIconPath(std::string_view kind, bool small) {
    return fmt::format("UI/Card/spell_cards{}.spriteatlas[{}]", small ? "_small" : "", kind);
}

std::string SpellCardBase::GetSpellTypeStr(VOSpellType type) {
    switch (type) {
    case VOSpellType::Physical:
        return "physical";
    case VOSpellType::Magic:
        return "magic";
    case VOSpellType::None:
        return "none";
    }
    Log::Error("unexpected type: '{}'", static_cast<int>(type));
    return "none";
}

std::string SpellCardBase::GetParamValueOrInfinity(int value) {
    return value == SpellCardData::Infinite ? "∞" : std::to_string(value);
}

Color SpellCardBase::HintTextSpritesColor() {
    return Conf::UISettings.SpellCardHintTextSpritesColor;
}

Element SpellCardBaseHighlight::Build() {
    return Face({BoxPanel(theme::Selection, {BoxPanel(theme::Selection, {}).Stretch(8)})
                     .Stretch(-10)
                     .Tint(theme::Gold)
                     .Bind(m_Highlighting)
                     .PassThrough()
                     .Hidden()});
}

void SpellCardBaseHighlight::SetHighlighting(bool on) {
    m_Highlighting->GetNode().SetActive(on);
    if (on && Data() && Data()->SpellData)
        for (Image* rim : m_Highlighting->GetNode().GetAllInChildren<Image>())
            rim->SetColor(Conf::UISettings.GetLibrarySlotHighlightingColor(Data()->SpellData->Rarity));
}

Element SpellCard::Build() {
    return View<SpellCardBase>().Do([this](SpellCardBase& face) { _source = &face; });
}

void SpellCard::SaveSiblingIndex() {
    _siblingIndex = GetNode().SiblingIndex();
}

void SpellCard::RestoreSiblingIndex() {
    if (!_siblingIndex)
        return;
    GetNode().SetSiblingIndex(*_siblingIndex);
    _siblingIndex.reset();
}

} // namespace vm::game

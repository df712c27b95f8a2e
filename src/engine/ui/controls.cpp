/*
 * Runs the interactive widgets on one pattern: pointer, focus and enable callbacks change flags,
 * RefreshState derives a single SelectionState from them, and the virtual DoStateTransition shows
 * it. The value setters come in pairs, where the WithoutNotify form stores the value and updates
 * the visuals, and the other wraps it and raises ValueChanged only if the stored value changed.
 * OnCreated pushes the initial value into the visuals without an event. Dropdown and TextField
 * also hang on the input focus, whose loss normally closes the list and ends the edit.
 */
#include "engine/ui/controls.h"

#include "base/frame_loop.h"
#include "base/text.h"
#include "engine/assets/catalogue.h"
#include "engine/platform/device.h"
#include "engine/ui/canvas.h"
#include "engine/ui/over_text.h"
#include "engine/ui/theme.h"
#include "engine/ui/veil.h"

namespace vm {
namespace {

constexpr float PressedShade = 0.82f;
constexpr float PressedScale = 0.95f;
constexpr float BlinkSeconds = 0.53f;

Graphic* TargetOf(const Selectable& control, const Ref<Graphic>& target) {
    if (target)
        return target.Get();
    return control.GetNode().Get<Graphic>();
}

Vec2 LocalPoint(const Node& node, Vec2 screenPoint) {
    return Vec2(node.InverseTransformPoint(Vec3(screenPoint, 0)));
}

/// Sets a child's anchored position so that its pivot lies on a point of the parent's own space.
void PlaceAt(Node& child, Vec2 parentPoint) {
    // The parent is dereferenced unchecked, so the child must have one.
    const Node& parent = *child.Parent();
    // An anchored position counts from the anchor, not from the parent's origin. In a parent
    // spanning -100 to 100, an anchor of 0 lies at -100, so the point 30 becomes the position 130.
    const Vec2 anchor = glm::mix(parent.LocalRect().min, parent.LocalRect().max, child.AnchorMin());
    child.SetAnchoredPosition(parentPoint - anchor);
}

} // namespace

bool Selectable::IsInteractable() const {
    if (!_interactable)
        return false;
    // The walk starts at the control's own node, so a group on that node counts too. A group that
    // is not running blocks nothing.
    for (const Node* node = &GetNode(); node; node = node->Parent())
        if (const auto* group = node->Get<CanvasGroup>(); group && group->IsRunning() && !group->Interactable)
            return false;
    return true;
}

void Selectable::SetInteractable(bool interactable) {
    _interactable = interactable;
    // A press still held is forgotten, so a control switched back on before the release does not
    // come back looking pressed.
    if (!interactable)
        _pressed = false;
    RefreshState();
}

// The order of the tests is the priority. A control that is focused, hovered and held reads
// Pressed, and after the release Selected rather than Highlighted.
SelectionState Selectable::CurrentState() const {
    if (!IsInteractable())
        return SelectionState::Disabled;
    if (_pressed)
        return SelectionState::Pressed;
    if (Input::Focus() == this)
        return SelectionState::Selected;
    return _hovered ? SelectionState::Highlighted : SelectionState::Normal;
}

void Selectable::RefreshState() {
    DoStateTransition(CurrentState());
}

void Selectable::OnPointerDown(PointerEvent&) {
    if (!IsInteractable())
        return;
    _pressed = true;
    RefreshState();
}

// There is no check for interactability here: the press must be cleared even if the control was
// disabled while it was held.
void Selectable::OnPointerUp(PointerEvent&) {
    _pressed = false;
    RefreshState();
}

void Selectable::OnPointerEnter() {
    _hovered = true;
    RefreshState();
}

void Selectable::OnPointerExit() {
    _hovered = false;
    RefreshState();
}

void Selectable::DoStateTransition(SelectionState state) {
    Graphic* target = TargetOf(*this, TargetGraphic);
    if (!target)
        return;
    switch (state) {
    case SelectionState::Disabled:
        target->SetColor(DisabledColor);
        break;
    case SelectionState::Pressed:
        // Only the colour channels are darkened, so 0.5 becomes 0.41 while the alpha stays as it
        // was.
        target->SetColor(
            {NormalColor.r * PressedShade, NormalColor.g * PressedShade, NormalColor.b * PressedShade, NormalColor.a});
        break;
    // Normal, Highlighted and Selected look the same here; a subclass that wants to tell them
    // apart overrides this method.
    default:
        target->SetColor(NormalColor);
    }
}

// The resting colour is read from the graphic on the control's own node, even when TargetGraphic
// points elsewhere.
void Selectable::OnAttached() {
    if (const Graphic* target = GetNode().Get<Graphic>())
        NormalColor = target->GetColor();
}

void Selectable::OnEnabled() {
    RefreshState();
}

// Only the flags are reset. The look catches up in OnEnabled, which for a button also restores the
// scale it had before the press.
void Selectable::OnDisabled() {
    _pressed = false;
    _hovered = false;
}

Event<PushButton&>& PushButton::AnyClicked() {
    static Event<PushButton&> event;
    return event;
}

TextLabel* PushButton::TitleLabel() const {
    return GetNode().GetInChildren<TextLabel>();
}

void PushButton::OnPointerClick(PointerEvent&) {
    if (!IsInteractable())
        return;
    // A listener of AnyClicked may destroy this button. The reference turns null then, and
    // Clicked, a member of the dead button, is not touched.
    const Ref<PushButton> self(this);
    AnyClicked().RaiseGuarded(*this);
    if (self)
        Clicked.RaiseGuarded();
}

void PushButton::DoStateTransition(SelectionState state) {
    Selectable::DoStateTransition(state);
    Node& node = GetNode();
    if (state == SelectionState::Pressed) {
        // The state may be refreshed several times during one press. Taking the scale only once
        // keeps the dip at 0.95; taking it again would shrink the button to 0.9025.
        if (!_restScale)
            _restScale = node.LocalScale();
        node.SetLocalScale(*_restScale * PressedScale);
    } else if (_restScale) {
        // The stored scale is cleared as it is restored, so later refreshes leave alone a scale
        // that other code sets on an unpressed button.
        node.SetLocalScale(*std::exchange(_restScale, std::nullopt));
    }
    const bool dim = state == SelectionState::Disabled;
    // The alpha is multiplied and later divided, so it must change once per transition: 0.8 fades
    // to 0.44 and returns to 0.8. The flag moves only when a part was found, so a title added
    // later is still faded at the next refresh.
    if (dim != _dimmed)
        if (Graphic* part = FadedPart()) {
            part->SetAlpha(dim ? part->Alpha() * DimmedTitle : std::min(1.0f, part->Alpha() / DimmedTitle));
            _dimmed = dim;
        }
}

Graphic* PushButton::FadedPart() const {
    if (TextLabel* title = TitleLabel())
        return title;
    if (!FadesIcon)
        return nullptr;
    // The search begins at the children, so an image on the button's own node, the default target
    // of the tint, is not taken for the icon.
    for (const Node* child : GetNode().Children())
        if (Image* icon = child->GetInChildren<Image>())
            return icon;
    return nullptr;
}

void Toggle::SetIsOn(bool on) {
    if (on == _on)
        return;
    // The value and the mark change before the event, so a listener already reads the new state
    // from IsOn.
    SetIsOnWithoutNotify(on);
    ValueChanged.RaiseGuarded(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    _on = on;
    if (Mark)
        Mark->SetActive(on);
}

void Toggle::OnPointerClick(PointerEvent&) {
    if (IsInteractable())
        SetIsOn(!_on);
}

void Toggle::OnCreated() {
    SetIsOnWithoutNotify(_on);
}

void Slider::SetValue(float value) {
    const float before = _value;
    SetValueWithoutNotify(value);
    // The comparison comes after clamping and rounding. With WholeNumbers, moving from 3 to 3.4
    // stores 3 again and raises nothing.
    if (_value != before)
        ValueChanged.RaiseGuarded(_value);
}

void Slider::SetValueWithoutNotify(float value) {
    // The range may run backwards. With _min 10 and _max 0, the value 4 is kept and its share is
    // (4 - 10) / (0 - 10) = 0.6.
    value = Clamp(value, std::min(_min, _max), std::max(_min, _max));
    _value = WholeNumbers ? std::round(value) : value;
    // An empty range would divide by zero, so it shows as a share of 0.
    const float share = _max == _min ? 0 : Clamp01((_value - _min) / (_max - _min));
    if (Fill)
        Fill->SetAnchors(Fill->AnchorMin(), {share, Fill->AnchorMax().y});
    if (Handle)
        Handle->SetAnchors({share, Handle->AnchorMin().y}, {share, Handle->AnchorMax().y});
}

void Slider::SetRange(float min, float max) {
    _min = min;
    _max = max;
    // Setting the value again fits it into the new range and moves the handle. A value of 8 in a
    // new range of 0 to 5 becomes 5 and raises ValueChanged.
    SetValue(_value);
}

void Slider::OnPointerDown(PointerEvent& event) {
    Selectable::OnPointerDown(event);
    // A press acts as the first step of a drag, so the value jumps to the pointer at once.
    OnDrag(event);
}

void Slider::OnDrag(PointerEvent& event) {
    if (!IsInteractable())
        return;
    // The handle's centre covers the range, so the pointer is measured along the handle's parent.
    const Node& track = Handle && Handle->Parent() ? *Handle->Parent() : GetNode();
    const Rect area = track.LocalRect();
    // On a track from -100 to 100, a pointer at 50 gives (50 + 100) / 200 = 0.75, which is 7.5 in
    // a range of 0 to 10. A pointer past an end is held at that end below.
    const float share = area.Width() > 0 ? (LocalPoint(track, event.position).x - area.min.x) / area.Width() : 0;
    SetValue(_min + (_max - _min) * Clamp01(share));
}

void Slider::OnCreated() {
    SetValueWithoutNotify(_value);
}

void TabBar::SetValue(int index) {
    if (index == _value)
        return;
    SetValueWithoutNotify(index);
    ValueChanged.RaiseGuarded(_value);
}

void TabBar::SetValueWithoutNotify(int index) {
    // The index is stored as given. One that matches no child, such as -1, leaves every "Chosen"
    // node hidden.
    _value = index;
    for (int i = 0; i < GetNode().ChildCount(); ++i)
        if (Node* chosen = GetNode().Child(i).Find("Chosen"))
            chosen->SetActive(i == index);
}

void TabBar::OnCreated() {
    // Each button keeps the index it has at this moment; children added or reordered later are not
    // wired again.
    for (int i = 0; i < GetNode().ChildCount(); ++i)
        if (auto* button = GetNode().Child(i).Get<PushButton>())
            button->Clicked.Add(this, [this, i] { SetValue(i); });
    SetValueWithoutNotify(_value);
}

void Dropdown::SetOptions(std::vector<std::string> options) {
    _options = std::move(options);
    // The size is cast before the subtraction, so an empty list gives -1 rather than a huge
    // unsigned number. A value of 4 with three new options becomes 2, while -1 stays -1. No event
    // is raised.
    SetValueWithoutNotify(std::min(_value, static_cast<int>(_options.size()) - 1));
}

void Dropdown::SetValue(int index) {
    const int before = _value;
    SetValueWithoutNotify(index);
    if (_value != before)
        ValueChanged.RaiseGuarded(_value);
}

void Dropdown::SetValueWithoutNotify(int index) {
    _value = Clamp(index, -1, static_cast<int>(_options.size()) - 1);
    if (Caption)
        Caption->SetText(_value < 0 ? Placeholder : _options[static_cast<std::size_t>(_value)]);
}

void Dropdown::Open() {
    if (IsOpen() || !IsInteractable())
        return;
    // The list lies on a canvas of its own over all other UI, behind a veil that closes it.
    Node& list = Node::Create("DropdownList");
    list.Add<Canvas>(31000);
    // Part of the dialog that holds the control, lifted over that dialog's veil.
    list.Add<OverVeil>().Over = &GetNode();
    // It opens over the words of the dialog, as a list that drops down does.
    list.Add<OverText>();
    list.Add<HitArea>();
    list.Add<ClickEvents>().Clicked.Add(this, [this](PointerEvent&) { Close(); });
    // IsOpen reads this reference, so from here on the dropdown counts as open.
    _list = list;

    const Rect own = GetNode().WorldRect();
    const float rowHeight = std::max(own.Height(), 64.0f);
    Node& panel = list.AddChild("Options");
    panel.SetAnchors(Vec2(0), Vec2(0));
    panel.SetPivot({0, 1});
    // The extra 12 is 6 above the first row and 6 below the last: three rows of 64 make 204.
    panel.SetSize({own.Width(), rowHeight * static_cast<float>(_options.size()) + 12});
    // The panel hangs from the control's lower edge, but is pushed up if it would pass the bottom
    // of the screen. With that edge at 100 and a height of 204, the top goes to 204 and the panel
    // ends at 0.
    const float top = std::max(own.min.y, panel.Height());
    panel.SetAnchoredPosition({own.min.x, top});
    Image& back = panel.Add<Image>();
    back.SetSprite(Catalogue::Find<Sprite>(ui::theme::Tooltip.sprite));
    back.RaycastTarget = true;
    for (std::size_t i = 0; i < _options.size(); ++i) {
        Node& row = panel.AddChild(_options[i]);
        row.SetAnchors({0, 1}, {1, 1});
        row.SetPivot({0.5f, 1});
        // Offsets count down from the panel's top edge. For the second row (i = 1) at a height of
        // 64 they run from -134 to -70.
        row.SetOffsets({6, -6 - rowHeight * static_cast<float>(i + 1)}, {-6, -6 - rowHeight * static_cast<float>(i)});
        Image& shade = row.Add<Image>();
        shade.SetColor(static_cast<int>(i) == _value ? ui::theme::Violet : Color::Clear());
        shade.RaycastTarget = true;
        // ValueChanged is raised before Close, so its listeners run while the list is still open.
        row.Add<ClickEvents>().Clicked.Add(this, [this, i](PointerEvent&) {
            SetValue(static_cast<int>(i));
            Close();
        });
        float textLeft = 24;
        // OptionIcons may be shorter than the options; rows beyond its end simply have no icon.
        const std::string* iconKey = i < OptionIcons.size() ? &OptionIcons[i] : nullptr;
        if (const auto sprite = iconKey && !iconKey->empty() ? Catalogue::Find<Sprite>(*iconKey) : nullptr) {
            const float side = rowHeight * 0.6f;
            Node& icon = row.AddChild("Icon");
            icon.SetAnchors({0, 0.5f}, {0, 0.5f});
            icon.SetPivot({0, 0.5f});
            icon.SetSize({side, side});
            icon.SetAnchoredPosition({textLeft, 0});
            Image& picture = icon.Add<Image>();
            picture.SetSprite(sprite);
            picture.Fitting = Image::Fit::Contain;
            textLeft += side + 16;
        }
        Node& text = row.AddChild("Label");
        text.Stretch({textLeft, 4, 24, 4});
        TextLabel& label = text.Add<TextLabel>();
        label.SetStyle(Caption ? Caption->Style() : ui::theme::Body);
        label.SetAlignment(Horizontal, Align::Start);
        label.SetText(_options[i]);
    }
    Input::SetFocus(this);
}

void Dropdown::Close() {
    // The member is emptied before anything else happens, so a Close reached again through
    // OnFocusLost finds no list to destroy twice.
    if (const Ref<Node> list = std::exchange(_list, nullptr))
        list->Destroy();
    if (Input::Focus() == this)
        Input::SetFocus(nullptr);
}

void Dropdown::OnPointerClick(PointerEvent&) {
    if (IsOpen())
        Close();
    else
        Open();
}

bool Dropdown::OnKey(Key key) {
    if (key != Key::Escape || !IsOpen())
        return false;
    Close();
    return true;
}

void Dropdown::OnFocusLost() {
    const PointerEvent* press = Input::CurrentPress();
    // Closing on a press inside the list would destroy the row before its click arrives. That
    // row's own handler closes the list instead.
    if (!(press && press->hovered && _list && press->hovered->IsInside(*_list)))
        Close();
}

void Dropdown::OnCreated() {
    // Without options the value becomes -1 here, and a later SetOptions keeps it there until a
    // value is set.
    SetValueWithoutNotify(_value);
}

void Dropdown::OnDisabled() {
    Selectable::OnDisabled();
    // The list is a separate tree, not a child of this node, so it has to be closed explicitly.
    Close();
}

std::string TextField::GetText() const {
    return EncodeUtf8(_characters);
}

void TextField::SetText(std::string_view text) {
    const std::u32string before = _characters;
    SetTextWithoutNotify(text);
    if (_characters != before)
        ValueChanged.RaiseGuarded(GetText());
}

void TextField::SetTextWithoutNotify(std::string_view text) {
    _characters = DecodeUtf8(text);
    // The limit counts code points, not bytes, so a two-byte letter uses up one place.
    if (CharacterLimit > 0 && _characters.size() > static_cast<std::size_t>(CharacterLimit))
        _characters.resize(static_cast<std::size_t>(CharacterLimit));
    _caret = _characters.size();
    Refresh();
}

void TextField::Focus() {
    if (ReadOnly || !IsInteractable())
        return;
    if (!IsFocused())
        Input::SetFocus(this);
    _blink = 0;
    RefreshState();
    Refresh();
}

void TextField::OnPointerDown(PointerEvent& event) {
    Selectable::OnPointerDown(event);
    if (ReadOnly || !IsInteractable())
        return;
    Focus();
    if (Display && Display->GetNode().Parent()) {
        // ScrollToCaret slides the label's node itself, so a point in that node's space already
        // takes the scroll into account.
        _caret = std::min(Display->CaretIndex(LocalPoint(Display->GetNode(), event.position)), _characters.size());
        Refresh();
    }
}

bool TextField::OnKey(Key key) {
    if (!IsFocused())
        return false;
    switch (key) {
    case Key::Enter: {
        // A Submitted listener may destroy the field or move the focus. The focus is dropped only
        // if this field still exists and still holds it.
        const Ref<TextField> self(this);
        Submitted.RaiseGuarded(GetText());
        if (self && IsFocused())
            Input::SetFocus(nullptr);
        return true;
    }
    case Key::Escape:
        Input::SetFocus(nullptr);
        return true;
    case Key::Backspace:
        if (_caret > 0)
            Erase(_caret - 1);
        return true;
    case Key::Delete:
        if (_caret < _characters.size())
            Erase(_caret);
        return true;
    case Key::Left:
        // The caret is unsigned, so a step left from 0 would wrap round.
        _caret -= _caret > 0 ? 1 : 0;
        break;
    case Key::Right:
        _caret += _caret < _characters.size() ? 1 : 0;
        break;
    case Key::Home:
        _caret = 0;
        break;
    case Key::End:
        _caret = _characters.size();
        break;
    case Key::Paste:
        // Pasted text passes the same filter as typing: line breaks are dropped and the limit
        // holds.
        OnTyped(Device::Clipboard());
        return true;
    default:
        return false;
    }
    _blink = 0;
    Refresh();
    return true;
}

void TextField::OnTyped(std::string_view text) {
    if (ReadOnly || !IsFocused())
        return;
    bool changed = false;
    for (const char32_t character : DecodeUtf8(text)) {
        if (character < 0x20 || character == 0x7F)
            continue;
        if (CharacterLimit > 0 && _characters.size() >= static_cast<std::size_t>(CharacterLimit))
            break;
        // A minus is taken at the very front if the text does not start with one already, so "5"
        // can become "-5" but not "--5".
        if (IntegerOnly && !(IsDigit(character) ||
                             (character == '-' && _caret == 0 && (_characters.empty() || _characters.front() != '-'))))
            continue;
        _characters.insert(_caret++, 1, character);
        changed = true;
    }
    if (!changed)
        return;
    _blink = 0;
    Refresh();
    // One event covers the whole input, so a long paste raises it once.
    ValueChanged.RaiseGuarded(GetText());
}

void TextField::OnFocusLost() {
    RefreshState();
    Refresh();
    // Enter, Escape and disabling all end here through the loss of focus, so after Enter this
    // event follows Submitted.
    EditEnded.RaiseGuarded(GetText());
}

void TextField::OnCreated() {
    if (Display)
        Display->SetRichText(false);
    Refresh();
}

void TextField::OnDisabled() {
    Selectable::OnDisabled();
    if (IsFocused())
        Input::SetFocus(nullptr);
}

void TextField::OnUpdate() {
    if (!IsFocused() || !Caret)
        return;
    _blink += FrameLoop::UnscaledDeltaTime();
    // The caret shows for 0.53 seconds and hides for as long: at 0.6 it is hidden, at 1.1 it is
    // back. Edits set _blink to 0 so that it shows at once.
    Caret->SetActive(std::fmod(_blink, 2 * BlinkSeconds) < BlinkSeconds);
}

void TextField::Erase(std::size_t index) {
    _characters.erase(index, 1);
    _caret = std::min(index, _characters.size());
    _blink = 0;
    Refresh();
    ValueChanged.RaiseGuarded(GetText());
}

void TextField::Refresh() {
    if (Display) {
        // The text goes in first, because the scroll and the caret's place are both measured on
        // the label's current text.
        Display->SetText(GetText());
        ScrollToCaret();
    }
    if (Placeholder)
        Placeholder->SetActive(_characters.empty() && !IsFocused());
    if (!Caret)
        return;
    Caret->SetActive(IsFocused());
    // CaretPosition is in the label's own space, so it fits only a caret that is a direct child of
    // the label. Such a caret also slides along with the text.
    if (IsFocused() && Display && Caret->Parent() == &Display->GetNode())
        PlaceAt(*Caret, Display->CaretPosition(_caret));
}

void TextField::ScrollToCaret() {
    Node& text = Display->GetNode();
    const Node* window = text.Parent();
    if (!window || !window->Get<RectMask>())
        return;
    // Room for the caret itself past the last letter.
    constexpr float Margin = 8;
    const float width = window->Size().x;
    const float left = text.LocalRect().min.x;
    const float caret = Display->CaretPosition(_caret).x - left;
    const float end = Display->CaretPosition(_characters.size()).x - left;
    // In a window 200 wide, a caret at 250 sets the scroll to 58, which shows it at 192, the
    // margin before the right edge.
    if (caret - _scroll > width - Margin)
        _scroll = caret - width + Margin;
    if (caret - _scroll < 0)
        _scroll = caret;
    // A text that has grown shorter comes back, so that no blank is left after its end.
    _scroll = std::clamp(_scroll, 0.f, std::max(end + Margin - width, 0.f));
    // The text's rectangle spans the whole text rather than only the window: a clip hides whatever lies wholly
    // outside it by its rectangle, so a window-wide one slid out past the left edge took the letters with it.
    const float right = std::max(width, end + Margin) - _scroll;
    // These offsets take the label's anchors to span the window. With a width of 200, an end at
    // 250 and a scroll of 58, they are -58 and 0, a rectangle 258 wide.
    text.SetOffsets({-_scroll, text.OffsetMin().y}, {right - width, text.OffsetMax().y});
}

} // namespace vm

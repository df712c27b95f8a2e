#pragma once

#include "engine/input/input.h"
#include "engine/text/text_label.h"

namespace vm {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

/// The base of controls: it follows the pointer and shows the state. It needs a raycast target on or below its node.
class Selectable : public Component, public IPressHandler, public IHoverHandler {
public:
    /// What is tinted; the graphic on its own node unless set.
    Ref<Graphic> TargetGraphic;
    Color NormalColor;
    Color DisabledColor{0.5f, 0.5f, 0.56f, 0.7f};

    /// Its own flag, and that of every canvas group above it.
    bool IsInteractable() const;
    void SetInteractable(bool interactable);
    SelectionState CurrentState() const;
    /// Shows the current state again.
    void RefreshState();

    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;
    void OnPointerEnter() override;
    void OnPointerExit() override;

protected:
    /// Tints the target. Changes are instant.
    virtual void DoStateTransition(SelectionState state);

    void OnAttached() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    bool _interactable = true;
    bool _pressed = false;
    bool _hovered = false;
};

/// A button. It dips while pressed, and fades its title when disabled.
class PushButton : public Selectable, public IClickHandler {
public:
    /// How much of its title a disabled button keeps.
    static constexpr float DimmedTitle = 0.55f;

    Event<> Clicked;
    /// A button with no title fades its icon instead (the first image below it), which its tinted medallion alone
    /// would leave looking as pressable as ever.
    bool FadesIcon = false;

    /// Raised for every button before its own Clicked: the place for a common click sound.
    static Event<PushButton&>& AnyClicked();
    /// The first label below it, or null.
    TextLabel* TitleLabel() const;

    void OnPointerClick(PointerEvent& event) override;

protected:
    void DoStateTransition(SelectionState state) override;

private:
    Graphic* FadedPart() const;

    std::optional<Vec3> _restScale;
    bool _dimmed = false;
};

/// A switch that shows its mark while it is on.
class Toggle : public Selectable, public IClickHandler {
public:
    Ref<Node> Mark;
    Event<bool> ValueChanged;

    bool IsOn() const { return _on; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEvent& event) override;

protected:
    void OnCreated() override;

private:
    bool _on = false;
};

/// A number chosen along a horizontal track. The fill and the handle follow it with their anchors.
class Slider : public Selectable, public IDragHandler {
public:
    Ref<Node> Fill;
    Ref<Node> Handle;
    bool WholeNumbers = false;
    Event<float> ValueChanged;

    float Value() const { return _value; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float MinValue() const { return _min; }
    float MaxValue() const { return _max; }
    void SetRange(float min, float max);

    void OnPointerDown(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;

protected:
    void OnCreated() override;

private:
    float _min = 0;
    float _max = 1;
    float _value = 0;
};

/// A row of buttons of which one is chosen. Each has a child named "Chosen", shown while it is.
class TabBar : public Component {
public:
    Event<int> ValueChanged;

    int Value() const { return _value; }
    void SetValue(int index);
    void SetValueWithoutNotify(int index);

protected:
    void OnCreated() override;

private:
    int _value = 0;
};

/// A choice from a list that opens over everything else. The value -1 shows the placeholder.
class Dropdown : public Selectable, public IClickHandler, public IKeyboardFocus {
public:
    Ref<TextLabel> Caption;
    std::string Placeholder;
    /// A sprite key shown before each option's text in the open list, by the option's index; empty for none.
    std::vector<std::string> OptionIcons;
    Event<int> ValueChanged;

    const std::vector<std::string>& Options() const { return _options; }
    void SetOptions(std::vector<std::string> options);
    int Value() const { return _value; }
    void SetValue(int index);
    void SetValueWithoutNotify(int index);

    bool IsOpen() const { return static_cast<bool>(_list); }
    void Open();
    void Close();

    void OnPointerClick(PointerEvent& event) override;
    bool OnKey(Key key) override;
    /// A press in its open list takes the focus away but leaves the list to handle it.
    void OnFocusLost() override;

protected:
    void OnCreated() override;
    void OnDisabled() override;

private:
    std::vector<std::string> _options;
    int _value = 0;
    Ref<Node> _list;
};

/// One line of text to type in. Enter, Escape or a press elsewhere ends the editing.
class TextField : public Selectable, public IKeyboardFocus {
public:
    Ref<TextLabel> Display;
    Ref<TextLabel> Placeholder;
    Ref<Node> Caret;
    /// 0 for no limit.
    int CharacterLimit = 0;
    bool ReadOnly = false;
    /// Only digits and a leading minus.
    bool IntegerOnly = false;

    Event<const std::string&> ValueChanged;
    Event<const std::string&> Submitted;
    Event<const std::string&> EditEnded;

    std::string GetText() const;
    void SetText(std::string_view text);
    void SetTextWithoutNotify(std::string_view text);
    bool IsFocused() const { return Input::Focus() == this; }
    void Focus();

    void OnPointerDown(PointerEvent& event) override;
    bool OnKey(Key key) override;
    void OnTyped(std::string_view text) override;
    void OnFocusLost() override;

protected:
    void OnCreated() override;
    void OnDisabled() override;

private:
    void OnUpdate() override;
    void Erase(std::size_t index);
    void Refresh();
    /// Slides a text longer than its clipped window so that the caret stays inside it.
    void ScrollToCaret();

    std::u32string _characters;
    std::size_t _caret = 0;
    float _scroll = 0;
    float _blink = 0;
};

} // namespace vm

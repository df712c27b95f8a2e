#pragma once

#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "rules/config/board_contents.h"

namespace vm::game {

/// The ring under a fighter that a card is being aimed at: gold for the main target, lilac for the others. It acts
/// only on changes.
class SelectCellEffectPrefab : public Component {
public:
    void UpdateEffect(bool isActive, bool isPrimary);
    bool IsActiveEffect() const { return active; }
    bool IsPrimaryTarget() const { return primaryTarget; }
    Color RingColor() const;

private:
    bool active = false;
    bool primaryTarget = true;
};

/// The spell box on its cell: as many cards over the tome as it holds, each in its rarity's colour, and a ring that
/// tells whether the player picks one, takes two or gets them at random.
class SpellboxComponent : public Component {
public:
    /// Throws "Incorrect rarities count" for other than one to four cards.
    void SetSpellbox(const VOBoardSpellbox& spellbox);
    int ShownCards() const;
    enum class Marker { Random, Select, TwoCards };
    Marker ShownMarker() const { return _marker; }

private:
    Marker _marker = Marker::Random;
};

/// Plays the effect of its node when an animation of the model asks for it by the event "OnPlayAnimationVFX".
class VFXAnimComponent : public Component {
public:
    void OnPlayAnimationVFX();

protected:
    void OnCreated() override;
};

/// Puts these components on the models that carry the parts they drive.
void DecorateBoardMarks();

} // namespace vm::game

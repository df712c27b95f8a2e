/*
 * Drives three small pieces of board decoration: the target ring, the card fan over a spell box,
 * and a particle effect started by an animation event. DecorateBoardMarks ties the first two to
 * their prefabs by key. The ring remembers its last state and touches the scene only on a change,
 * while the spell box rebuilds its cards on each call.
 */
#include "game/combat/board/board_marks.h"

#include "base/error.h"
#include "base/log.h"
#include "engine/animation/animator.h"
#include "engine/assets/catalogue.h"
#include "engine/particles/particle_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/theme.h"

namespace vm::game {
namespace {

constexpr std::string_view CardKey = "Objects/CombatBase/SpellboxCard.prefab";

Color RarityTint(TRarity rarity) {
    // All is no single rarity and has no colour of its own.
    if (rarity == TRarity::All)
        Fail("Unexpected rarity");
    return ui::theme::RarityColor(static_cast<int>(rarity));
}

void TintUnder(Node& node, Color color) {
    for (MeshRenderer* renderer : node.GetAllInChildren<MeshRenderer>())
        renderer->material.color = color;
}

} // namespace

Color SelectCellEffectPrefab::RingColor() const {
    return primaryTarget ? ui::theme::Gold : ui::theme::Lilac;
}

void SelectCellEffectPrefab::UpdateEffect(bool isActive, bool isPrimary) {
    // The remembered state starts as hidden and primary, so a placed ring has to start that way
    // too; BoardUnit hides it after placing it. Colour is settled before the ring is shown.
    if (isPrimary != primaryTarget) {
        primaryTarget = isPrimary;
        TintUnder(GetNode(), RingColor());
        if (Node* primary = GetNode().Find("Primary"))
            primary->SetActive(isPrimary);
    }
    if (isActive != active) {
        active = isActive;
        GetNode().SetActive(isActive);
    }
}

void SpellboxComponent::SetSpellbox(const VOBoardSpellbox& spellbox) {
    Node& root = GetNode();
    Node* sets = root.Find("Cards");
    if (sets)
        sets->Destroy();
    Node& cards = root.AddChild("Cards");
    cards.SetLocalPosition({0, 0.72f, 0});
    const std::size_t count = spellbox.RandomRarities.size();
    if (count < 1 || count > 4)
        Fail("Incorrect rarities count");
    const auto prefab = Catalogue::Find<Prefab>(CardKey);
    if (!prefab)
        Log::Warning("The model {} is missing", CardKey);
    // A missing card prefab skips the cards but still sets the marker and ring colour below.
    for (std::size_t i = 0; prefab && i < count; ++i) {
        Node& card = prefab->Instantiate(cards);
        card.SetName(fmt::format("Card{}", i + 1));
        // Distance from the middle of the fan. Three cards get -1, 0 and 1: x of -0.17, 0 and
        // 0.17, the outer two 0.03 lower and tilted by 12 degrees to either side.
        const float spread = static_cast<float>(i) - static_cast<float>(count - 1) / 2;
        card.SetLocalPosition({spread * 0.17f, std::abs(spread) * -0.03f, 0});
        card.SetLocalEuler({0, 0, -spread * 12});
        TintUnder(card, RarityTint(spellbox.RandomRarities[i]));
    }
    // Being able to choose outranks the card count, so a selectable box that grants two spells is
    // still marked Select.
    _marker = spellbox.CanSelect ? Marker::Select : spellbox.SpellsCount == 2 ? Marker::TwoCards : Marker::Random;
    const Color ring = _marker == Marker::Select     ? ui::theme::Gold
                       : _marker == Marker::TwoCards ? ui::theme::Blue
                                                     : ui::theme::Lilac;
    if (Node* content = root.Find("Content"))
        for (MeshRenderer* renderer : content->GetAllInChildren<MeshRenderer>(false))
            if (&renderer->GetNode() == content)
                renderer->material.color = ring;
}

int SpellboxComponent::ShownCards() const {
    const Node* cards = GetNode().Find("Cards");
    return cards ? cards->ChildCount() : 0;
}

void VFXAnimComponent::OnCreated() {
    // The animator is looked up once, so the node must already be under it at creation; without
    // one no event starts the effect.
    if (Animator* animator = GetNode().GetInParents<Animator>())
        animator->ClipEventRaised.Add(this, [this](const std::string& name, int) {
            if (name == "OnPlayAnimationVFX")
                OnPlayAnimationVFX();
        });
}

void VFXAnimComponent::OnPlayAnimationVFX() {
    if (ParticleSystem* effect = GetNode().Get<ParticleSystem>())
        effect->Play();
}

void DecorateBoardMarks() {
    Catalogue::Decorate("Objects/CombatBase/SelectCellEffect.prefab",
                        [](Node& node) { node.Add<SelectCellEffectPrefab>(); });
    Catalogue::Decorate("Objects/CombatBase/Contents/Spellbox.prefab",
                        [](Node& node) { node.Add<SpellboxComponent>(); });
}

} // namespace vm::game

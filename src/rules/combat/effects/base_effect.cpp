/*
 * Builds an effect from its description and supplies the default behaviour that special kinds
 * override. Numbers live in cells, the description's values first, and each declared mechanic
 * points at a cell by index, so ticking, reapplying, describing and saving all work on the same
 * current numbers. EffectsController then indexes a list of effects by mechanic, letting rules sum
 * or list them without searching every effect. Its entries point into the effects' cells, so those
 * cells must not move once indexed.
 */
#include "rules/combat/effects/base_effect.h"

#include "base/collections.h"
#include "kit/lang.h"
#include "kit/quorvane.h"
#include "rules/combat/effects/combat_helper.h"
#include "rules/combat/effects/effects_controller.h"
#include "rules/util/lang_helper.h"
#include "rules/util/utils.h"

namespace vm {
namespace {

int nextEffectIndex = 0;

// Placeholders are numbered from 1. The number is computed before the new entry is added, so the
// first value gets 1.
std::string FillDescription(const std::string& kind, const std::vector<std::string>& values) {
    Lang::Replacements replacements;
    for (const std::string& value : values)
        replacements.emplace_back(LangHelper::ValuePlaceholder(SizeOf(replacements) + 1), value);
    return Lang::getReplaceString(kind, replacements);
}

} // namespace

// The description is copied, but data is kept by reference and must outlive the effect.
BaseEffect::BaseEffect(const VOCombatEffect& data, const CombatEffectDesc& desc, const BaseEffectFactory& factory)
    : EffectDesc(desc), IsLateDurationUpdate(factory.IsLateDurationUpdate), _effectData(data),
      _effectIndex(nextEffectIndex++) {
    // Only surplus values are reported here. A missing one comes to light when a mechanic requires
    // it below, or when GetValue or ValueAt asks for it.
    if (factory.SpellValueModifiers.size() < desc.Values.size())
        Quorvane::ReportError("[BaseEffect]",
                              fmt::format("Values count mismatch: {} {} != {}, effect: {}", data.Kind,
                                          factory.SpellValueModifiers.size(), desc.Values.size(), desc.Kind));

    _cells.reserve(desc.Values.size() + factory.Mechanics.size());
    _mechanics.reserve(factory.Mechanics.size());
    // These cells must come before any that a mechanic adds, because EffectValues is simply the
    // first Values.size() cells.
    for (int value : desc.Values)
        _cells.push_back({value});

    // For OwnCell the number is the value itself; otherwise it is an index into the description's
    // values. A From::Value mechanic must find its value, while the remaining kind of source is
    // silently left undeclared if it is absent. With two values, From::Value with number 2 fails
    // with "has no value 3".
    for (const auto& [mechanic, source, number] : factory.Mechanics) {
        if (source == MechanicSource::From::OwnCell) {
            AddMechanic(mechanic, number);
        } else if (source == MechanicSource::From::Value || HasValue(number)) {
            RequireValue(number);
            Declare(mechanic, number);
        }
    }
}

// The new cell lies behind the description's values, so it is reached through its mechanic and
// does not appear in GetValue, the descriptions or the save.
void BaseEffect::AddMechanic(EffectMechanic mechanic, int value) {
    _cells.push_back({value});
    Declare(mechanic, SizeOf(_cells) - 1);
}

void BaseEffect::Declare(EffectMechanic mechanic, int cell) {
    // Lookups stop at the first match, so a second declaration of the same mechanic would go
    // unnoticed. Two different mechanics may still share a cell.
    if (HasMechanic(mechanic))
        Fail("Mechanic already declared");
    // The mark keeps the effect multiplier away from the number of turns in descriptions.
    if (mechanic == EffectMechanic::Duration)
        At(_cells, cell).isDuration = true;
    _mechanics.push_back({mechanic, cell});
}

void BaseEffect::RequireValue(int index) const {
    if (!HasValue(index))
        Fail("Effect {} has no value {}", Kind(), index + 1);
}

const CombatEffectValue& BaseEffect::Cell(const Declaration& declaration) const {
    return At(_cells, declaration.Cell);
}

const CombatEffectValue* BaseEffect::FindMechanic(EffectMechanic mechanic) const {
    for (const Declaration& declaration : _mechanics)
        if (declaration.Mechanic == mechanic)
            return &Cell(declaration);
    return nullptr;
}

// A declared mechanic worth 0 looks the same as a missing one; use HasMechanic to tell them apart.
int BaseEffect::MechanicValue(EffectMechanic mechanic) const {
    const CombatEffectValue* cell = FindMechanic(mechanic);
    return cell ? cell->Value : 0;
}

const CombatEffectValue& BaseEffect::GetValue(int index) const {
    RequireValue(index);
    return At(_cells, index);
}

int& BaseEffect::ValueAt(int index) {
    RequireValue(index);
    return At(_cells, index).Value;
}

// Expects the mechanic to be declared; there is no zero default as in MechanicValue.
int& BaseEffect::ValueOf(EffectMechanic mechanic) {
    const int index = IndexWhere(_mechanics, [&](const Declaration& item) { return item.Mechanic == mechanic; });
    return At(_cells, At(_mechanics, index).Cell).Value;
}

// With a multiplier of 150, a value of 20 acts as 30.
int BaseEffect::Multiplied(int value) const {
    return _effectMultiplier == 100 ? value : Utils::ValueOfPercent(value, _effectMultiplier);
}

void BaseEffect::IncDuration(const CombatEffectDesc& desc, int durationIndex) {
    ValueAt(durationIndex) += At(desc.Values, durationIndex);
}

// Writes the cell that the Duration mechanic points at, but reads the incoming number by index.
// The caller must pass the position at which this kind keeps its duration.
void BaseEffect::BestDuration(const CombatEffectDesc& desc, int durationIndex) {
    int& duration = ValueOf(EffectMechanic::Duration);
    duration = std::max(duration, At(desc.Values, durationIndex));
}

// An effect without a duration does not run out. With 2 turns left, the first tick gives nothing
// and the second returns the end data. The count is lowered in the cell itself, so descriptions
// show the remaining turns.
std::optional<OnEffectDurationEndData> BaseEffect::TickEffectDuration() {
    if (!HasMechanic(EffectMechanic::Duration))
        return std::nullopt;
    int& duration = ValueOf(EffectMechanic::Duration);
    if (duration < 0)
        Fail("Duration has incorrect value");
    if (--duration > 0)
        return std::nullopt;
    return DurationEndData;
}

// Holds only the kind and the current values. A kind with further state has to override this and
// add it.
CombatEffectDesc BaseEffect::GetSave() const {
    // Every value keeps its position, zeros too. The kind's own cells are rebuilt by the kind.
    CombatEffectDesc save;
    save.Kind = EffectDesc.Kind;
    for (const CombatEffectValue& cell : EffectValues())
        save.Values.push_back(cell.Value);
    return save;
}

// Adds the caster after the virtual call, so overrides of GetSave need not handle it.
CombatEffectDesc BaseEffect::GetSaveTotal() const {
    CombatEffectDesc save = GetSave();
    save.CasterId = EffectDesc.CasterId;
    return save;
}

// Turns are shown as they are, other values scaled: at a multiplier of 150, the values 20 and 3
// with the second as duration read 30 and 3.
std::vector<std::string> BaseEffect::GetEffectDescriptionValues(const IReadOnlyCombatUnit*) const {
    std::vector<std::string> texts;
    for (const CombatEffectValue& cell : EffectValues())
        texts.push_back(std::to_string(cell.isDuration ? cell.Value : Multiplied(cell.Value)));
    return texts;
}

std::string BaseEffect::GetEffectDescription(const IReadOnlyCombatUnit* caster) const {
    return FillDescription(Kind(), GetEffectDescriptionValues(caster));
}

std::string BaseEffect::GetEffectRichDescription(const IReadOnlyCombatUnit* caster, Color color) const {
    // This kind is described from its original description, so caster and color play no part.
    if (Kind() == CombatHelper::postatk_effchance)
        return LangHelper::GetEffect(EffectDesc);
    std::vector<std::string> values = GetEffectDescriptionValues(caster);
    for (std::string& value : values)
        value = fmt::format("<color=#{}>{}</color>", color.ToHex().substr(0, 6), value);
    return FillDescription(Kind(), values);
}

// Refusing is the default, so kinds that merge must override this and return true.
bool BaseEffect::TryReapplyEffect(const CombatEffectDesc&) {
    return false;
}

std::vector<DamageRecord> BaseEffect::OnAddedOrReapplied(CombatEnv&, CombatUnit&) {
    return {};
}

// This hook and the three after it fail instead of doing nothing, so a kind that is asked for one
// without overriding it is noticed at once.
void BaseEffect::OnActivation(CombatEnv&, CombatUnit&) {
    Fail("OnActivation call is not implemented for {}", Kind());
}

void BaseEffect::OnDeactivation(CombatEnv&) {
    Fail("OnDeactivation call is not implemented for {}", Kind());
}

std::optional<BeforeAttackRecord> BaseEffect::BeforeAttack(const CombatUnit&, int) const {
    Fail("BeforeAttack call is not implemented for {}", Kind());
}

EffectRecord BaseEffect::AfterAttackTarget(CombatEnv&, CombatUnit&, CombatUnit&) const {
    Fail("AfterAttackTarget call is not implemented for {}", Kind());
}

int BaseEffect::ModifyUnitStat(const CombatUnit&, int value) const {
    return Multiplied(value);
}

int BaseEffect::ModifyUnitStatPercent(const CombatUnit&, EffectMechanic, int baseValue, int value) {
    return Utils::ValueOfPercent(baseValue, Multiplied(value));
}

// Returns the share of the damage, not what is left of it. The multiplier counts here but not in
// the three functions below: at 150, a value of 20 on 100 damage gives 30 here and 20 in
// OnHitIncreaseDamage.
int BaseEffect::OnHitDecreaseDamage(int value, int damage) const {
    return Utils::ValueOfPercent(damage, Multiplied(value));
}

int BaseEffect::OnHitIncreaseDamage(int value, int damage) const {
    return Utils::ValueOfPercent(damage, value);
}

int BaseEffect::OnDeathExtraLife(int value, int baseHealth) const {
    return Utils::ValueOfPercent(baseHealth, value);
}

int BaseEffect::OnMasteryExp(int baseExp, int value) const {
    return Utils::ValueOfPercent(baseExp, value);
}

// Rebuilds the index from nothing, so it must run again whenever the list of effects changes.
// Entries keep the order of the list and, within an effect, of its declarations.
void EffectsController::CalcUnitEffects(const EffectList& effects) {
    for (Entries& entries : _mechanics)
        entries.clear();
    for (const EffectPtr& effect : effects)
        for (const BaseEffect::Declaration& declaration : effect->EffectMechanics())
            _mechanics[static_cast<std::size_t>(declaration.Mechanic)].push_back(
                {effect, declaration.Mechanic, &effect->Cell(declaration)});
}

int EffectsController::GetMechanicValue(EffectMechanic mechanic) const {
    int sum = 0;
    for (const EffectMechanicValue& entry : EntriesOf(mechanic))
        sum = SaturatingAdd(sum, entry.Value());
    return sum;
}

// Leaves out effects whose bonus depends on the state of the fight; GetMechanicValue counts them
// too.
int EffectsController::GetUnconditionalMechanicValue(EffectMechanic mechanic) const {
    int sum = 0;
    for (const EffectMechanicValue& entry : EntriesOf(mechanic))
        if (!entry.Effect->IsFightConditional())
            sum = SaturatingAdd(sum, entry.Value());
    return sum;
}

// First means earliest in the list last given to CalcUnitEffects, not the strongest.
std::optional<EffectMechanicValue> EffectsController::GetFirstEffectMechanic(EffectMechanic mechanic) const {
    const Entries& entries = EntriesOf(mechanic);
    return entries.empty() ? std::nullopt : std::optional(entries.front());
}

EffectsController::Entries EffectsController::GetEffectMechanics(EffectMechanic mechanic,
                                                                 bool applyEffectsBeforeCombat) const {
    // A copy, so that filtering for this caller leaves the index intact.
    Entries entries = EntriesOf(mechanic);
    if (!applyEffectsBeforeCombat)
        std::erase_if(entries, [](const auto& entry) { return entry.Effect->IsEffectAppliedBeforeCombat; });
    return entries;
}

} // namespace vm

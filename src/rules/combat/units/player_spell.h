#pragma once

#include <optional>
#include <string>

namespace vm {

class Record;

/// A card in the run save. Older saves have no index.
struct PlayerSpellSave {
    std::string Kind;
    std::optional<int> Index;

    void Fields(Record& record);
};

/// One card of the run's deck. Its index, not its kind, follows it through the piles; a copy is the same card.
class PlayerSpell {
public:
    explicit PlayerSpell(std::string spell);
    PlayerSpell(std::string spell, int saveIndex);

    static PlayerSpell FromSave(const PlayerSpellSave& save);
    static void ResetGlobalIndexCount();

    std::string Spell;

    int SpellIndex() const { return _spellIndex; }
    PlayerSpellSave GetSave() const { return {Spell, _spellIndex}; }

    bool operator==(const PlayerSpell&) const = default;

private:
    int _spellIndex;
};

} // namespace vm

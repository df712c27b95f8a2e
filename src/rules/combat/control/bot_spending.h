#pragma once

#include <string>

namespace vm {

class BarracksEnv;
class CastleEnv;
class UserEnv;

/// How the greedy bot spends between two maps, as an eager player would: the simulator's campaigns and the scripts'
/// players that far both use it, so that a player who has won a map also holds what its rewards buy.
namespace bot_spending {

/// Builds and raises every building that is open and affordable, in the castle's order, and finishes each at once:
/// the bot waits out every timer between two maps.
void BuildCastle(UserEnv& user, CastleEnv& castle);

/// The castle, hero levels with the hero's cards, the class passives with hero tokens, the strongest item of each
/// slot, then one upgrade at a time of the worn items and deck cards until nothing more can be paid.
void SpendOnHero(UserEnv& user, BarracksEnv& barracks, CastleEnv& castle, const std::string& heroKind);

/// What a new player who does only what the tutorial's hand shows buys after winning a map: the camp and one upgrade of
/// the dagger after map 1; the chest of map 2, the library, one level of Strike and Ice Arrow in the deck after map 2;
/// the forge, the three daggers fused, the knight's next level and first passive after map 3; the forge's second
/// level, a dismantle and a forged rare (not worn) after map 4; the camp's second level and the mage, in the knight's
/// items, after map 5. Nothing after a later map.
void SpendAsTutorial(UserEnv& user, BarracksEnv& barracks, CastleEnv& castle, int wonMapId);

} // namespace bot_spending
} // namespace vm

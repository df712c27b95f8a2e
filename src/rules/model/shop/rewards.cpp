/*
 * Replaces each random entry of a reward list with items drawn from Conf, keeps the other entries
 * as they are, and credits the result as one list in the order of the input. The list of
 * exclusions starts with the cards that cannot be upgraded and grows with every draw, so it
 * carries over from one entry to the next.
 */
#include "rules/model/shop/rewards.h"

#include "base/log.h"
#include "rules/config/conf.h"
#include "rules/model/player_links.h"
#include "rules/model/user_env.h"

namespace vm {

std::vector<VOCost> NonUpgradableCards() {
    return Conf::GetNonUpgradableCombatPlayerSpells();
}

std::vector<VOCost> UnpackAndAddRewards(const std::vector<VOCost>& rewards, bool analyzeUser, bool onlyUnpacking) {
    const std::vector<VOCost> nonUpgradable = NonUpgradableCards();
    std::vector<VOCost> exclude = nonUpgradable;
    std::vector<VOCost> result;
    int iteration = -1;
    for (const VOCost& reward : rewards) {
        ++iteration;
        const std::string& kind = reward.Kind;
        std::vector<VOCost> drawn;
        if (kind.starts_with(VOCost::EquipRandom)) {
            // One unit at a time, so that no item repeats within the call while there is a choice.
            const int count = reward.Count();
            for (int i = 0; i < count; ++i)
                for (VOCost& item : Conf::GetRandomPrize(VORandCost(kind, 1, 1), exclude, {}, false)) {
                    // The copy goes into the exclusions before the item is moved out; the other
                    // order would store an emptied item.
                    exclude.push_back(item);
                    drawn.push_back(std::move(item));
                }
        } else if (kind.starts_with(VOCost::CardRandom) || kind.starts_with(VOCost::HeroCardRandom)) {
            const int count = reward.Count();
            const VORandCost packed(kind, count, count);
            // The fallback excludes only the cards that cannot be upgraded, so cards drawn earlier
            // in this call may come again.
            const auto onEmptyList = [&] {
                Log::Warning("onEmptyList, iteration: {}, {}", iteration, kind);
                return Conf::GetRandomPrize(packed, nonUpgradable, {}, analyzeUser);
            };
            drawn = Conf::GetRandomPrize(packed, exclude, onEmptyList, analyzeUser);
            AppendAll(exclude, drawn);
        } else {
            drawn.push_back(reward);
        }
        AppendAll(result, drawn);
    }
    if (!onlyUnpacking) {
        // A linked AddRewards takes the place of the player's state and does not add to it, so the
        // list is credited once.
        if (const auto& addRewards = PlayerLinks::Get().AddRewards)
            addRewards(result);
        else
            Require(PlayerLinks::Get().User, "The player's state").AddRewards(result);
    }
    return result;
}

} // namespace vm

#pragma once

#include "rules/config/conf.h"
#include "rules/model/events/dice_event_env.h"
#include "rules/model/events/season_pass_env.h"
#include "rules/model/rating/rating_competition_env.h"
#include "support/rules/player_fixture.h"

namespace vm::test {

/// The player's models with the live events beside them, over a clock that starts at 2027-03-10T09:00:00Z.
class EventsFixture : public PlayerFixture {
protected:
    EventsFixture() {
        for (JsonStorage* storage : EventStorages()) {
            storage->RegisterFileName();
            storage->ResetContent();
        }
    }

    std::vector<JsonStorage*> EventStorages() { return {&passes, &dice, &detailed, &rating}; }

    /// Saves, loads into the same models and saves again; both files of each model must match.
    void ExpectStableRoundTrip() {
        for (JsonStorage* storage : EventStorages()) {
            const Bytes first = storage->SaveBytes();
            storage->LoadBytes(first);
            EXPECT_EQ(AsText(storage->SaveBytes()), AsText(first)) << storage->fileName();
        }
    }

    bool HasFact(std::string_view name) const {
        return std::ranges::any_of(facts, [&](const auto& fact) { return fact.first == name; });
    }
    int FactCount(std::string_view name) const {
        return static_cast<int>(std::ranges::count_if(facts, [&](const auto& fact) { return fact.first == name; }));
    }
    /// The parameters of the last fact of that name.
    FactArgs LastFact(std::string_view name) const {
        for (auto it = facts.rbegin(); it != facts.rend(); ++it)
            if (it->first == name)
                return it->second;
        return {};
    }

    static VOSeasonPassItem Level(std::string kind, int level, VOCost free, std::optional<VOCost> paid = {},
                                  bool chest = false) {
        VOSeasonPassItem row;
        row.Kind = std::move(kind);
        row.Level = level;
        row.FreePass = {std::move(free)};
        row.PaidPass = std::move(paid);
        row.IsChest = chest;
        return row;
    }

    SeasonPassEnv passes;
    DiceEventEnv dice{passes};
    DetailedRatingUserEnv detailed;
    RatingCompetitionEnv rating{detailed, publicInfo};
};

} // namespace vm::test

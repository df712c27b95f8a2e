/*
 * Pays out lists of rewards and answers lookups about skins, profile items and names. The kind
 * string of a reward decides where it goes: to the barracks as a skin or a pack of skins, or to
 * the user state as a profile item or a plain cost. The lookups read the tables, the player's
 * public info or the save's filesystem and change nothing. Where a getter has several overloads,
 * the shorter one fetches the player's own value and hands it to the one that supplies the
 * default.
 */
#include "kit/lang.h"
#include "kit/storage/filesystem.h"
#include "rules/config/conf.h"
#include "rules/game_rules.h"
#include "rules/game_rules_state.h"
#include "rules/model/barracks_env.h"
#include "rules/model/public_user_info_env.h"
#include "rules/model/user_env.h"

namespace vm {
namespace {

void AddSkinOnce(BarracksEnv& barracks, const std::string& skin) {
    // A repeated skin is answered with nothing: the rest of the rewards must still be paid.
    if (!barracks.HasSkin(skin))
        barracks.AddSkin(skin);
}

} // namespace

// The order of the tests matters: a kind that fits both skin prefixes is opened as a pack, and a
// kind that no test claims goes to the user state as an ordinary cost.
void GameRules::AddRewards(std::vector<VOCost> rewards) {
    vm::UserEnv& user = UserEnv();
    vm::BarracksEnv& barracks = BarracksEnv();
    for (const VOCost& reward : rewards) {
        if (reward.Kind.starts_with(VOCost::HeroSkinPackPrefix)) {
            for (const VOHeroSkin* row : Conf::GetSkinsPack(reward.Kind))
                AddSkinOnce(barracks, row->Skin);
        } else if (reward.Kind.starts_with(VOCost::HeroSkinPrefix)) {
            AddSkinOnce(barracks, reward.Kind);
        } else if (vm::UserEnv::IsProfileItem(reward.Kind)) {
            user.ReceiveProfileItem(reward.Kind);
        } else {
            user.AddRewards(reward);
        }
    }
}

// Walks the exchange rows in table order and returns the first offer. A skin found in a pack comes
// back with the pack's kind beside it; a skin sold alone leaves that second part empty.
std::optional<SkinOffer> GameRules::HasSkinInEvShopExchange(std::string_view skinKind) {
    for (const VODiceShopExchangeItem& row : Conf::DiceShopExchangeItems) {
        if (!row.Reward)
            continue;
        const std::string& kind = row.Reward->Kind;
        if (kind.starts_with(VOCost::HeroSkinPackPrefix)) {
            for (const VOHeroSkin* skin : Conf::GetSkinsPack(kind))
                if (skin->Skin == skinKind)
                    return SkinOffer{skin->Skin, kind};
        } else if (kind == skinKind) {
            return SkinOffer{kind, {}};
        }
    }
    return std::nullopt;
}

bool GameRules::HasSkinInSeasonPass(const std::vector<VOSeasonPassItem>& items, std::string_view skin) {
    std::vector<std::string> kinds;
    for (const VOSeasonPassItem& item : items) {
        for (const VOCost& reward : item.FreePass)
            kinds.push_back(reward.Kind);
        // Either paid pass may hold no reward, so it is tested before its kind is read.
        for (const auto* reward : {&item.PaidPass, &item.PaidPass2})
            if (*reward)
                kinds.push_back((*reward)->Kind);
    }
    for (const std::string& kind : kinds) {
        if (kind == skin)
            return true;
        if (kind.starts_with(VOCost::HeroSkinPackPrefix))
            for (const VOHeroSkin& row : Conf::HeroSkinsList)
                if (row.Pack == kind && row.Skin == skin)
                    return true;
    }
    return false;
}

std::string GameRules::GetProfileItemOrDefault(std::string_view prefix) {
    return GetProfileItemOrDefault(prefix, PublicUserInfoEnv().SelectedProfileItems());
}

// The first item in list order with the prefix wins; without one, the empty value passed on below
// turns into the default.
std::string GameRules::GetProfileItemOrDefault(std::string_view prefix, const std::vector<ProfileItemData>& items) {
    for (const ProfileItemData& item : items)
        if (item.Kind.starts_with(prefix))
            return item.Kind;
    return GetProfileItemOrDefault(prefix, std::string_view{});
}

std::string GameRules::GetProfileItemOrDefault(std::string_view prefix, std::string_view value) {
    if (!value.empty())
        return std::string(value);
    return fmt::format("{}default", prefix);
}

std::string GameRules::Nickname() {
    const SaveManager& saves = Saves();
    return saves.Filesystem ? saves.Filesystem->Nickname() : std::string();
}

std::string GameRules::GetNicknameOrDefault() {
    return GetNicknameOrDefault(Nickname());
}

std::string GameRules::GetNicknameOrDefault(std::string_view nickname) {
    return nickname.empty() ? std::string(vm::UserEnv::DefaultNickname) : std::string(nickname);
}

std::string GameRules::ShownNickname(std::string_view nickname) {
    // The name nobody chose reads in the player's language; a chosen one as written.
    const std::string name = GetNicknameOrDefault(nickname);
    // The comparison is by text, so a player who typed exactly the default name is shown the
    // translated one too.
    return name == vm::UserEnv::DefaultNickname ? Lang::GetString("lb_default_nickname") : name;
}

std::string GameRules::GetStatusIconPath(std::string_view value) {
    return fmt::format("UI/Combat/status/status_atlas.spriteatlas[{}]", value);
}

} // namespace vm

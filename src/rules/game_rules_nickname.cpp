/*
 * Checks a proposed nickname, sends it off to be set and applies the change to the local player.
 * CanChangeNickname gathers the current name and price and lets FindError pick the first problem.
 * ChangeNicknameAsync repeats that check, waits for the reply, and only on success charges,
 * renames and saves; either reply is then sent as a fact.
 */
#include "base/text.h"
#include "kit/storage/filesystem.h"
#include "rules/config/conf.h"
#include "rules/game_rules.h"
#include "rules/game_rules_state.h"
#include "rules/model/rating/rating_competition_env.h"
#include "rules/model/rating/rating_room.h"
#include "rules/model/user_env.h"

namespace vm {
namespace {

bool HasDoubleSpace(std::string_view text) {
    return text.find("  ") != std::string_view::npos;
}

bool IsBlank(std::string_view text) {
    const std::u32string characters = DecodeUtf8(text);
    // all_of is true for an empty range, so an empty name counts as blank too.
    return std::all_of(characters.begin(), characters.end(), IsWhiteSpace);
}

std::optional<ChangeNicknameErrorType> FindError(std::string_view name, const NicknameCheck& check,
                                                 const std::function<bool(char32_t)>& hasGlyph) {
    if (IsBlank(name))
        return ChangeNicknameErrorType::InvalidEmpty;
    const auto [minLength, maxLength] = Conf::RatingCompetitionReferences.NicknameLength;
    // Length is counted in UTF-16 units, not bytes: a character up to U+FFFF takes one and a
    // character beyond it takes two.
    const auto length = static_cast<int>(Utf16Length(name));
    if (length < minLength)
        return ChangeNicknameErrorType::InvalidSmall;
    if (length > maxLength)
        return ChangeNicknameErrorType::InvalidBig;
    if (HasDoubleSpace(name))
        return ChangeNicknameErrorType::InvalidWhiteSpaceDouble;
    const std::u32string characters = DecodeUtf8(name);
    if (!std::all_of(characters.begin(), characters.end(), GameRules::IsValidNicknameChar))
        return ChangeNicknameErrorType::InvalidChar;
    // An empty function skips the font test. Otherwise the loop goes through the whole name
    // instead of stopping at the first gap, so the fact can list all missing characters.
    if (hasGlyph) {
        std::vector<std::string> missing;
        for (char32_t character : characters)
            if (!hasGlyph(character))
                missing.push_back(EncodeUtf8(std::u32string(1, character)));
        if (!missing.empty()) {
            GameRules::SendFactToStat("GameEnv", "CanChangeNickname_Fail_FontNoCharacters",
                                      {{"newNickname", std::string(name)}, {"missingCharacters", Join(missing, ",")}});
            return ChangeNicknameErrorType::InvalidChar;
        }
    }
    const std::string lower = ToLower(name);
    // Both sides are lowered, so changing only the case of the present name counts as a duplicate.
    if (lower == ToLower(check.currentNickname))
        return ChangeNicknameErrorType::Duplicate;
    if (lower == ToLower(UserEnv::DefaultNickname))
        return ChangeNicknameErrorType::Default;
    // Cost comes last, so a name that is wrong in itself is reported as such even when the player
    // cannot pay. No price means nothing to afford.
    if (check.price && !GameRules::UserEnv().CheckCost(*check.price))
        return ChangeNicknameErrorType::NotEnoughResources;
    return std::nullopt;
}

} // namespace

bool GameRules::IsValidNicknameChar(char32_t character) {
    return IsLetter(character) || IsAnyDigit(character) || IsWhiteSpace(character);
}

NicknameCheck GameRules::CanChangeNickname(std::string_view newNickname,
                                           const std::function<bool(char32_t)>& hasGlyph) {
    NicknameCheck check;
    check.currentNickname = Nickname();
    check.price = Conf::RatingCompetitionReferences.GetNicknamePriceOrNull(UserEnv().NicknameCounter());
    // FindError reads the current name and the price from check, so both must be set before this
    // call.
    check.error = FindError(newNickname, check, hasGlyph);
    return check;
}

Task<ChangeNicknameResponse> GameRules::SendChangeNickname(std::string nickname) {
    CompletionSource<ChangeNicknameResponse> reply;
    IFilesystem& filesystem = Require(Saves().Filesystem, "The save's file system");
    // The callback keeps its own copy of the source, so it can complete the task after this
    // function has returned.
    filesystem.TrySetNickname(std::move(nickname), [reply](bool success, std::optional<std::string> error) {
        // Only an answer of the server says that the name is taken.
        reply.SetResult(ChangeNicknameResponse{.Busy = !success && !error, .ServerError = std::move(error)});
    });
    return reply.GetTask();
}

Task<ChangeNicknameResponse> GameRules::ChangeNicknameAsync(std::string newNickname) {
    const NicknameCheck check = CanChangeNickname(newNickname);
    if (!check.CanChange())
        Fail("ChangeNicknameAsync: can't, errorType: '{}'", *check.error);
    // The name is passed as a copy because it is needed again after the wait; the price charged
    // below is the one found before it.
    const ChangeNicknameResponse response = co_await SendChangeNickname(newNickname);
    vm::UserEnv& user = UserEnv();
    if (response.IsOk()) {
        if (check.price)
            user.ChangeCost(*check.price, true);
        user.ChangeNicknameCounter(check.currentNickname, newNickname, true);
        if (vm::RatingCompetitionEnv* rating = rules_detail::Session().Rating.get())
            if (RatingUserTuple* row = rating->GetRoomMyRow())
                row->Nickname = newNickname;
        Saves().Save(SaveProgress::Secondary);
    }
    // The counter is read after ChangeNicknameCounter has run, so on success newCnt is the updated
    // value.
    FactArgs args{
        {"old", check.currentNickname}, {"new", newNickname}, {"newCnt", std::to_string(user.NicknameCounter())}};
    if (!response.IsOk()) {
        args.emplace_back("serverError", response.ServerError.value_or(""));
        args.emplace_back("clientError", response.ClientError.value_or(""));
    }
    SendFactToStat("RatingCompetitionEnv", response.IsOk() ? "ChangeNicknameOk" : "ChangeNicknameFail", args);
    co_return response;
}

} // namespace vm

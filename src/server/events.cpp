/*
 * Keeps the events waiting for players and hands them out until the client reports them finished.
 * A player's own event is a row that finishing deletes, while a global one has no player and
 * stays, with a row in finished_global_events for each player done with it. Redeeming a code posts
 * a deep link event, which is finished like a player's own.
 */
#include "base/text.h"
#include "server/endpoints.h"

namespace vm::server {
namespace {

kit::UserEvent MakeEvent(std::int64_t id, EventKind kind, const std::string& name, const std::string& argument) {
    return {std::to_string(id), name, argument, kind == EventKind::Global, kind == EventKind::DeepLink};
}

/// Acknowledging an unknown event is no error: the reply to an earlier attempt may have been lost.
kit::EmptyResponse RemoveEvent(const Context& context, const std::string& id, EventKind kind) {
    // The player must match, so nobody removes another's event, and a global one, whose player is
    // NULL, never matches. The kind must match too, so each request finishes only its own sort.
    context.db.Run("DELETE FROM events WHERE id = ? AND player = ? AND kind = ?",
                   {TryParseInt64(id), context.session.player, static_cast<int>(kind)});
    return {};
}

} // namespace

kit::UserEvent PostEvent(Database& db, const std::optional<std::string>& player, EventKind kind,
                         const std::string& name, const std::string& argument) {
    // AUTOINCREMENT never reuses an id, even after deletions, which lets lastEventSent mark how
    // far a session has come.
    const auto row = db.First("INSERT INTO events (player, kind, name, argument) VALUES (?, ?, ?, ?) RETURNING id",
                              {player, static_cast<int>(kind), name, argument});
    return MakeEvent(row.value().front().Int(), kind, name, argument);
}

std::vector<kit::UserEvent> DeliverEvents(Context& context, bool simpleOnly) {
    std::vector<kit::UserEvent> events;
    for (const Row& row :
         context.db.Run("SELECT id, kind, name, argument FROM events WHERE player = ?1 OR (player ISNULL "
                        "AND id NOT IN (SELECT event FROM finished_global_events WHERE player = ?1)) "
                        "ORDER BY id",
                        {context.session.player})) {
        // The enum is stored as its number, so reordering EventKind would change the meaning of
        // rows already stored.
        const auto kind = static_cast<EventKind>(row[1].Int());
        // Ids come in rising order, so the last simple one stays as the mark. With 4 simple, 6
        // global and 9 simple, simpleOnly returns 4 and 9 and the mark becomes 9, after which
        // HasNewEvents looks for ids above 9.
        if (kind == EventKind::Simple)
            context.session.lastEventSent = row[0].Int();
        if (kind == EventKind::Simple || !simpleOnly)
            events.push_back(MakeEvent(row[0].Int(), kind, row[2].Text(), row[3].Text()));
    }
    return events;
}

bool HasNewEvents(const Context& context) {
    return context.db
        .First("SELECT 1 FROM events WHERE player = ? AND kind = ? AND id > ?",
               {context.session.player, static_cast<int>(EventKind::Simple), context.session.lastEventSent})
        .has_value();
}

kit::GetUserEventsResponse GetUserEvents(Context& context, const kit::GetUserEventsRequest&) {
    return {.UserEvents = DeliverEvents(context, true)};
}

kit::EmptyResponse FinishEvent(Context& context, const kit::SetEventStatusRequest& request) {
    return RemoveEvent(context, request.EventId, EventKind::Simple);
}

kit::EmptyResponse FinishGlobalEvent(Context& context, const kit::ProcessGlobalEventRequest& request) {
    // Selecting from events records only an id that exists and is global; an unknown one inserts
    // nothing, and a repeat is ignored.
    context.db.Run(
        "INSERT OR IGNORE INTO finished_global_events SELECT ?, id FROM events WHERE id = ? AND player ISNULL",
        {context.session.player, TryParseInt64(request.EventId)});
    return {};
}

kit::ProcessDeepLinkResponse RedeemCode(Context& context, const kit::ProcessDeepLinkRequest& request) {
    const std::string code = Trim(request.DeepLinkId, " /");
    const auto gift = context.db.First("SELECT argument FROM promo_codes WHERE code = ?", {code});
    if (!gift)
        throw Refusal("There is no such code", 404);
    // An ignored insert returns no row, which is how a second use shows. Both tables compare codes
    // without regard to ASCII case, so changing the case does not make a code new. If posting the
    // event throws, the request's transaction takes this row back too.
    if (!context.db.First("INSERT OR IGNORE INTO redemptions VALUES (?, ?) RETURNING 1",
                          {context.session.player, code}))
        throw Refusal("The code has already been used");
    return {.DeepLinkEvent =
                PostEvent(context.db, context.session.player, EventKind::DeepLink, "promo_code", gift->front().Text())};
}

kit::EmptyResponse FinishDeepLinkEvent(Context& context, const kit::SetDeepLinkEventStatusRequest& request) {
    // Here DeepLinkId is the event's id as MakeEvent wrote it, not the code that RedeemCode takes.
    // The redemption stays, so the code remains used.
    return RemoveEvent(context, request.DeepLinkId, EventKind::DeepLink);
}

} // namespace vm::server

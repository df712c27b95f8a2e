/*
 * Turns events, errors and ad revenue into records for the metrics, attribution and crash
 * services. SendEvent and ReportError tell their listeners at once, then hand the record to
 * SendWhenStarted, which leaves it to run when the shared Analytics object can take it. Analytics
 * shapes the fields and passes them to the sink, which JsonLinesSink implements as a file.
 * StartAttribution has to come before attribution events, as it loads their tokens, and
 * StartCrashAnalytics before the crash service gets any ad impressions.
 */
#include "kit/analytics/analytics.h"

#include "base/log.h"
#include "base/paths.h"
#include "kit/kit_state.h"
#include "kit/social.h"

#include <fstream>

namespace vm::kit {
namespace {

// The first three are the service names written into the records; the last is the "source" field
// of the revenue records.
constexpr std::string_view Metrics = "metrics";
constexpr std::string_view Attribution = "attribution";
constexpr std::string_view Crash = "crash";
constexpr std::string_view MediationName = "mediation";

/// The simulator never starts the kit, and must not collect its events for ever.
constexpr std::size_t MaxHeldBack = 1000;

// With 1000 callbacks already waiting, a further one is dropped without a message. The Analytics
// object is looked up when the callback runs, because it may not exist yet when the callback is
// queued.
void SendWhenStarted(std::function<void(Analytics&)> send) {
    if (KitState::Get().onInitialized.size() < MaxHeldBack)
        Quorvane::WhenInitialized([send = std::move(send)] { send(*KitState::Get().analytics); });
}

// Flattens the values to text: a null becomes an empty string and the number 5 becomes "5".
// Strings are copied directly, since ToText would write them as JSON.
EventPairs ToTuple(const Json::Members& parameters) {
    EventPairs pairs;
    for (const auto& [key, value] : parameters) {
        if (value.IsString())
            pairs.emplace_back(key, value.AsString());
        else
            pairs.emplace_back(key, value.IsNull() ? "" : value.IsBool() ? BoolText(value.AsBool()) : value.ToText());
    }
    return pairs;
}

// Keeps the order of the pairs and refuses a repeated key, so each name in the resulting JSON
// object occurs once. The values stay strings.
Json::Members ToMembers(const EventPairs& pairs) {
    Json::Members members;
    for (const auto& [key, value] : pairs) {
        if (FindWhere(members, [&](const auto& member) { return member.first == key; }))
            Fail("The event parameter \"{}\" is repeated", key);
        members.emplace_back(key, value);
    }
    return members;
}

// Logs the error, tells the listeners, then queues the record. The report is moved into the
// callback last, because the steps before still read it.
void Report(ErrorReport report) {
    const std::string prefix = report.group.empty() ? "" : "[" + report.group + "] ";
    // Avoids printing the exception twice. "Load failed" with "timeout" is logged as "Load failed
    // timeout", while "Load failed: timeout" stays as it is. An empty exception also adds nothing,
    // as every string ends with the empty one.
    const std::string suffix = report.condition.ends_with(report.exception) ? "" : " " + report.exception;
    Log::Error("{}{}{}", prefix, report.condition, suffix);
    Quorvane::ErrorReported().RaiseGuarded(report);
    SendWhenStarted([report = std::move(report)](Analytics& analytics) { analytics.ReportError(report); });
}

// Before the kit exists everything is logged, and the settings are not touched. After that
// enableDebug decides.
bool IsVerbose() {
    return !KitState::Get().exists || QuorvaneSettings::Instance().enableDebug;
}

} // namespace

void JsonLinesSink::Write(std::string_view service, std::string_view kind, Json::Members fields) {
    // Analytics are not worth an error of their own, which would only be reported back here.
    std::error_code ignored;
    // The size is checked before the append, so a file one byte short of the limit still takes a
    // whole record and is moved by the next write. If the file does not exist yet, the size query
    // fails and the rename is skipped.
    if (const auto size = std::filesystem::file_size(_file, ignored); !ignored && size >= _maxBytes)
        std::filesystem::rename(_file, _file.string() + ".1", ignored);
    // Put at the front so that each line begins with the time, service and kind.
    fields.insert(fields.begin(), {{"time", Clock::Now()}, {"service", service}, {"kind", kind}});
    // The temporary stream closes at the end of the statement, so the record has left its buffer
    // before the call returns. If the file cannot be opened, the record is lost silently.
    std::ofstream(_file, std::ios::app) << Json(std::move(fields)).ToText() << '\n';
}

// Writes the activation record straight away, ahead of anything else this object sends. A build
// number that does not parse as an integer is recorded as 0.
Analytics::Analytics(std::shared_ptr<IAnalyticsSink> sink, const QuorvaneSettings& settings) : _sink(std::move(sink)) {
    _sink->Write(Metrics, "activate",
                 {{"profile_id", Quorvane::SProfileId()},
                  {"build", TryParseInt(settings.buildNumber).value_or(0)},
                  {"session_timeout", settings.metricsSessionTimeout},
                  {"is_update", !Quorvane::IsNewProfile()},
                  {"push", settings.useMetricsPush}});
}

// The first profile leaves USER_ID out when there is no social id. A later change to no id sends
// an empty string instead, which replaces the value sent before.
void Analytics::StartMetrics() {
    Json::Members profile = {{"PLATFORM", Quorvane::Platform()}, {"DEVICE_ID", Quorvane::DeviceId()}};
    if (const auto socialId = SocialManager::SocialId())
        profile.emplace_back("USER_ID", *socialId);
    SetProfileData(std::move(profile));
    SocialManager::SocialChanged().Add(
        this, [this] { SetProfileData({{"USER_ID", SocialManager::SocialId().value_or("")}}); });
}

void Analytics::StartAttribution() {
    const QuorvaneSettings& settings = QuorvaneSettings::Instance();
    const Path table = Paths::Content() / "kit" / ("AttributionEvents" + Quorvane::Platform() + ".json");
    // A missing table reads as an empty object, and the app token must then come from the
    // settings.
    _attributionEvents = Json::Parse(ReadFileText(table).value_or("{}"));
    if (!_attributionEvents["token"].IsString() && settings.attributionAppTokenGoogle.empty())
        return Log::Error("The attribution app token is empty");
    // The app token shares the table with the event tokens. Removing it leaves only event keys for
    // SendEventToAttribution to look up.
    std::erase_if(_attributionEvents.AsObject(), [](const auto& entry) { return entry.first == "token"; });
    _sink->Write(Attribution, "start",
                 {{"sandbox", settings.attributionEnvironment == AttributionEnvironment::Sandbox},
                  {"external_device_id", Quorvane::SProfileId()},
                  {"session_id", std::to_string(Quorvane::SessionId())}});
}

// The flag is set only after the start record is written, and TrackAdRevenue relies on it. An
// unavailable service is reported as an ordinary error and the rest of the analytics carries on.
void Analytics::StartCrashAnalytics() {
    if (const std::string status = _sink->CrashServiceStatus(); status != "available")
        return Quorvane::ReportError("[QV]", "Could not resolve the crash service's dependencies: " + status);
    _sink->Write(Crash, "start", {{"user_id", Quorvane::SProfileId()}, {"session_timeout", 30 * 60}});
    _crashAnalyticsInitialized = true;
}

void Analytics::PauseSession() {
    _sink->Write(Metrics, "pause", {});
}

void Analytics::ResumeSession() {
    _sink->Write(Metrics, "resume", {});
}

// The sink receives the parameters with their JSON types; the text form is only for the debug log.
void Analytics::ReportEvent(const std::string& eventKey, const Json::Members& parameters) {
    _sink->Write(Metrics, "event", {{"name", eventKey}, {"parameters", parameters}});
    Quorvane::LogEventIfDebug(Metrics, eventKey, ToTuple(parameters));
}

// An event without a token in the table is logged as an error and not sent. The play time and
// level are read here, so an event held back until the start carries their values at sending. With
// a callback returning 12, max_level is "12"; without a callback the field is absent.
void Analytics::SendEventToAttribution(const std::string& eventKey, const Json::Members& parameters) {
    const Json* token = _attributionEvents.Find(eventKey);
    if (!token)
        return Log::Error("There is no attribution token for the event '{}'", eventKey);
    Json::Members sent = {{"in_game_time", std::to_string(Quorvane::InGameTime())}};
    if (const auto& currentLevel = KitState::Get().currentLevel)
        sent.emplace_back("max_level", std::to_string(currentLevel()));
    const EventPairs pairs = ToTuple(parameters);
    AppendAll(sent, pairs);
    _sink->Write(Attribution, "event", {{"token", *token}, {"parameters", std::move(sent)}});
    Quorvane::LogEventIfDebug(Attribution, eventKey, pairs);
}

void Analytics::SetProfileData(Json::Members attributes) {
    _sink->Write(Metrics, "profile", {{"attributes", std::move(attributes)}});
}

void Analytics::ReportError(const ErrorReport& report) {
    _sink->Write(Metrics, "error",
                 {{"group", report.group}, {"condition", report.condition}, {"exception", report.exception}});
}

// The same fields go to each service, with the currency always given as USD. The crash service is
// included only once it has started.
void Analytics::TrackAdRevenue(const AdImressionData& impression) {
    Log::Info("Track AdRevenue");
    const Json::Members revenue = {{"source", MediationName},   {"revenue", impression.revenue},
                                   {"currency", "USD"},         {"network", impression.adNetwork},
                                   {"unit", impression.adUnit}, {"placement", impression.placement}};
    _sink->Write(Attribution, "ad_revenue", revenue);
    _sink->Write(Metrics, "ad_revenue", revenue);
    if (_crashAnalyticsInitialized)
        _sink->Write(Crash, "ad_impression", revenue);
}

void Quorvane::SendEvent(std::string_view eventKey, const EventPairs& pairs) {
    SendEvent(eventKey, ToMembers(pairs), false);
}

void Quorvane::SendEventWithMMP(std::string_view eventKey, const EventPairs& pairs) {
    SendEvent(eventKey, ToMembers(pairs), true);
}

// The other senders in this group end up here. Listeners hear of the event at once, even if its
// record has to wait or is dropped at the limit. The key is copied because the view may not
// outlive the call.
void Quorvane::SendEvent(std::string_view eventKey, const Json::Members& parameters, bool mmp) {
    const std::string key(eventKey);
    EventSent().RaiseGuarded(key, parameters);
    SendWhenStarted([key, parameters, mmp](Analytics& analytics) {
        analytics.ReportEvent(key, parameters);
        if (mmp)
            analytics.SendEventToAttribution(key, parameters);
    });
}

void Quorvane::SendEvent(QuorvaneEvents::Event event, const EventPairs& pairs) {
    SendEvent(QuorvaneEvents::ToString(event), pairs);
}

void Quorvane::GameStarted() {
    SendEvent(QuorvaneEvents::GAME_STARTED);
}

// The level travels as text, so 7 is recorded as "7". With mmp set, the event also needs an
// attribution token.
void Quorvane::SendLevelUp(int level, bool mmp) {
    SendEvent(QuorvaneEvents::LEVEL_ACHIEVED, {{"level", std::to_string(level)}}, mmp);
}

// The types are checked before anything is sent, so one unsuitable value, such as a null, a
// fraction or an array, rejects the whole set. Unlike events, attributes are not held back:
// without an Analytics object they are dropped.
void Quorvane::SetProfileData(const Json::Members& attributes) {
    for (const auto& [name, value] : attributes)
        if (value.GetType() != Json::Type::Int32 && !value.IsString() && !value.IsBool())
            Fail("Unknown profile data type");
    if (auto& analytics = KitState::Get().analytics)
        analytics->SetProfileData(attributes);
}

// Setting an empty function removes max_level from later attribution events.
void Quorvane::SetCurrentLevelCallback(std::function<int()> callback) {
    KitState::Get().currentLevel = std::move(callback);
}

void Quorvane::TrackAdRevenue(const AdImressionData& impression) {
    SendWhenStarted([impression](Analytics& analytics) { analytics.TrackAdRevenue(impression); });
}

// The static is created on first use, so other static objects can subscribe during their own
// start-up.
Event<const std::string&, const Json::Members&>& Quorvane::EventSent() {
    static Event<const std::string&, const Json::Members&> event;
    return event;
}

void Quorvane::ReportError(std::string_view group, std::string_view condition) {
    Report({std::string(group), std::string(condition)});
}

void Quorvane::ReportError(std::string_view group, std::string_view condition, const std::exception& exception) {
    Report({std::string(group), std::string(condition), exception.what()});
}

void Quorvane::ReportError(const std::exception& exception, std::string_view condition) {
    ReportError("", condition, exception);
}

// Reports a failed condition without stopping the caller, and returns it so that the caller can
// branch on the result.
bool Quorvane::Assert(bool condition, std::string_view group, std::string_view message) {
    if (!condition)
        ReportError(group, message);
    return condition;
}

Event<const ErrorReport&>& Quorvane::ErrorReported() {
    static Event<const ErrorReport&> event;
    return event;
}

void Quorvane::Log(std::string_view message) {
    if (IsVerbose())
        vm::Log::Info("{}", message);
}

void Quorvane::LogError(std::string_view message) {
    if (IsVerbose())
        vm::Log::Error("{}", message);
}

// Depends on the admin flag alone, not on enableDebug.
void Quorvane::AdminLog(std::string_view message) {
    if (IsAdmin())
        vm::Log::Info("{}", message);
}

// One pair of "level" and "7" ends the line with "Parameters: level: 7". Without pairs the line
// stops after the event's name.
void Quorvane::LogEventIfDebug(std::string_view serviceName, std::string_view eventKey, const EventPairs& pairs) {
    if (!QuorvaneSettings::Instance().enableDebug)
        return;
    std::vector<std::string> parameters;
    for (const auto& [key, value] : pairs)
        parameters.push_back(key + ": " + value);
    vm::Log::Info("[{}] Event: '{}'. {}{}", serviceName, eventKey,
                  pairs.empty() ? "" : "Parameters: ", Join(parameters, ", "));
}

} // namespace vm::kit

#pragma once

#include "base/files.h"
#include "kit/quorvane.h"
#include "kit/settings.h"

namespace vm::kit {

/// Where the records for the metrics, attribution and crash services go.
class IAnalyticsSink {
public:
    virtual ~IAnalyticsSink() = default;

    virtual void Write(std::string_view service, std::string_view kind, Json::Members fields) = 0;
    /// "available", or why the crash service cannot run.
    virtual std::string CrashServiceStatus() const { return "available"; }
};

/// Appends each record to a file as one line of JSON. A full file becomes "<name>.1", replacing the one before.
class JsonLinesSink : public IAnalyticsSink {
public:
    explicit JsonLinesSink(Path file, std::uintmax_t maxBytes = 1 << 20)
        : _file(std::move(file)), _maxBytes(maxBytes) {}

    void Write(std::string_view service, std::string_view kind, Json::Members fields) override;

private:
    Path _file;
    std::uintmax_t _maxBytes;
};

/// Shapes the kit's events, reports and revenue for the three services.
class Analytics : public Object {
public:
    /// Activates the metrics service.
    Analytics(std::shared_ptr<IAnalyticsSink> sink, const QuorvaneSettings& settings);

    void StartMetrics();
    void StartAttribution();
    void StartCrashAnalytics();
    void PauseSession();
    void ResumeSession();

    void ReportEvent(const std::string& eventKey, const Json::Members& parameters);
    void SendEventToAttribution(const std::string& eventKey, const Json::Members& parameters);
    void SetProfileData(Json::Members attributes);
    void ReportError(const ErrorReport& report);
    void TrackAdRevenue(const AdImressionData& impression);

private:
    std::shared_ptr<IAnalyticsSink> _sink;
    /// Event keys to the attribution service's tokens.
    Json _attributionEvents;
    bool _crashAnalyticsInitialized = false;
};

} // namespace vm::kit

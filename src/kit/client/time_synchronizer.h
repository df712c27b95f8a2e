#pragma once

#include "base/date_time.h"
#include "base/object.h"

#include <cstdint>

namespace vm::kit {

struct CompletedRequest;
struct GetTimeResponse;

/// Keeps the server's clock: the time last heard from it plus the machine's uptime since then, so that changing the
/// machine's date changes nothing. While active it also asks for the time at an interval of scaled time.
class ServerTimeSynchronizer : public Object {
public:
    ServerTimeSynchronizer();

    DateTime CurrentTime() const;
    void SetDateTime(DateTime serverTime);
    void SyncTime(const GetTimeResponse& reply);
    void Activate() { _isActive = true; }
    void Deactivate() { _isActive = false; }
    /// Also restarts the wait for the next poll.
    void SetInterval(double seconds);
    /// Takes the time of every reply that carries one.
    void OnRequestCompleted(const CompletedRequest& request);

private:
    void Update();

    bool _isActive = false;
    double _interval = 0;
    double _timeToSync = 0;
    std::int64_t _syncTimeSinceStartup = 0;
    DateTime _serverTime;
    /// A poll that has not been answered yet is retried on its own; another would only pile up behind it.
    bool _pollPending = false;
};

} // namespace vm::kit

/*
 * Works out the server's present time without asking for it at each reading: a time that arrives
 * is stored with the device's uptime at that moment, and the uptime passed since then is added
 * when the clock is read. Times arrive from finished requests that carry one and from the polls
 * that Update sends while active, and both ways end in SetDateTime.
 */
#include "kit/client/time_synchronizer.h"

#include "base/frame_loop.h"
#include "kit/client/records.h"
#include "kit/client/server.h"
#include "kit/quorvane.h"

namespace vm::kit {

ServerTimeSynchronizer::ServerTimeSynchronizer() {
    FrameLoop::Update().Add(this, [this] { Update(); });
    Quorvane::RequestCompleted().Add(this, [this](const CompletedRequest& request) { OnRequestCompleted(request); });
}

DateTime ServerTimeSynchronizer::CurrentTime() const {
    // A time of 12:00:00 stored at uptime 100 reads as 12:00:30 at uptime 130.
    return _serverTime.AddSeconds(static_cast<double>(Quorvane::DeviceUptime() - _syncTimeSinceStartup));
}

void ServerTimeSynchronizer::SetDateTime(DateTime serverTime) {
    _syncTimeSinceStartup = Quorvane::DeviceUptime();
    _serverTime = serverTime;
    Quorvane::LogEventIfDebug(
        "b", "mtime_sync", {{"datetime", serverTime.ToIso()}, {"sinceStart", std::to_string(_syncTimeSinceStartup)}});
}

void ServerTimeSynchronizer::SyncTime(const GetTimeResponse& reply) {
    SetDateTime(reply.time);
}

void ServerTimeSynchronizer::SetInterval(double seconds) {
    _interval = _timeToSync = seconds;
}

void ServerTimeSynchronizer::OnRequestCompleted(const CompletedRequest& request) {
    if (request.baseResponse && request.baseResponse->Time)
        SetDateTime(*request.baseResponse->Time);
}

void ServerTimeSynchronizer::Update() {
    if (!_isActive)
        return;
    _timeToSync -= FrameLoop::DeltaTime();
    if (_timeToSync > 0)
        return;
    // Rewound before the checks below, so a poll skipped there waits a whole interval.
    _timeToSync = _interval;
    if (!Server::Exists() || _pollPending)
        return;
    _pollPending = true;
    // The answer may come after this object is gone, so both callbacks test the reference first.
    const Ref<ServerTimeSynchronizer> self(this);
    Server::SendGetTimeRequest(
        [self](const GetTimeResponse& reply) {
            if (!self)
                return;
            self->_pollPending = false;
            self->SyncTime(reply);
        },
        // Answers as if there were no callback: a lost connection is retried, a refusal ends the poll.
        [self](const ServerError& error) {
            if (self && error.Kind == ServerErrorKind::ProtocolError)
                self->_pollPending = false;
            return true;
        });
}

} // namespace vm::kit

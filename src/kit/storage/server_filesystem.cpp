/*
 * Sends a save's changed files to the server through a queue from which one request at a time goes
 * out. QueueUpload collects the changes and merges them into the last request or appends a new
 * one; ProcessSaveRequest sends the front one, and the reply handlers remove or retry it and move
 * on through SendNext. A change of social id waits for the queue to empty and then holds uploads
 * back until it is answered. Abandon ends the save: waiting callbacks hear false, and the
 * listeners of OnNeedReload take over.
 */
#include "kit/storage/server_filesystem.h"

#include "base/log.h"
#include "kit/social.h"
#include "kit/user_events.h"

namespace vm::kit {
namespace {

/// A commit has a player waiting on it; an ordinary upload is never given up.
constexpr int MaxCommitAttempts = 3;
constexpr std::uint32_t FirstVersionWithFiles = 3;

FSMeta MetaOf(const GameSave& save) {
    return {.Id = save._id,
            .DeviceId = save.device_id.value_or(""),
            .SocialId = save.social_id.value_or(""),
            .Progress = save.progress,
            .Version = save.version,
            .SaveCounter = save.save_counter};
}

// With `everyFile`, unchanged files are collected too, which is how a forced upload sends the
// whole save. A file that is neither deleted nor has data to save is left out.
SaveChanges CollectChanges(const FileMap& files, bool everyFile) {
    SaveChanges changes;
    for (const auto& [name, file] : files) {
        if (!everyFile && !file->HasChanges)
            continue;
        if (file->IsDeleted)
            changes.DeletedFiles.push_back(name);
        else if (file->DataToSave())
            changes.ModifiedFiles[name] = file->DataToSave();
    }
    return changes;
}

void MergeSaveChanges(SaveChanges& into, const SaveChanges& later) {
    for (const auto& [name, data] : later.ModifiedFiles) {
        into.ModifiedFiles[name] = data;
        // A file that the earlier save deleted and the later one wrote again leaves the deletions,
        // so the request carries it only as modified.
        std::erase(into.DeletedFiles, name);
    }
    for (const std::string& name : later.DeletedFiles)
        if (!Contains(into.DeletedFiles, name))
            into.DeletedFiles.push_back(name);
}

} // namespace

void FilesystemServer::SaveRequest::Answer(bool success) const {
    for (const auto& callback : Callbacks)
        Guarded([&] { callback(success); });
}

FilesystemServer::FilesystemServer(const GameSave& save) : FilesystemBase(MetaOf(save)) {
    if (save.version < FirstVersionWithFiles) {
        if (!save.data)
            Fail("[FilesystemServer] The 'data' field is null.");
        if (save.data->empty())
            return;
        ParseData(*save.data);
        // The server holds such a save as one block and not file by file, so every file counts as
        // changed and the next upload carries them all.
        SetAllChanged(true);
    } else {
        if (!save.files)
            Fail("[FilesystemServer] The 'files' field is null.");
        if (save.files->empty())
            return;
        for (const auto& [name, data] : *save.files)
            AddFile(name, data);
    }
    _meta.SyncVersion();
}

// The local nickname changes only once the server accepts it. The callback hears false without a
// text if the name was turned down, and false with the error's text if the request failed.
void FilesystemServer::TrySetNickname(std::string nickname, NicknameCallback callback) {
    const auto onReply = [self = shared_from_this(), nickname, callback](bool accepted) {
        if (accepted)
            self->SetNickname(nickname);
        callback(accepted, std::nullopt);
    };
    Server::ChangeNickname(nickname, onReply, [callback](const ServerError& error) {
        Log::Error("failed to change nickname: {}", error.ToString());
        callback(false, error.ToString());
        return false;
    });
}

void FilesystemServer::SaveData(bool) {
    QueueUpload(Progress(), _files, false);
}

void FilesystemServer::CommitData(std::function<void(bool)> callback, std::int64_t progress, bool force) {
    QueueUpload(progress, _files, force, std::move(callback));
}

void FilesystemServer::QueueUpload(std::int64_t progress, const FileMap& files, bool force,
                                   std::function<void(bool)> callback) {
    if (_abandoned)
        return callback ? callback(false) : void();

    Quorvane::Log(fmt::format("[FS]{} Save data", ID()));
    const SaveChanges changes = CollectChanges(files, force);
    // Without changed files nothing new is queued: a caller with a callback waits on the last
    // request, and a call without one ends here.
    if (changes.ModifiedFiles.empty() && changes.DeletedFiles.empty())
        return callback ? JoinLastRequest(force, std::move(callback)) : void();

    Quorvane::Log(fmt::format("[fs] _SaveData: {} modified files, request queue size: {}", changes.ModifiedFiles.size(),
                              _requestQueue.size()));
    // Read before a request is appended, since the queue is never empty afterwards. If it was not
    // idle, a reply, a retry or an already scheduled start will get to the new request.
    const bool wasIdle = _requestQueue.empty();
    // A last request with a try counted takes in no more changes. Nor does a forced one take in an
    // ordinary save, which would clear its Force below; the other way round, a forced save merges
    // into a waiting ordinary request and makes it forced.
    if (wasIdle || _requestQueue.back().RetryCount > 0 || (_requestQueue.back().Force && !force))
        _requestQueue.emplace_back();
    else
        Quorvane::Log("[FS] Merging save changes");
    SaveRequest& request = _requestQueue.back();
    MergeSaveChanges(request.FileChanges, changes);
    request.Progress = progress;
    request.Force = force;
    if (callback)
        request.Callbacks.push_back(std::move(callback));
    // A frame later, so that the other saves of this frame still merge into it.
    if (wasIdle)
        Quorvane::StartInNextFrames([self = shared_from_this()] { self->ProcessSaveRequest(); }, 1);
}

void FilesystemServer::JoinLastRequest(bool force, std::function<void(bool)> callback) {
    if (_requestQueue.empty()) {
        // An empty queue means that nothing is left unsent, so the commit counts as a success.
        Log::Error("[FS] Commit while no changes!");
        return callback(true);
    }
    // The last upload carries all that this one would, so it is answered with it. It becomes a new request all the
    // same, also when it is on the wire: a commit is owed tries of its own, and the upload that it joins must not be
    // given up for the tries that it spent before anyone waited on it.
    SaveRequest& last = _requestQueue.back();
    // An upload that has failed five times starts again at RetryCount 0 here, so the commit gets
    // three more sends before it hears false. Callbacks that already waited move along with it.
    SaveRequest joined{.Progress = last.Progress,
                       .FileChanges = std::move(last.FileChanges),
                       .Force = last.Force || force,
                       .Callbacks = std::move(last.Callbacks)};
    joined.Callbacks.push_back(std::move(callback));
    last = std::move(joined);
}

// Can be called at any time: it does nothing while a request is on its way or a social id change
// is unanswered, and the handlers of those replies start the queue again.
void FilesystemServer::ProcessSaveRequest() {
    if (_requestQueue.empty() || _inFlight || _ignoreIncomingSaveRequests)
        return;
    Quorvane::Log(fmt::format("[FS] save request {}", _meta.SaveCounter));
    SaveRequest& request = _requestQueue.front();
    // Counts sends, not repeats: it is 1 while the first try is under way.
    ++request.RetryCount;
    _inFlight = true;
    const ReqSaveGame upload{.game_id = _meta.Id,
                             .timestamp = Clock::Now(),
                             .progress = request.Progress,
                             .version = _meta.Version,
                             .force = request.Force,
                             .save_counter = _meta.SaveCounter,
                             .is_admin_save = _meta.IsAdminSave,
                             .files = request.FileChanges};
    // The callbacks keep this alive: the answer may well replace it as the current save.
    const auto self = shared_from_this();
    Server::SaveGame(
        upload, request.id, [self](const RespSaveGame& response) { self->OnServerSaved(response); },
        [self](const ServerError& error) {
            self->OnServerSaveError(error);
            return false;
        });
}

FilesystemServer::SaveRequest FilesystemServer::TakeFirstRequest() {
    SaveRequest request = std::move(_requestQueue.front());
    _requestQueue.pop_front();
    return request;
}

void FilesystemServer::SendNext() {
    _requestQueue.empty() ? SendSetSocialIdRequest() : ProcessSaveRequest();
}

void FilesystemServer::OnServerSaved(const RespSaveGame& response) {
    // Cleared first, because SendNext below sends nothing while this is set.
    _inFlight = false;
    switch (response.result) {
    case SaveVerdict::Stored: {
        const SaveRequest request = TakeFirstRequest();
        // Raised before SendNext, so the next upload carries the new counter: after an upload sent
        // with 7 is stored, the next goes out with 8.
        ++_meta.SaveCounter;
        Quorvane::Log(fmt::format("[FS]{} save counter: {}", ID(), _meta.SaveCounter));
        // The queue moves on before the callbacks run, so anything they save lines up behind what
        // was already waiting.
        SendNext();
        request.Answer(true);
        if (response.has_events && Quorvane::UserEvents())
            Quorvane::UserEvents()->UpdateUserEvents();
        return;
    }
    case SaveVerdict::LoadServerSave:
        if (Quorvane::Assert(response.game.has_value(), "RespSaveGame should contain game"))
            return Abandon(response.game);
        break;
    case SaveVerdict::StartAnew:
        // Comes before Abandon, so that the local files are out of the way when the listeners look
        // for a save to go on with.
        Forget();
        return Abandon(std::nullopt);
    default:
        Quorvane::ReportError("Filesystem", fmt::format("Unknown resp.result: {}", static_cast<int>(response.result)));
    }
    // A reply that makes no sense is no reason to throw the player's save away.
    OnServerSaveError({ServerErrorKind::ProtocolError});
}

// A refused request is dropped at once, as sending it again would not help. After other errors,
// one with callbacks is dropped at its third try, and one without is tried again for as long as it
// takes.
void FilesystemServer::OnServerSaveError(const ServerError& error) {
    _inFlight = false;
    const SaveRequest& first = _requestQueue.front();
    Log::Info("[FS]{} save request error: {}: {}", ID(), error.ToString(), first.id.ToString());
    const bool refused = error.Kind == ServerErrorKind::ProtocolError;
    // `first` refers into the queue and must not be used once the request is taken.
    if (refused || (!first.Callbacks.empty() && first.RetryCount >= MaxCommitAttempts))
        TakeFirstRequest().Answer(false);
    if (refused || _requestQueue.empty())
        SendNext();
    else
        Server::TryLater([self = shared_from_this()] { self->ProcessSaveRequest(); }, 1);
}

void FilesystemServer::Abandon(const std::optional<GameSave>& replacement) {
    // Set before the callbacks run, so a save that one of them starts is answered with false
    // instead of being queued.
    _abandoned = true;
    for (const SaveRequest& request : std::exchange(_requestQueue, {}))
        request.Answer(false);
    try {
        OnNeedReload(replacement);
    } catch (const std::exception& error) {
        // Nothing took this save's place, so it goes on being stored, on disk at least.
        _abandoned = false;
        Quorvane::ReportError(error, "[Filesystem] invalid data from server");
    }
}

// Only the latest id is kept if this is called again before the request goes out. Uploads go first
// because a reply that replaces the save would fail those still queued.
void FilesystemServer::ChangeSocialId(std::optional<std::string> socialId) {
    _newSocialId = std::move(socialId);
    _isSocialIdChangeRequested = true;
    if (_requestQueue.empty())
        SendSetSocialIdRequest();
    else
        Quorvane::Log(fmt::format("[FS]{} waits with the social id change for {} uploads", ID(), _requestQueue.size()));
}

void FilesystemServer::SendSetSocialIdRequest() {
    // The order of the tests matters: while a request is unanswered the flag is not cleared, so a
    // change asked for meanwhile stays pending.
    if (_ignoreIncomingSaveRequests || !std::exchange(_isSocialIdChangeRequested, false))
        return;
    Quorvane::Log(fmt::format("[FS]{} SendSetSocialIdRequest", ID()));
    _ignoreIncomingSaveRequests = true;
    const auto self = shared_from_this();
    SocialManager::SendSocialId(
        _newSocialId, [self](const ServerError& error) { return self->OnSetSocialIdError(error); },
        [self](bool changed, const std::optional<GameSave>& game) { self->OnSetSocialIdResponse(changed, game); });
}

void FilesystemServer::OnSetSocialIdResponse(bool changed, const std::optional<GameSave>& game) {
    Quorvane::Log(fmt::format("[FS]{} OnSetSocialIdResponse: {}", ID(), game ? GuidExt::Stringify(game->_id) : "null"));
    _ignoreIncomingSaveRequests = false;
    // When the save is replaced, a null `game` means starting a new one. Otherwise SendNext sends
    // the uploads that were queued during the wait.
    changed ? Abandon(game) : SendNext();
}

bool FilesystemServer::OnSetSocialIdError(const ServerError& error) {
    Log::Error("[FS] {} Failed to change social ID. {}", ID(), error.ToString());
    // A connection error leaves the hold on uploads in place; they stay queued until a later
    // answer lifts it.
    if (error.Kind == ServerErrorKind::ConnectionError)
        return true;
    // It is asked for again when the next uploads have drained.
    _isSocialIdChangeRequested = true;
    _ignoreIncomingSaveRequests = false;
    // Not SendNext: with an empty queue that would repeat the failed request at once, and again
    // after each failure.
    ProcessSaveRequest();
    return false;
}

} // namespace vm::kit

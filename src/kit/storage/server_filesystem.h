#pragma once

#include "kit/client/server.h"
#include "kit/storage/filesystem.h"

#include <deque>

namespace vm::kit {

/// A save that is uploaded to the server: one request at a time, with later saves merged behind it.
class FilesystemServer : public FilesystemBase, public std::enable_shared_from_this<FilesystemServer> {
public:
    explicit FilesystemServer(FSMeta meta) : FilesystemBase(std::move(meta)) {}
    /// Throws if the save has no contents.
    explicit FilesystemServer(const GameSave& save);

    void TrySetNickname(std::string nickname, NicknameCallback callback) override;
    /// Sent when the uploads have drained.
    void ChangeSocialId(std::optional<std::string> socialId);
    /// Sends the first queued upload unless it is already on its way.
    void ProcessSaveRequest();

    /// The server wants the game to go on with another save, or with a new one.
    Event<const std::optional<GameSave>&> OnNeedReload;

protected:
    void SaveData(bool force) override;
    void CommitData(std::function<void(bool)> callback, std::int64_t progress, bool force) override;
    void QueueUpload(std::int64_t progress, const FileMap& files, bool force, std::function<void(bool)> callback = {});
    int QueuedUploads() const { return SizeOf(_requestQueue); }
    /// The server has replaced this save, so nothing of it may be stored any more.
    bool IsAbandoned() const { return _abandoned; }
    /// The server has ended this game for good, as when its operator deleted it: nothing may take it up again.
    virtual void Forget() {}

private:
    struct SaveRequest {
        RequestId id = RequestId::GetNext();
        std::int64_t Progress = 0;
        SaveChanges FileChanges;
        bool Force = false;
        std::vector<std::function<void(bool)>> Callbacks;
        int RetryCount = 0;

        void Answer(bool success) const;
    };

    /// An upload with nothing new waits on the last one queued.
    void JoinLastRequest(bool force, std::function<void(bool)> callback);
    SaveRequest TakeFirstRequest();
    void SendNext();
    void OnServerSaved(const RespSaveGame& response);
    void OnServerSaveError(const ServerError& error);
    void Abandon(const std::optional<GameSave>& replacement);
    void SendSetSocialIdRequest();
    void OnSetSocialIdResponse(bool changed, const std::optional<GameSave>& game);
    bool OnSetSocialIdError(const ServerError& error);

    std::deque<SaveRequest> _requestQueue;
    bool _inFlight = false;
    bool _abandoned = false;
    bool _isSocialIdChangeRequested = false;
    std::optional<std::string> _newSocialId;
    bool _ignoreIncomingSaveRequests = false;
};

/// Another player's game, fetched by an admin. Playing it changes nothing on the server until Save.
class FilesystemGame : public FilesystemServer {
public:
    explicit FilesystemGame(const GameSave& save) : FilesystemServer(save) { _meta.IsAdminSave = true; }

    void Save(const FileMap& files) { QueueUpload(Progress(), files, false); }

protected:
    void SaveData(bool) override {}
    void CommitData(std::function<void(bool)> callback, std::int64_t, bool) override { callback(true); }
};

} // namespace vm::kit

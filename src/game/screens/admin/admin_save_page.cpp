/*
 * Lays out a page of text fields, buttons and a scrolling list, and turns presses into server
 * requests whose answers come back in callbacks. Lists of saves, whether latest or searched, end
 * in ShowSaves, which replaces the rows; pressing a row fetches that save's bytes. The running
 * game is read and replaced only through the proxy that Quorvane holds, so handlers that need it
 * stop when there is none. Callbacks that touch the page hold a Ref to it and test it first, since
 * the page may be gone by the time an answer comes.
 */
#include "game/screens/admin/admin_save_page.h"

#include "base/log.h"
#include "engine/text/text_label.h"
#include "engine/ui/controls.h"
#include "kit/client/server.h"
#include "kit/quorvane.h"
#include "kit/storage/server_filesystem.h"
#include "kit/storage/storage.h"

#include <charconv>

namespace vm::game {

using namespace ui;

namespace {

constexpr float RowHeight = 96;

Of<PushButton> PageButton(const std::string& caption, const theme::Frame& frame) {
    return ButtonWith({Literal(caption, theme::ButtonText).FontSize(theme::Small.size)}, frame);
}

// The caption is shown as the placeholder, so it labels an empty field without becoming part of
// the text that GetText returns. A field without a placeholder is left as it is.
Of<TextField> Field(const std::string& caption) {
    return TextInput().Do([caption](TextField& field) {
        if (field.Placeholder)
            field.Placeholder->SetText(caption);
    });
}

// May return null, after logging a warning, so callers test the result. It is asked for anew at
// each use instead of being kept in the page.
kit::IAdminSaveLoadProxy* Proxy() {
    kit::IAdminSaveLoadProxy* proxy = Quorvane::AdminSaveLoadProxy();
    if (!proxy)
        Log::Warning("[Quorvane] AdminSaveLoadProxy is not set");
    return proxy;
}

} // namespace

// The Bind calls fill the Ref members that OnCreated and the click handlers use without a test, so
// a control taken out here must also go from there.
Element AdminSaveLoadPanel::Build() {
    return Column(
               {Field("name").Bind(m_SaveNameInput).Name("SaveNameField").FillWidth(),
                Field("comment").Bind(m_SaveCommentInput).Name("SaveCommentField").FillWidth(),
                Row({PageButton("Save", theme::Primary).Bind(m_SaveButton).Name("StoreSaveButton").FillWidth(),
                     PageButton("Search", theme::Secondary).Bind(m_SearchButton).Name("SearchSavesButton").FillWidth()})
                    .Gap(theme::Gap)
                    .FillWidth(),
                Row({Field("count").Bind(m_LatestSavesCountInput).Name("SavesCountField").FillWidth(),
                     PageButton("Latest", theme::Secondary).Bind(m_LatestButton).Name("LatestSavesButton").FillWidth()})
                    .Gap(theme::Gap)
                    .FillWidth(),
                Field("game id").Bind(m_GameIdInput).Name("GameIdField").FillWidth(),
                Row({PageButton("Play", theme::Secondary).Bind(m_LoadGameButton).Name("LoadGameButton").FillWidth(),
                     PageButton("Write", theme::Danger)
                         .Bind(m_SaveUserGameButton)
                         .Name("SaveUserGameButton")
                         .FillWidth()})
                    .Gap(theme::Gap)
                    .FillWidth(),
                BoxPanel(theme::Well,
                         {Scroll(Column().Gap(theme::GapSmall).Bind(m_SavesContainer).Name("SavesList").FillWidth())
                              .FillWidth()
                              .FillHeight()})
                    .FillWidth()
                    .FillHeight()})
        .Gap(theme::Gap)
        .Stretch();
}

// Runs on controls that Build has bound. The handlers are added with the page as their owner.
void AdminSaveLoadPanel::OnCreated() {
    m_LatestSavesCountInput->IntegerOnly = true;
    m_SaveButton->Clicked.Add(this, [this] { OnSaveButtonClicked(); });
    m_SearchButton->Clicked.Add(this, [this] { OnSearchButtonClicked(); });
    m_LatestButton->Clicked.Add(this, [this] { OnGetLatestButtonClicked(); });
    m_LoadGameButton->Clicked.Add(this, [this] { OnLoadGameButtonClicked(); });
    m_SaveUserGameButton->Clicked.Add(this, [this] { OnSaveUserGameButtonClicked(); });
}

// The list is fetched again each time the page is enabled, so it starts from what the server holds
// now and not from the rows of the last visit.
void AdminSaveLoadPanel::OnEnabled() {
    ListLatest(MaxLatestSavesCount);
}

// Sixteen characters of the ISO form YYYY-MM-DDTHH:MM:SS end right after the minutes, so seconds
// and anything behind them are cut off.
std::string AdminSaveLoadPanel::RowText(const SaveViewData& save) {
    return fmt::format("[{}] {} ({})", save.Timestamp.ToIso().substr(0, 16), save.Name, save.Comment);
}

// Without admin requests the rows stay as they were. The count is handed on unchanged;
// MaxLatestSavesCount is only what the page itself asks for when it is enabled or has stored a
// save.
void AdminSaveLoadPanel::ListLatest(int count) {
    const kit::AdminRequestsImpl* requests = kit::Server::AdminRequests();
    if (!requests)
        return;
    requests->GetLastSaves(
        [self = Ref<AdminSaveLoadPanel>(*this)](const std::vector<kit::SaveMeta>& saves) {
            if (self)
                self->ShowSaves(saves);
        },
        count);
}

// Shared end of listing and searching. An empty answer leaves an empty list.
void AdminSaveLoadPanel::ShowSaves(const std::vector<kit::SaveMeta>& saves) {
    for (Node* child : m_SavesContainer->Children())
        child->Destroy();
    for (const kit::SaveMeta& meta : saves) {
        SaveViewData save{meta.id, meta.name, meta.comment, meta.timestamp};
        PushButton& row = ButtonWith({Literal(RowText(save), theme::Body).AlignLeft().FillWidth()}, theme::Quiet)
                              .Name("SaveRow_" + save.Name)
                              .Height(RowHeight)
                              .FillWidth()
                              .Instantiate(NodeRef(*m_SavesContainer));
        // The row keeps its own copy of the save, because the local one ends with this pass of the
        // loop while a press can come much later.
        row.Clicked.Add(this, [this, save] { OnSaveClicked(save); });
    }
}

// The texts are set without notifying, so clearing does not count as input by the user.
void AdminSaveLoadPanel::ClearFields() {
    m_SaveNameInput->SetTextWithoutNotify("");
    m_SaveCommentInput->SetTextWithoutNotify("");
    m_LatestSavesCountInput->SetTextWithoutNotify("");
}

void AdminSaveLoadPanel::OnGetLatestButtonClicked() {
    const std::string text = m_LatestSavesCountInput->GetText();
    int count = 0;
    // An empty field or a number too large for an int gives an error and no request is sent; "25"
    // gives 25.
    if (std::from_chars(text.data(), text.data() + text.size(), count).ec != std::errc{})
        return;
    ListLatest(count);
}

void AdminSaveLoadPanel::OnSearchButtonClicked() {
    // The name field serves two purposes: the name for a new save and the pattern for a search. An
    // empty pattern sends nothing.
    const std::string pattern = m_SaveNameInput->GetText();
    const kit::AdminRequestsImpl* requests = kit::Server::AdminRequests();
    if (pattern.empty() || !requests)
        return;
    requests->SearchSaves(pattern, [self = Ref<AdminSaveLoadPanel>(*this)](const std::vector<kit::SaveMeta>& saves) {
        if (self)
            self->ShowSaves(saves);
    });
}

// Storing takes two steps: the proxy hands over the game's files, then they are serialized into
// one block of bytes and sent. A name is required, a comment is not.
void AdminSaveLoadPanel::OnSaveButtonClicked() {
    std::string name = m_SaveNameInput->GetText();
    std::string comment = m_SaveCommentInput->GetText();
    const kit::AdminRequestsImpl* requests = kit::Server::AdminRequests();
    if (name.empty() || !requests)
        return;
    kit::IAdminSaveLoadProxy* proxy = Proxy();
    if (!proxy)
        return;
    proxy->GetSaveData([self = Ref<AdminSaveLoadPanel>(*this), name, comment](const kit::FileMap& files) {
        // Asked for again instead of captured, because the admin requests may have gone between
        // the press and the arrival of the files.
        const kit::AdminRequestsImpl* requests = kit::Server::AdminRequests();
        if (!requests)
            return;
        requests->SaveSave(name, comment, kit::FileSerializationHelper::SerializeFilesToBinary(files), [self] {
            if (self)
                self->ListLatest(MaxLatestSavesCount);
            Log::Info("[Quorvane] Save saved");
        });
    });
    // Can be done at once, since the callback holds copies of the name and the comment.
    ClearFields();
}

void AdminSaveLoadPanel::OnSaveClicked(const SaveViewData& save) {
    const kit::AdminRequestsImpl* requests = kit::Server::AdminRequests();
    if (!requests)
        return;
    // The loading itself does not need the page: if it has gone by now, the save is still put into
    // the game and only _onLoaded is skipped.
    requests->LoadSave(save.Id, [self = Ref<AdminSaveLoadPanel>(*this)](const Bytes& data) {
        Log::Info("Save loaded");
        kit::IAdminSaveLoadProxy* proxy = Proxy();
        if (!proxy)
            return;
        proxy->LoadSaveData(data);
        if (self && self->_onLoaded)
            self->_onLoaded();
        Log::Info("[Quorvane] Loaded save: {} bytes", data.size());
    });
}

void AdminSaveLoadPanel::OnLoadGameButtonClicked() {
    const std::string gameId = m_GameIdInput->GetText();
    // The proxy is tested before the request, so that no game is fetched that could not be loaded.
    if (gameId.empty() || !Proxy())
        return;
    kit::Server::GetGame(gameId, [](const std::optional<kit::GameSave>& game) {
        if (!game)
            return;
        // Looked up a second time, as the proxy seen before the request may no longer be set when
        // the answer comes.
        if (kit::IAdminSaveLoadProxy* proxy = Proxy())
            proxy->LoadGameSave(*game);
    });
    ClearFields();
}

void AdminSaveLoadPanel::OnSaveUserGameButtonClicked() {
    kit::IAdminSaveLoadProxy* proxy = Proxy();
    if (!proxy)
        return;
    // Writing back works only while the current filesystem is a FilesystemGame; with another type,
    // or none, the cast gives null.
    auto fetched = std::dynamic_pointer_cast<kit::FilesystemGame>(kit::Storage::CurrentFS());
    if (!fetched) {
        Log::Warning("[Quorvane] Current filesystem type is not FilesystemGame");
        ClearFields();
        return;
    }
    // The weak pointer does not keep the fetched game alive. If the game has been left before the
    // files arrive, lock gives null and nothing is written.
    proxy->GetSaveData([weak = std::weak_ptr<kit::FilesystemGame>(fetched)](const kit::FileMap& files) {
        if (auto game = weak.lock())
            game->Save(files);
    });
    ClearFields();
}

} // namespace vm::game

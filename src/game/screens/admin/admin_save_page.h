#pragma once

#include "base/bytes.h"
#include "base/date_time.h"
#include "engine/ui/builder.h"

#include <functional>

namespace vm::kit {
struct SaveMeta;
}

namespace vm::game {

/// The admin panel's page for whole saves on the server: store the running game under a name, list or search the
/// stored ones and play one, fetch a player's game by its id and write it back. The server decides who may.
class AdminSaveLoadPanel : public Component {
public:
    static constexpr int MaxLatestSavesCount = 10;

    /// One listed save.
    struct SaveViewData {
        Bytes Id;
        std::string Name;
        std::string Comment;
        DateTime Timestamp;
    };

    ui::Element Build();
    /// Called after a stored save was loaded into the game.
    void SetOnLoaded(std::function<void()> onLoaded) { _onLoaded = std::move(onLoaded); }

    void OnSearchButtonClicked();
    void OnGetLatestButtonClicked();
    void OnSaveButtonClicked();
    void OnLoadGameButtonClicked();
    void OnSaveUserGameButtonClicked();
    void OnSaveClicked(const SaveViewData& save);
    /// "[{0}] {1} ({2})" with the time, the name and the comment.
    static std::string RowText(const SaveViewData& save);

    Ref<TextField> m_SaveNameInput, m_SaveCommentInput, m_LatestSavesCountInput, m_GameIdInput;
    Ref<Node> m_SavesContainer;
    Ref<PushButton> m_SaveButton, m_SearchButton, m_LatestButton, m_LoadGameButton, m_SaveUserGameButton;

protected:
    void OnCreated() override;
    void OnEnabled() override;

private:
    void ListLatest(int count);
    void ShowSaves(const std::vector<kit::SaveMeta>& saves);
    void ClearFields();

    std::function<void()> _onLoaded;
};

} // namespace vm::game

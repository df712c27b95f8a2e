#pragma once

#include "engine/ui/controls.h"
#include "game/ui/base_dialog.h"

#include <deque>

namespace vm::game {

/// A dialog that shows a queue of items one after another: each press of a close button shows the next, and the press
/// that finds the queue empty closes it.
template <class T>
class QueuedBaseDialog : public BaseDialog {
public:
    /// Every button that ends the current item.
    std::vector<Ref<PushButton>> CloseButtons;

    virtual void Assign(T data) { _data = std::move(data); }
    void AddDataToQueue(T data) { _nextData.push_back(std::move(data)); }
    std::size_t QueuedCount() const { return _nextData.size(); }

    /// Back leaves the page as its close button does, so the pages behind it are still seen.
    void Back() override {
        if (OnClose)
            NextOrClose();
    }

    void Close() override {
        _data = T{};
        _nextData.clear();
        BaseDialog::Close();
    }

protected:
    const T& Data() const { return _data; }

    void OnCreated() override {
        BaseDialog::OnCreated();
        // Not recorded: they go with the dialog's node.
        for (const Ref<PushButton>& button : CloseButtons)
            button->Clicked.Add(this, [this] { NextOrClose(); });
    }

private:
    void NextOrClose() {
        if (_nextData.empty()) {
            Close();
            return;
        }
        T next = std::move(_nextData.front());
        _nextData.pop_front();
        Assign(std::move(next));
    }

    T _data{};
    std::deque<T> _nextData;
};

} // namespace vm::game

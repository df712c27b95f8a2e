#pragma once

#include "base/event.h"

#include <vector>

namespace vm {

/// The links of an item that can be in one LinkedList. An item must be removed before it is destroyed.
template <class T>
struct LinkedItem {
    T* link_next = nullptr;
    T* link_prev = nullptr;
};

/// An intrusive list that owns nothing and can be changed while a LinkedIterator walks it.
template <class T>
class LinkedList {
public:
    T* head = nullptr;
    T* tail = nullptr;
    /// Raised while the item is still linked.
    Event<T*> onRemove;
    Event<> onClear;

    LinkedList() = default;
    LinkedList(const LinkedList&) = delete;
    LinkedList& operator=(const LinkedList&) = delete;
    ~LinkedList() { Clear(); }

    void Push(T* item) { Add(item, tail); }
    /// Inserts behind `previous`, or at the head if that is null.
    void Add(T* item, T* previous) {
        item->link_prev = head ? previous : nullptr;
        item->link_next = item->link_prev ? previous->link_next : head;
        (item->link_prev ? item->link_prev->link_next : head) = item;
        (item->link_next ? item->link_next->link_prev : tail) = item;
    }
    /// The item must be in this list or in none.
    void Remove(T* item) {
        onRemove(item);
        if (item == head)
            head = item->link_next;
        if (item == tail)
            tail = item->link_prev;
        if (item->link_prev)
            item->link_prev->link_next = item->link_next;
        if (item->link_next)
            item->link_next->link_prev = item->link_prev;
        item->link_prev = item->link_next = nullptr;
    }
    T* Shift() { return Take(head); }
    T* Pop() { return Take(tail); }
    /// Unbinds every iterator, and raises no onRemove.
    void Clear() {
        onClear();
        while (T* item = head) {
            head = item->link_next;
            item->link_prev = item->link_next = nullptr;
        }
        tail = nullptr;
    }

    bool IsEmpty() const { return head == nullptr; }
    int Count() const { return static_cast<int>(GetArray().size()); }
    std::vector<T*> GetArray(bool reverse = false) const {
        std::vector<T*> items;
        for (T* item = reverse ? tail : head; item; item = reverse ? item->link_prev : item->link_next)
            items.push_back(item);
        return items;
    }

private:
    T* Take(T* item) {
        if (item)
            Remove(item);
        return item;
    }
};

/// A cursor that starts on the head of a list and steps aside when its item is removed.
template <class T>
class LinkedIterator {
public:
    explicit LinkedIterator(LinkedList<T>& list) { Assign(list); }
    LinkedIterator(const LinkedIterator&) = delete;
    LinkedIterator& operator=(const LinkedIterator&) = delete;

    /// Binds to the list and goes to its head.
    void Assign(LinkedList<T>& list) {
        if (_list != &list) {
            _list = &list;
            _onRemove = list.onRemove.Subscribe([this](T* item) {
                if (item == _item)
                    MoveNext();
            });
            _onClear = list.onClear.Subscribe([this] { Clear(); });
        }
        Reset();
    }
    void Clear() {
        _item = nullptr;
        _list = nullptr;
        _onRemove.Disconnect();
        _onClear.Disconnect();
    }
    void Reset() { _item = _list ? _list->head : nullptr; }
    bool MoveNext() {
        if (_item)
            _item = _item->link_next;
        return _item != nullptr;
    }

    T* Current() const { return _item; }
    LinkedList<T>* GetList() const { return _list; }

private:
    T* _item = nullptr;
    LinkedList<T>* _list = nullptr;
    Connection _onRemove;
    Connection _onClear;
};

} // namespace vm

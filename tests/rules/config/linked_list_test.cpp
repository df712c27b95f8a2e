/*
 * Exercises an intrusive doubly ended list and the cursors that walk it while items come and go.
 * The links live in the items, so the list only points at timers that the fixture owns. Cursors
 * follow the list's removals: one standing on a removed item moves to the next, and clearing the
 * list unbinds it.
 */
#include "rules/config/linked_list.h"

#include <gmock/gmock.h>

namespace vm {
namespace {

struct Timer : LinkedItem<Timer> {
    int id = 0;
    explicit Timer(int id) : id(id) {}
};

std::vector<int> Ids(const LinkedList<Timer>& list, bool reverse = false) {
    std::vector<int> ids;
    for (const Timer* timer : list.GetArray(reverse))
        ids.push_back(timer->id);
    return ids;
}

struct Timers : testing::Test {
    // A deque keeps its elements in place when it grows at the end, so the pointers held by the
    // list stay valid after emplace_back. Declared before the list, it is also destroyed after it.
    // Here timers[i] has id i + 1 for the first four.
    std::deque<Timer> timers;
    LinkedList<Timer> list;

    Timers() {
        for (int id = 1; id <= 4; ++id)
            list.Push(&timers.emplace_back(id));
    }
    ~Timers() override { list.Clear(); }

    /// Visits the items as the scheduler does, stepping past each before it is processed.
    std::vector<int> Walk(LinkedIterator<Timer>& cursor, const std::function<void(Timer&)>& process) {
        std::vector<int> visited;
        // Starts again from the head, so one cursor can serve several walks.
        cursor.Reset();
        while (Timer* timer = cursor.Current()) {
            // Must come before process, which may remove this very timer and thereby clear the
            // link needed to go on.
            cursor.MoveNext();
            visited.push_back(timer->id);
            process(*timer);
        }
        return visited;
    }
};

TEST_F(Timers, InsertsAtBothEndsAndBehindAnItem) {
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3, 4}));
    // A null predecessor means the front of the list; otherwise the new item goes right behind the
    // one given.
    list.Add(&timers.emplace_back(5), nullptr);
    list.Add(&timers.emplace_back(6), list.tail);
    list.Add(&timers.emplace_back(7), &timers[1]);
    EXPECT_EQ(Ids(list), (std::vector<int>{5, 1, 2, 7, 3, 4, 6}));
    EXPECT_EQ(Ids(list, true), (std::vector<int>{6, 4, 3, 7, 2, 1, 5}));
    EXPECT_EQ(list.Shift()->id, 5);
    EXPECT_EQ(list.Pop()->id, 6);
    EXPECT_EQ(list.Count(), 5);
}

TEST_F(Timers, AWalkSurvivesRemovalsAndAppends) {
    LinkedIterator<Timer> cursor(list);
    // 1 removes itself and 3, on which nothing stands; 2 appends 5, then removes 4, on which the cursor stands.
    const auto visited = Walk(cursor, [&](Timer& timer) {
        if (timer.id == 1) {
            list.Remove(&timer);
            list.Remove(&timers[2]);
        } else if (timer.id == 2) {
            // The append has to precede the removal. With 4 gone first the cursor would already be
            // past the end, and 5 would not be visited in this walk.
            list.Push(&timers.emplace_back(5));
            list.Remove(&timers[3]);
        }
    });
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(Ids(list), (std::vector<int>{2, 5}));
    // Removal clears the item's own link, and the item can be pushed again, as the next walk does
    // with timer 1.
    EXPECT_EQ(timers[0].link_next, nullptr);

    // Once the cursor has run off the end, what is appended waits for the next walk.
    EXPECT_EQ(Walk(cursor,
                   [&](Timer& timer) {
                       if (timer.id == 5)
                           list.Push(&timers[0]);
                   }),
              (std::vector<int>{2, 5}));
}

TEST_F(Timers, TwoCursorsOnTheRemovedItemBothMoveOn) {
    LinkedIterator<Timer> first(list);
    LinkedIterator<Timer> second(list);
    first.MoveNext();
    second.MoveNext();
    // Both cursors stand on 2, so each has to be moved to 3 by the one removal.
    list.Remove(&timers[1]);
    EXPECT_EQ(first.Current()->id, 3);
    EXPECT_EQ(second.Current()->id, 3);
    // Taking out 4 first leaves 3 as the last item, so its removal has no successor to offer and
    // both cursors reach the end.
    list.Remove(&timers[3]);
    list.Remove(&timers[2]);
    EXPECT_EQ(first.Current(), nullptr);
    EXPECT_FALSE(first.MoveNext());
}

TEST_F(Timers, ClearingUnbindsEveryCursorAndNotifiesNoRemoval) {
    int removals = 0;
    const Connection counting = list.onRemove.Subscribe([&](Timer*) { ++removals; });
    LinkedIterator<Timer> first(list);
    LinkedIterator<Timer> second(list);
    list.Clear();
    EXPECT_EQ(first.GetList(), nullptr);
    EXPECT_EQ(second.GetList(), nullptr);
    EXPECT_EQ(first.Current(), nullptr);
    EXPECT_EQ(removals, 0);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.Shift(), nullptr);
    for (const Timer& timer : timers)
        EXPECT_EQ(timer.link_next, nullptr);

    // Binding again to the same list subscribes once.
    list.Push(&timers[0]);
    first.Assign(list);
    first.Assign(list);
    list.Remove(&timers[0]);
    // The count was 0 after Clear and rises now, so a subscriber added before Clear is still
    // connected; only the cursors were unbound.
    EXPECT_EQ(removals, 1);
    EXPECT_EQ(first.Current(), nullptr);
}

TEST_F(Timers, RemovingAnUnlinkedItemOnlyNotifies) {
    std::vector<int> removed;
    const Connection recording = list.onRemove.Subscribe([&](Timer* timer) { removed.push_back(timer->id); });
    Timer loose(9);
    list.Remove(&loose);
    // The notification does not prove membership: handlers also hear of an item that was never
    // linked.
    EXPECT_EQ(removed, std::vector<int>{9});
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3, 4}));
}

} // namespace
} // namespace vm

#pragma once

#include <QCoro/QCoroTask>

#include <algorithm>
#include <exception>
#include <vector>

namespace quillmark {

// Runs `work(0)` … `work(count - 1)` with at most `atOnce` of them under way:
// that many lanes, each taking the next index in order as soon as its last
// item is done. Ends when every item has; adds no wait of its own, so each
// item's own limits bound the whole. An item that throws stops the lanes
// taking more, and its exception is rethrown once every lane has ended (none
// is left running unowned).
template <typename Work>
QCoro::Task<> forEachInLanes(int count, int atOnce, Work work)
{
    struct Shared {
        int next = 0;
        int count = 0;
        std::exception_ptr error;
    };
    Shared shared{0, count, {}};
    const auto lane = [](Shared &state, Work &itemWork) -> QCoro::Task<> {
        while (!state.error && state.next < state.count) {
            const int index = state.next++;
            try {
                // (A named task: g++ 12 destroys some temporaries of a co_await expression twice.)
                auto item = itemWork(index);
                co_await item;
            } catch (...) {
                if (!state.error)
                    state.error = std::current_exception();
            }
        }
    };
    std::vector<QCoro::Task<>> lanes;
    const int laneCount = std::clamp(atOnce, 1, std::max(count, 1));
    lanes.reserve(laneCount);
    for (int i = 0; i < laneCount; ++i)
        lanes.push_back(lane(shared, work));
    for (QCoro::Task<> &running : lanes)
        co_await running;
    if (shared.error)
        std::rethrow_exception(shared.error);
}

} // namespace quillmark

#pragma once
// Work split into one task per position (a chamber of a plot, a page) on Qt's global thread
// pool, the pool the droplet pipeline uses, with the results handed back in position order:
// the plots build their point series of every chamber this way and then wait for them.

#include "liborvidqt/pipeline/CallerSharedLoop.h"

#include <boost/optional.hpp>

#include <cstddef>
#include <exception>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vostra::LibOrvidQt {

// Runs task(position) for every position below `count`, on helpers on Qt's global thread
// pool, the calling thread taking its share, and returns once all have ended: result i is
// that of position i. When tasks throw, the exception of the first failing position is
// rethrown here, after every task has ended. A single position runs on the calling thread.
template <class Task>
auto resultsInPositionOrder(std::size_t count, const Task& task)
    -> std::vector<std::decay_t<std::invoke_result_t<const Task&, std::size_t>>>
{
    using Result = std::decay_t<std::invoke_result_t<const Task&, std::size_t>>;
    std::vector<boost::optional<Result>> results(count);
    std::vector<std::exception_ptr> failures(count);
    const auto guarded = [&](std::size_t position) {
        try {
            results[position] = task(position);
        } catch (...) {
            failures[position] = std::current_exception();
        }
    };
    if (count == 1) {
        guarded(0);
    } else if (count > 1) {
        forEachPositionSharedWithPool(count, guarded);
    }
    for (const auto& failure : failures) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
    std::vector<Result> ordered;
    ordered.reserve(count);
    for (auto& result : results) {
        ordered.push_back(std::move(*result));
    }
    return ordered;
}

} // namespace Vostra::LibOrvidQt

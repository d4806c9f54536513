#pragma once
// One task per chamber on Qt's global thread pool, waited for in chamber order.

#include <QThreadPool>

#include <exception>
#include <future>
#include <memory>
#include <utility>
#include <vector>

namespace Vostra::Gui::Visualization::Dotplots {

// Runs task(input) for every input on the global pool and waits for all of them; the
// results come in input order. When tasks fail, the failure of the first in that order is
// rethrown once every task has ended.
template <class Result, class Input, class Task>
std::vector<Result> runChamberTasks(std::vector<Input> inputs, const Task& task)
{
    std::vector<std::future<Result>> futures;
    futures.reserve(inputs.size());
    for (auto& input : inputs) {
        auto work = std::make_shared<std::packaged_task<Result()>>(
            [task, input = std::make_shared<Input>(std::move(input))]() { return task(*input); });
        futures.push_back(work->get_future());
        QThreadPool::globalInstance()->start([work] { (*work)(); });
    }
    std::vector<Result> results;
    results.reserve(futures.size());
    std::exception_ptr failure;
    for (auto& future : futures) {
        try {
            results.push_back(future.get());
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
            }
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return results;
}

} // namespace Vostra::Gui::Visualization::Dotplots

#pragma once
// The failure guard of the analysis runner.

#include "libutils/Log.h"
#include "libutils/RuntimeError.h"

#include <QException>
#include <QObject>
#include <QString>

#include <exception>
#include <string>
#include <type_traits>
#include <utility>

namespace Vostra::LibOrvidQt {

// Logs the cause of a failure with severity 2 (info: a handled analysis failure). An
// exception that a pool task handed over (QException) was logged by that task already.
void logAnalysisFailure(const std::exception_ptr& failure) noexcept;

// Runs `function` and passes its exceptions on, after logging their cause: for the tasks
// of the runner, whose thread pool keeps no copy of an exception.
template <class Function> auto runLoggingFailure(Function&& function) -> decltype(function())
{
    try {
        return std::forward<Function>(function)();
    } catch (...) {
        logAnalysisFailure(std::current_exception());
        throw;
    }
}

// A function that runs `function` and, when it throws anything, logs the cause, emits
// `runner.error(message)` and returns a default result. Nothing escapes it.
template <class Function, class Runner> auto wrapLambdaForException(Function function, Runner& runner, QString message)
{
    return [function = std::move(function), &runner, message = std::move(message)](auto&&... arguments) {
        using Result = decltype(function(std::forward<decltype(arguments)>(arguments)...));
        try {
            return function(std::forward<decltype(arguments)>(arguments)...);
        } catch (...) {
            logAnalysisFailure(std::current_exception());
            emit runner.error(message);
            if constexpr (!std::is_void_v<Result>) {
                return Result{};
            }
        }
    };
}

} // namespace Vostra::LibOrvidQt

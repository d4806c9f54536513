#pragma once
// The common base of the six analysis steps: a number, a display name and a timed section
// in the run's log.

#include "libutils/Pimpl.h"

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

namespace Vostra::LibOrvid::Analysis::Steps {

class Step : etl::utils::noncopyable {
public:
    using TimePoint = std::chrono::time_point<std::chrono::steady_clock, std::chrono::nanoseconds>;

    Step(std::size_t number, std::wstring name, std::wostream& log);

    // Writes the section header and starts the clock; first thing of every run.
    void logBegin();
    // Writes the elapsed time and the section footer; last thing of every run.
    void logEnd();

    std::wostream& log;
    std::size_t number;
    std::wstring name;
    TimePoint startTime{};
};

} // namespace Vostra::LibOrvid::Analysis::Steps

#include "liborvid/analysis/steps/Step.h"

namespace Vostra::LibOrvid::Analysis::Steps {

namespace {

const std::wstring kSectionLine(62, L'-');

} // namespace

Step::Step(std::size_t number, std::wstring name, std::wostream& log) : log(log), number(number), name(std::move(name))
{
}

void Step::logBegin()
{
    log << kSectionLine << std::endl;
    log << L"STEP " << number << L" - " << name << std::endl;
    startTime = std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now());
}

void Step::logEnd()
{
    const auto now = std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now());
    const double seconds = static_cast<double>((now - startTime).count()) / 1e6 / 1000;
    log << L"Elapsed time is " << seconds << L" seconds." << std::endl;
    log << kSectionLine << std::endl;
}

} // namespace Vostra::LibOrvid::Analysis::Steps

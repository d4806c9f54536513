// Compensation files (.zvm) as the program reads them for an experiment: the file's text with
// the experiment's scanning parameters. Where normalising is exact, an accepted compensation
// written back reads back equal.

#include "CompensationInput.h"
#include "FuzzCheck.h"

#include "liborvidqt/compensation/CompensationJson.h"
#include "libutils/RuntimeError.h"

#include <cmath>

using namespace Vostra::LibOrvid;
using Vostra::Fuzz::ExposureKind;
using Vostra::Fuzz::require;

namespace {

Compensation readOrNothing(const std::string& text, const ScanningParameters& parameters, bool& read)
{
    try {
        read = true;
        return compensationFromJson(text, parameters);
    } catch (const Vostra::LibUtils::RuntimeError&) {
        read = false;
        return Compensation();
    }
}

// Scaling by powers of two keeps every bit of a value between these bounds.
bool scalesExactly(double value)
{
    constexpr double smallest = 1e-290;
    constexpr double largest = 1e290;
    const double magnitude = std::fabs(value);
    return magnitude == 0.0 || (magnitude >= smallest && magnitude <= largest);
}

bool scalesExactly(const Compensation& compensation)
{
    for (std::size_t row = 0; row < compensation.channelCount(); ++row) {
        if (!scalesExactly(compensation.translation(row))) {
            return false;
        }
        for (std::size_t column = 0; column < compensation.channelCount(); ++column) {
            if (!scalesExactly(compensation.coefficient(row, column))) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const ScanningParameters parameters = Vostra::Fuzz::scanningParametersOf(data[0]);
    bool read = false;
    const Compensation compensation = readOrNothing(Vostra::Fuzz::inputText(data + 1, size - 1), parameters, read);
    if (!read) {
        return 0;
    }
    require(compensation.channelCount() == parameters.exposureTimes.size(),
            "a compensation read has one channel per exposure time");
    const ExposureKind kind = Vostra::Fuzz::exposureKindOf(data[0]);
    if (kind == ExposureKind::Unit || (kind == ExposureKind::PowersOfTwo && scalesExactly(compensation))) {
        std::string written;
        try {
            written = compensationToJson(compensation, parameters);
        } catch (const Vostra::LibUtils::RuntimeError&) {
            // Rescaled, a matrix near singular may no longer count as invertible.
            return 0;
        }
        bool reread = false;
        const Compensation again = readOrNothing(written, parameters, reread);
        require(reread, "a compensation written back reads back");
        require(again == compensation, "a compensation written back reads back equal");
    }
    return 0;
}

// Zoning and populations as JSON: read, and every value read is written back and reads back
// equal.

#include "FuzzCheck.h"

#include "liborvidqt/io/ZoningAndPopulationsJson.h"

using namespace Vostra::LibOrvidQt;
using Vostra::Fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto value = IO::readZoningAndPopulationsJson(Vostra::Fuzz::inputText(data, size));
    if (!value) {
        return 0;
    }
    const Vostra::LibOrvid::Index chamber(0);
    const std::string written = IO::writeZoningAndPopulationsJson(*value, chamber);
    const auto reread = IO::readZoningAndPopulationsJson(written);
    require(static_cast<bool>(reread), "a zoning written back reads back");
    require(Zoning::equals(reread->zoning, value->zoning), "a zoning written back reads back equal");
    require(Zoning::areValuesLockedTogether(reread->zoning) == Zoning::areValuesLockedTogether(value->zoning),
            "a zoning written back keeps its values-locked flag");
    require(reread->populations.size() == value->populations.size(), "the populations written back read back");
    // Colours lose their alpha part once written: the populations are compared by their text.
    require(IO::writeZoningAndPopulationsJson(*reread, chamber) == written,
            "a zoning written back is written again the same");
    return 0;
}

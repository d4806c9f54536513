// Zoning and populations as JSON: read, and every value read is written back and reads back
// equal.

#include "FuzzCheck.h"
#include "QuietLog.h"

#include "liborvidqt/io/ZoningAndPopulationsJson.h"

using namespace Vostra::LibOrvidQt;
using Vostra::Fuzz::require;

namespace {

// A polygon zone drawn on one channel against itself is read and written with its axes
// exchanged (its pair counts as its own reverse); on the plot's diagonal, the only place its
// droplets lie, both polygons hold the same droplets. Such a zoning comes back as it was
// after two round trips instead of one.
bool hasZoneOfOneChannel(const Zoning::Zoning& zoning)
{
    const auto* polygons = boost::get<Zoning::Polygons>(&zoning);
    if (polygons == nullptr) {
        return false;
    }
    for (std::size_t zone = 0; zone < polygons->channelPairCount(); ++zone) {
        if (polygons->channelPair(zone).x() == polygons->channelPair(zone).y()) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The reader logs every zoning it refuses.
    Vostra::Fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto value = IO::readZoningAndPopulationsJson(Vostra::Fuzz::inputText(data, size));
    if (!value) {
        return 0;
    }
    const Vostra::LibOrvid::Index chamber(0);
    const int roundTrips = hasZoneOfOneChannel(value->zoning) ? 2 : 1;
    std::string written;
    auto reread = value;
    for (int trip = 0; trip < roundTrips; ++trip) {
        written = IO::writeZoningAndPopulationsJson(*reread, chamber);
        reread = IO::readZoningAndPopulationsJson(written);
        require(static_cast<bool>(reread), "a zoning written back reads back");
    }
    require(Zoning::equals(reread->zoning, value->zoning), "a zoning written back reads back equal");
    require(Zoning::areValuesLockedTogether(reread->zoning) == Zoning::areValuesLockedTogether(value->zoning),
            "a zoning written back keeps its values-locked flag");
    require(reread->populations.size() == value->populations.size(), "the populations written back read back");
    // Colours lose their alpha part once written: the populations are compared by their text.
    if (roundTrips == 1) {
        require(IO::writeZoningAndPopulationsJson(*reread, chamber) == written,
                "a zoning written back is written again the same");
    }
    return 0;
}

// Plot settings as JSON: read, and every value read is written back and reads back equal.

#include "FuzzCheck.h"

#include "liborvidqt/io/PlotSetsJson.h"

using namespace Vostra::LibOrvidQt;
using Vostra::Fuzz::require;

namespace {

// Holds for empty pages too; the first plot with bounds set ends the search.
template <class Page> bool withoutBounds(const std::vector<Page>& pages)
{
    for (const auto& page : pages) {
        for (const auto& entry : page) {
            if (entry.second.bounds) {
                return false;
            }
        }
    }
    return true;
}

// Sums over the pages, so pages of 2, 0 and 3 plots give 5, and an empty page adds nothing.
template <class Page> std::size_t plotCount(const std::vector<Page>& pages)
{
    std::size_t count = 0;
    for (const auto& page : pages) {
        count += page.size();
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto plotSets = IO::readPlotSetsJson(Vostra::Fuzz::inputText(data, size));
    if (!plotSets) {
        return 0;
    }
    require(withoutBounds(plotSets->histogramSets()) && withoutBounds(plotSets->dotplot1DSets()) &&
                withoutBounds(plotSets->dotplot2DSets()),
            "plots read from a file have no bounds");
    const std::string written = IO::writePlotSetsJson(*plotSets);
    const auto reread = IO::readPlotSetsJson(written);
    // Has to come before the counts below, which dereference `reread`.
    require(static_cast<bool>(reread), "plot sets written back read back");
    // Compared with the first reading, because a plot dropped by the writer would be missing from
    // both texts compared below and go unnoticed there. Only totals per kind are compared, not
    // which page holds a plot.
    require(plotCount(reread->histogramSets()) == plotCount(plotSets->histogramSets()) &&
                plotCount(reread->dotplot1DSets()) == plotCount(plotSets->dotplot1DSets()) &&
                plotCount(reread->dotplot2DSets()) == plotCount(plotSets->dotplot2DSets()),
            "plot sets written back keep every plot");
    // Compares texts, not objects: writing the second reading has to reproduce `written` exactly.
    require(IO::writePlotSetsJson(*reread) == written, "plot sets written back read back equal");
    return 0;
}

/*
 * Prints plot bounds and 2-D plot sets for GoogleTest, which finds these overloads by
 * argument-dependent lookup, so they must stay in the records' namespace.
 */
#pragma once
// Readable failure messages for the 2-D plot records.

#include "liborvidqt/data/PlotSets.h"

#include <ostream>

namespace Vostra::LibOrvidQt::Data {

inline void PrintTo(const PlotBounds& bounds, std::ostream* out)
{
    *out << "{" << bounds.x_min << ", " << bounds.x_max << ", " << bounds.y_min << ", " << bounds.y_max << "}";
}

// Found through the optional's template argument, which brings this namespace into the lookup.
inline void PrintTo(const boost::optional<PlotBounds>& bounds, std::ostream* out)
{
    if (bounds) {
        PrintTo(*bounds, out);
    } else {
        *out << "no bounds";
    }
}

inline void PrintTo(const Dotplot2DSet& set, std::ostream* out)
{
    *out << "(" << set.x_channel << ", " << set.y_channel << ") ";
    PrintTo(set.bounds, out);
}

} // namespace Vostra::LibOrvidQt::Data

#pragma once
// 2-D plot sets and pages as the fixtures of the 2-D dot-plot pages write them: three plots in
// the cells a page fills (top left, top right, bottom left; the zoning panel takes the fourth).

#include "liborvidqt/data/PlotSets.h"

#include <boost/optional.hpp>

#include <cstddef>

namespace Vostra::TestSupport::Dotplot2dPages {

inline const LibOrvidQt::Data::PlotPosition topLeft{0U, 0U};
inline const LibOrvidQt::Data::PlotPosition topRight{0U, 1U};
inline const LibOrvidQt::Data::PlotPosition bottomLeft{1U, 0U};

// Channel `x` against channel `y` over `bounds` (none: the page completes them).
inline LibOrvidQt::Data::Dotplot2DSet entry(
    std::size_t x, std::size_t y,
    boost::optional<LibOrvidQt::Data::PlotBounds> bounds = LibOrvidQt::Data::PlotBounds(0, 10000, 0, 10000))
{
    LibOrvidQt::Data::Dotplot2DSet set;
    set.x_channel = x;
    set.y_channel = y;
    set.bounds = bounds;
    return set;
}

inline LibOrvidQt::Data::Dotplot2DPage page(LibOrvidQt::Data::Dotplot2DSet a, LibOrvidQt::Data::Dotplot2DSet b,
                                            LibOrvidQt::Data::Dotplot2DSet c)
{
    return {{topLeft, a}, {topRight, b}, {bottomLeft, c}};
}

} // namespace Vostra::TestSupport::Dotplot2dPages

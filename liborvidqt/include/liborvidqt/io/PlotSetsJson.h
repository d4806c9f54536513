#pragma once
// The plot settings file (.zvp): the plot pages of an experiment as JSON text.

#include "liborvidqt/data/PlotSets.h"

#include <boost/optional.hpp>

#include <string>

namespace Vostra::LibOrvidQt::IO {

// The whole UTF-8 text of a plot settings file; empty unless it is a complete document
// (see maximumJsonTextSize for the longest text taken). The records read have no bounds.
// Throws nothing and logs nothing: the caller reports an invalid file.
boost::optional<Data::PlotSets> readPlotSetsJson(const std::string& text);

// The document with two spaces of indentation and no line break after it; bounds are left out.
std::string writePlotSetsJson(const Data::PlotSets& plotSets);

} // namespace Vostra::LibOrvidQt::IO

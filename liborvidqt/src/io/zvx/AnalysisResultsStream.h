#pragma once
// "AnalysisResults.json" read in one pass, without building the document: a chamber of
// 20,000 droplets would otherwise build and free some 200,000 JSON values.

#include "liborvidqt/io/zvx/ChamberResults.h"

#include <QByteArray>

#include <boost/optional.hpp>

namespace Vostra::LibOrvidQt::IO {

// The artefacts and droplets of a text of the usual form: one "data" object with at most one
// "version", "droplets" and "artifacts" each, every droplet and artefact an object with one
// "x" and one "y" (and one "fluo", null or an object of numbers, one per channel), every value
// one the conversions take. None for any other text: the readers of the parsed document then
// give its result or its failure. Whenever this gives a result, theirs is the same.
boost::optional<ChamberDropletData> streamAnalysisResults(const QByteArray& text);

} // namespace Vostra::LibOrvidQt::IO

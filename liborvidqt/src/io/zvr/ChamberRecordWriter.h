#pragma once

#include "liborvidqt/data/Experiment.h"

#include <QDataStream>

namespace Vostra::LibOrvidQt::IO {

// Writes the records of the chambers in their order. The records and their images are coded
// on all cores a few chambers ahead of the device, so that coding and writing overlap and
// only those chambers are held coded in memory. RuntimeError for a chamber the format cannot
// hold; the stream's status tells whether the device took every byte.
void writeChamberRecords(QDataStream& stream, const Data::ChamberList& chambers);

} // namespace Vostra::LibOrvidQt::IO

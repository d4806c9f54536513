#pragma once
// The values the data set's signals and slots carry across threads.

#include "liborvidqt/compensation/Compensation.h"
#include "liborvidqt/dataset/AxisParameter.h"
#include "liborvidqt/zoning/Zoning.h"
#include "libutils/Polygon.h"

#include <QMetaType>

namespace Vostra::LibOrvidQt::Data {

// Registers them under the names the signatures use; the shell calls it at start-up. Callable
// any number of times.
void registerDataSetMetaTypes();

} // namespace Vostra::LibOrvidQt::Data

Q_DECLARE_METATYPE(Vostra::LibUtils::PolygonContainer_t)
Q_DECLARE_METATYPE(Vostra::LibOrvidQt::Zoning::Zoning)

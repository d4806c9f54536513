#include "liborvidqt/dataset/AxisParameter.h"

#include <cmath>

namespace Vostra::LibOrvidQt {

double roundForDisplay(double value)
{
    if (!std::isfinite(value)) {
        return value;
    }
    if (value > 1000.0) {
        return std::trunc(value);
    }
    const int decimals = value > 10.0 ? 1 : 2;
    return QString::number(value, 'f', decimals).toDouble();
}

} // namespace Vostra::LibOrvidQt

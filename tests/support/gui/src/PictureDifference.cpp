#include "guitestsupport/PictureDifference.h"

#include <cstdlib>
#include <stdexcept>

namespace Vostra::TestSupport {

PictureDifference pictureDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) {
        throw std::invalid_argument("pictures of different sizes");
    }
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    long long differing = 0;
    long long total = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(first.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x) {
            const int difference = std::abs(qRed(p[x]) - qRed(q[x])) + std::abs(qGreen(p[x]) - qGreen(q[x]))
                + std::abs(qBlue(p[x]) - qBlue(q[x]));
            total += difference;
            differing += difference > 96 ? 1 : 0;
        }
    }
    const double pixels = static_cast<double>(first.width()) * static_cast<double>(first.height());
    if (pixels == 0) {
        return {};
    }
    return {static_cast<double>(total) / pixels, static_cast<double>(differing) / pixels};
}

} // namespace Vostra::TestSupport

#include "liborvid/analysis/steps/dropletidentification/DensityMaps.h"

#include "imageprocessing/ImageOperations.h"
#include "libutils/Contract.h"
#include "libutils/Rounding.h"

#include <cmath>
#include <utility>

namespace Vostra::LibOrvid::Analysis::Steps {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double reduction = static_cast<double>(centreMapReduction);

} // namespace

LibImageProcessing::Image emptyCentreMap(const LibUtils::SizePoint& chamberSize)
{
    return LibImageProcessing::Image::filled({LibUtils::roundToSize(static_cast<double>(chamberSize.x()) / reduction),
                                              LibUtils::roundToSize(static_cast<double>(chamberSize.y()) / reduction)},
                                             0.0);
}

void markCentre(LibImageProcessing::Image& centreMap, const LibUtils::SizePoint& centre, float value)
{
    centreMap.set({centre.x() / centreMapReduction, centre.y() / centreMapReduction}, value);
}

double wideDensityNormalisation(double sigma)
{
    const double sum = 1.0 + 6.0 * std::exp(-1.0 / 8.0) + 12.0 * std::exp(-1.0 / 2.0) + 24.0 * std::exp(-9.0 / 8.0) +
                       48.0 * std::exp(-2.0) + 96.0 * std::exp(-25.0 / 8.0) + 192.0 * std::exp(-9.0 / 2.0);
    return sum / (2.0 * pi * sigma * sigma);
}

double localDensityNormalisation(double sigma)
{
    return (1.0 + 6.0 * std::exp(-9.0 / 2.0)) / (2.0 * pi * sigma * sigma);
}

LibImageProcessing::Image normalisedDensity(const LibImageProcessing::Image& centreMap, double sigma,
                                            double normalisation, LibImageProcessing::Image spare)
{
    const std::size_t kernel = LibUtils::roundToSize(2.0 * std::ceil(3.0 * sigma) + 1.0);
    LibImageProcessing::Image blurred = LibImageProcessing::gaussianBlur(centreMap, kernel, sigma);
    blurred /= normalisation;
    return LibImageProcessing::resize(blurred, reduction, std::move(spare));
}

LibImageProcessing::Image wideDensity(const LibImageProcessing::Image& centreMap, double dropletDiameter,
                                      LibImageProcessing::Image spare)
{
    const double sigma = 2.0 * dropletDiameter / reduction;
    return normalisedDensity(centreMap, sigma, wideDensityNormalisation(sigma), std::move(spare));
}

LibImageProcessing::Image localDensity(const LibImageProcessing::Image& centreMap, double dropletDiameter,
                                       LibImageProcessing::Image spare)
{
    const double sigma = dropletDiameter / (3.0 * reduction);
    return normalisedDensity(centreMap, sigma, localDensityNormalisation(sigma), std::move(spare));
}

} // namespace Vostra::LibOrvid::Analysis::Steps

#include "liborvid/analysis/steps/dropletidentification/ProfileMeasures.h"

#include "liborvid/analysis/steps/dropletidentification/ChannelMeasure.h"
#include "liborvid/analysis/steps/dropletidentification/ClassicKernels.h"

#include "libutils/Contract.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>

namespace Vostra::LibOrvid::Analysis::Steps {

namespace {

struct Centre {
    double x;
    double y;
};

float signalAt(const LibImageProcessing::Image& signal, const LibUtils::SizePoint& p)
{
    return static_cast<float>(signal.at(p));
}

// The intensity-weighted centre of the droplet's pixels when configured, else its centre.
// A droplet without any signal keeps its geometric centre.
Centre profileCentre(const ProfileContext& context, const LibImageProcessing::Feature& droplet)
{
    const auto centre = droplet.center();
    const Centre geometric{static_cast<double>(centre.x()), static_cast<double>(centre.y())};
    if (!context.config.m_use_mass_center_for_symmetry_error_computation) {
        return geometric;
    }
    double sum = 0.0;
    double sumX = 0.0;
    double sumY = 0.0;
    for (const auto& p : droplet.pixels) {
        const double v = signalAt(context.signal, p);
        sum += v;
        sumX += v * static_cast<double>(p.x());
        sumY += v * static_cast<double>(p.y());
    }
    if (!(sum > 0.0)) {
        return geometric;
    }
    return {sumX / sum, sumY / sum};
}

struct SumsOverSignificant {
    double deviations = 0.0;
    double squaredDeviations = 0.0;
    double count = 0.0;
};

SumsOverSignificant sumsOverSignificant(const cv::Mat& image)
{
    VEXOR_EXPECTS(image.type() == CV_32F && !image.empty());
    const double mean = cv::mean(image)[0];
    SumsOverSignificant sums;
    for (int y = 0; y < image.rows; ++y) {
        const float* row = image.ptr<float>(y);
        for (int x = 0; x < image.cols; ++x) {
            if (std::abs(row[x]) >= 1e-6F) {
                const double deviation = static_cast<double>(row[x]) - mean;
                sums.deviations += deviation;
                sums.squaredDeviations += deviation * deviation;
                sums.count += 1.0;
            }
        }
    }
    return sums;
}

} // namespace

double centralMedian(const ProfileContext& context, const LibImageProcessing::Feature& droplet)
{
    const double dropletDiameter = context.config.m_drop_diameter / context.config.m_resolution;
    return centralPercentile(droplet, context.signal, dropletDiameter / 4.0, 0.5);
}

ProfileMeasure profileMeasures(const ProfileContext& context, const LibImageProcessing::Feature& droplet,
                               const LibImageProcessing::Image& domeKernel, double r1, double r2)
{
    const double background = centralMedian(context, droplet);
    const Centre p0 = profileCentre(context, droplet);

    double ringPixels = 0.0;
    double positivePixels = 0.0;
    double largestExcess = 0.0;
    for (const auto& q : droplet.pixels) {
        const double dx = static_cast<double>(q.x()) - p0.x;
        const double dy = static_cast<double>(q.y()) - p0.y;
        const double distance = std::sqrt(dx * dx + dy * dy);
        if (!(distance > r1 && distance < r2)) {
            continue;
        }
        const double v = 65536.0 * signalAt(context.signal, q);
        const double excess = std::max(v - background, 0.0) / (v + 1.0);
        ringPixels += 1.0;
        if (excess > 0.0) {
            positivePixels += 1.0;
        }
        largestExcess = std::max(largestExcess, excess);
    }

    ProfileMeasure measure;
    measure.symmetry = ringPixels > 0.0 ? positivePixels * largestExcess / ringPixels : 0.0;

    const int n = LibUtils::narrow<int>(std::ceil(r1));
    const int cx = LibUtils::narrow<int>(std::floor(p0.x));
    const int cy = LibUtils::narrow<int>(std::floor(p0.y));
    VEXOR_EXPECTS(cx >= n && cy >= n);
    LibImageProcessing::Image patch(context.signal.mat()(cv::Rect(cx - n, cy - n, 2 * n + 1, 2 * n + 1)).clone());
    clearOutsideDisc(patch, r1);
    measure.dome = 1.0 - (patternCorrelation(patch, domeKernel) + 1.0) / 2.0;
    return measure;
}

double patternCorrelation(const LibImageProcessing::Image& a, const LibImageProcessing::Image& b)
{
    VEXOR_EXPECTS(a.size() == b.size());
    const SumsOverSignificant sa = sumsOverSignificant(a.mat());
    const SumsOverSignificant sb = sumsOverSignificant(b.mat());
    const double crossed = sa.deviations * sb.deviations;
    const double squaredA = sb.count * sa.squaredDeviations;
    const double squaredB = sa.count * sb.squaredDeviations;
    return crossed / std::sqrt(squaredA * squaredB);
}

} // namespace Vostra::LibOrvid::Analysis::Steps

#include "ChannelRenderer.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace Vostra::ChamberGen {

namespace {

constexpr double fullScale = 65535.0;
constexpr double saturatedLevel = 1.5 * fullScale;

// Raises the pixels under an ellipse to oil + level x profile(rho), rho the elliptic radius.
template <class Profile>
void stampEllipse(cv::Mat& image, const cv::Point2d& centre, const cv::Point2d& axis, double halfLength,
                  double halfWidth, double base, double level, Profile profile)
{
    const double reach = std::max(halfLength, halfWidth);
    const int x0 = std::max(0, static_cast<int>(std::floor(centre.x - reach)));
    const int y0 = std::max(0, static_cast<int>(std::floor(centre.y - reach)));
    const int x1 = std::min(image.cols - 1, static_cast<int>(std::ceil(centre.x + reach)));
    const int y1 = std::min(image.rows - 1, static_cast<int>(std::ceil(centre.y + reach)));
    for (int y = y0; y <= y1; ++y) {
        float* row = image.ptr<float>(y);
        for (int x = x0; x <= x1; ++x) {
            const double dx = x - centre.x;
            const double dy = y - centre.y;
            const double along = (dx * axis.x + dy * axis.y) / halfLength;
            const double across = (-dx * axis.y + dy * axis.x) / halfWidth;
            const double rho2 = along * along + across * across;
            if (rho2 < 1.0) {
                row[x] = std::max(row[x], static_cast<float>(base + level * profile(rho2)));
            }
        }
    }
}

// Fluorescence of a flattened sphere: its thickness.
double dome(double rho2)
{
    return std::sqrt(1.0 - rho2);
}

double flatSpeck(double rho2)
{
    return 1.0 - rho2 * rho2;
}

} // namespace

ChannelRenderer::ChannelRenderer(const ChamberSpec& spec, const ChamberLayout& layout)
    : m_spec(spec), m_layout(layout), m_vignette(layout.field, CV_32F)
{
    const double cx = layout.field.width * 0.5;
    const double cy = layout.field.height * 0.5;
    const double corner2 = cx * cx + cy * cy;
    for (int y = 0; y < layout.field.height; ++y) {
        float* row = m_vignette.ptr<float>(y);
        for (int x = 0; x < layout.field.width; ++x) {
            const double r2 = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / corner2;
            row[x] = static_cast<float>(1.0 - spec.vignetting * r2);
        }
    }
}

cv::Mat ChannelRenderer::render(const std::vector<PlacedDroplet>& droplets, const std::vector<DustSpeck>& dust,
                                std::size_t channel) const
{
    const ChannelSpec& levels = m_spec.channels.at(channel);
    cv::Mat image(m_layout.field, CV_32F, cv::Scalar(m_spec.background));
    image.setTo(m_spec.oilLevel, m_layout.region);

    for (const auto& droplet : droplets) {
        const double level = droplet.saturated           ? saturatedLevel
                             : droplet.positive[channel] ? levels.positiveLevel
                                                         : levels.negativeLevel;
        stampEllipse(image, droplet.centre, droplet.axis, droplet.halfLength, droplet.radius, m_spec.oilLevel, level,
                     dome);
    }
    for (const auto& speck : dust) {
        for (const auto& blob : speck.blobs) {
            stampEllipse(image, blob.centre, blob.axis, blob.halfLength, blob.halfWidth, m_spec.oilLevel, speck.level,
                         flatSpeck);
        }
    }

    cv::multiply(image, m_vignette, image);
    if (m_spec.blurSigma > 0.0) {
        cv::GaussianBlur(image, image, cv::Size(0, 0), m_spec.blurSigma, m_spec.blurSigma, cv::BORDER_REFLECT_101);
    }

    // Shot noise (variance proportional to the level) and read noise.
    cv::Mat deviation;
    cv::max(image, 0.0, deviation);
    deviation = deviation * m_spec.gain + m_spec.readNoise * m_spec.readNoise;
    cv::sqrt(deviation, deviation);
    cv::Mat noise(image.size(), CV_32F);
    cv::RNG random(m_spec.seed * 7919 + channel + 1);
    random.fill(noise, cv::RNG::NORMAL, 0.0, 1.0);
    image += noise.mul(deviation);

    cv::Mat result;
    image.convertTo(result, CV_16U); // rounded and saturated to [0, 65535]
    return result;
}

} // namespace Vostra::ChamberGen

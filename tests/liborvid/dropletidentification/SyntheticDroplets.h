#pragma once
// Small hand-made chambers for the droplet identification tests: flat-topped bright discs on
// a dark background, with the features maxima detection would hand over for them.

#include "imageprocessing/Feature.h"
#include "imageprocessing/Image.h"
#include "liborvid/analysis/ChamberLocatorResult.h"
#include "liborvid/analysis/ChipAllChannels.h"
#include "liborvid/analysis/Config.h"

#include <opencv2/core.hpp>

#include <cmath>
#include <cstddef>
#include <map>
#include <vector>

namespace DropletTesting {

using Vostra::LibImageProcessing::Feature;
using Vostra::LibImageProcessing::Image;
using Vostra::LibOrvid::Analysis::ChamberLocatorResult;
using Vostra::LibOrvid::Analysis::ChipAllChannels;
using Vostra::LibOrvid::Analysis::Config;
using Vostra::LibUtils::SizePoint;

constexpr double pi = 3.14159265358979323846;

// The pixels within `radius` of the centre, row by row.
inline std::vector<SizePoint> discPixels(const SizePoint& centre, double radius)
{
    std::vector<SizePoint> pixels;
    const int r = static_cast<int>(std::ceil(radius));
    const int cx = static_cast<int>(centre.x());
    const int cy = static_cast<int>(centre.y());
    for (int y = cy - r; y <= cy + r; ++y) {
        for (int x = cx - r; x <= cx + r; ++x) {
            if (x >= 0 && y >= 0 && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) {
                pixels.emplace_back(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
            }
        }
    }
    return pixels;
}

// A feature as maxima detection builds it for these pixels, with a box of the given sides
// and a perimeter that makes a disc perfectly circular.
inline Feature featureOf(std::vector<SizePoint> pixels, double width, double length)
{
    Feature feature;
    std::size_t sx = 0;
    std::size_t sy = 0;
    for (const auto& p : pixels) {
        sx += p.x();
        sy += p.y();
    }
    const std::size_t n = pixels.empty() ? 1 : pixels.size();
    feature.box.center = {sx / n, sy / n};
    feature.box.width = width;
    feature.box.length = length;
    feature.area = static_cast<double>(pixels.size());
    feature.perimeter = std::sqrt(4.0 * pi * feature.area);
    feature.pixels = std::move(pixels);
    return feature;
}

inline Feature discFeature(const SizePoint& centre, double radius)
{
    return featureOf(discPixels(centre, radius), 2.0 * radius, 2.0 * radius);
}

struct SyntheticDroplet {
    SizePoint centre;
    std::map<std::size_t, float> intensity; // per channel
    double radius = 8.0;
};

// A chamber of the given image size whose located chamber (for the default margin of the
// configuration) fills the image exactly as step 2 would have cropped it.
struct SyntheticChamber {
    SyntheticChamber(const Config& config, const SizePoint& imageSize, const std::vector<std::size_t>& channels,
                     float background = 0.05F)
        : size(imageSize)
    {
        const std::size_t margin = config.marginInPixels();
        located.width = imageSize.x() - 2 * margin;
        located.height = imageSize.y() - 2 * margin;
        located.topLeft = {margin + cropOrigin.x(), margin + cropOrigin.y()};
        located.topRight = {located.topLeft.x() + located.width, located.topLeft.y()};
        located.bottomLeft = {located.topLeft.x(), located.topLeft.y() + located.height};
        located.bottomRight = {located.topLeft.x() + located.width, located.topLeft.y() + located.height};
        located.croppedChamberMask = Image::filled(imageSize, 1.0);
        for (const auto channel : channels) {
            images[channel] = cv::Mat(static_cast<int>(imageSize.y()), static_cast<int>(imageSize.x()), CV_32F,
                                      cv::Scalar(background));
        }
    }

    void add(const SyntheticDroplet& droplet)
    {
        const auto pixels = discPixels(droplet.centre, droplet.radius);
        for (auto& [channel, mat] : images) {
            const auto found = droplet.intensity.find(channel);
            const float value = found == droplet.intensity.end() ? 0.3F : found->second;
            for (const auto& p : pixels) {
                if (p.x() < size.x() && p.y() < size.y()) {
                    mat.at<float>(static_cast<int>(p.y()), static_cast<int>(p.x())) = value;
                }
            }
        }
        features.push_back(discFeature(droplet.centre, droplet.radius));
    }

    ChipAllChannels chip() const
    {
        ChipAllChannels result;
        for (const auto& [channel, mat] : images) {
            result.images.emplace(channel, Image(mat.clone()));
            result.rawImages.emplace(channel, Image(mat.clone()));
        }
        return result;
    }

    SizePoint size;
    SizePoint cropOrigin{100, 60};
    ChamberLocatorResult located;
    std::map<std::size_t, cv::Mat> images;
    std::vector<Feature> features;
};

// A hexagonal array of droplets of spacing `pitch` filling a rectangle of the chamber.
inline void addArray(SyntheticChamber& chamber, const SizePoint& from, const SizePoint& to, double pitch,
                     const SyntheticDroplet& pattern)
{
    const double rowPitch = pitch * std::sqrt(3.0) / 2.0;
    int row = 0;
    for (double y = static_cast<double>(from.y()); y <= static_cast<double>(to.y()); y += rowPitch, ++row) {
        for (double x = static_cast<double>(from.x()) + (row % 2) * pitch / 2.0; x <= static_cast<double>(to.x());
             x += pitch) {
            SyntheticDroplet droplet = pattern;
            droplet.centre = {static_cast<std::size_t>(std::lround(x)), static_cast<std::size_t>(std::lround(y))};
            chamber.add(droplet);
        }
    }
}

} // namespace DropletTesting

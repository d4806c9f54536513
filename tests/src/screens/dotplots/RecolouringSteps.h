#pragma once
// Checks a dot plot through steps that recolour its kept dots (a colour mode, a selected
// population, other chambers): after each step the picture the plot shows must be the one Qwt
// draws with its own symbols for the same curves, and a step that recolours must change the
// picture's set of dot colours.

#include "guitestsupport/PictureDifference.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/zoning/PosNegThreshold.h"
#include "visualization/dotplots/AbstractDotplot.h"
#include "visualization/dotplots/DotCurve.h"

#include <QApplication>
#include <QImage>
#include <QRgb>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace Vostra::Gui::RecolouringSteps {

struct Step {
    const char* what;
    std::function<void()> take;
    // Whether the step changes the dots' colours (not only which dots are shown).
    bool recolours = true;
};

inline QImage shownPicture(Visualization::Dotplots::AbstractDotplot& plot)
{
    return plot.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The plot drawn again by Qwt's own symbols: every curve off the raster fast path until the
// plot's next redraw rebuilds its curves.
inline QImage qwtSymbolsPicture(Visualization::Dotplots::AbstractDotplot& plot)
{
    for (std::size_t k = 0; k < plot.curveCount(); ++k) {
        dynamic_cast<Visualization::Dotplots::DotCurve&>(*plot.curve(k)).setRasterFastPath(false);
    }
    plot.replot();
    return shownPicture(plot);
}

// Thresholds between the negative (1000) and positive (8000) clusters of the test
// experiments in every channel and chamber, so that the droplets fall in several classes.
inline void splitTheClusters(LibOrvidQt::Data::ExperimentDataSet& dataSet, std::size_t chamberCount)
{
    const auto channels = dataSet.channelIds();
    LibOrvidQt::Zoning::PosNegThreshold thresholds(channels, chamberCount, false);
    for (const auto channel : channels) {
        for (std::size_t chamber = 0; chamber < chamberCount; ++chamber) {
            thresholds.setThreshold(channel, chamber, 4500);
        }
    }
    dataSet.resetZoning(thresholds);
}

// The clearly coloured (not grey) colours, 16 levels a component, that cover at least 4
// pixels.
inline std::set<QRgb> dotColours(const QImage& picture)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = (line[x] & 0x00f0f0f0u) | 0xff000000u;
            const int high = std::max({qRed(c), qGreen(c), qBlue(c)});
            const int low = std::min({qRed(c), qGreen(c), qBlue(c)});
            if (high - low > 40) {
                ++counts[c];
            }
        }
    }
    std::set<QRgb> colours;
    for (const auto& [colour, count] : counts) {
        if (count >= 4) {
            colours.insert(colour);
        }
    }
    return colours;
}

inline void checkSteps(Visualization::Dotplots::AbstractDotplot& plot, const std::vector<Step>& steps)
{
    std::set<QRgb> before;
    bool first = true;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.take();
        QApplication::processEvents();
        const QImage shown = shownPicture(plot);
        const QImage reference = qwtSymbolsPicture(plot);
        ASSERT_EQ(shown.size(), reference.size());
        const auto drawn = TestSupport::pictureDifference(shown, reference);
        // Tighter than the image tests' tolerance: a few hundred dots left out or kept from the
        // step before stay within that.
        EXPECT_LT(drawn.mean, 0.05);
        EXPECT_LT(drawn.strongShare, 0.0002);
        const auto colours = dotColours(shown);
        if (!first && step.recolours) {
            EXPECT_NE(colours, before) << colours.size() << " dot colours as before";
        }
        before = colours;
        first = false;
    }
}

} // namespace Vostra::Gui::RecolouringSteps

#pragma once
// The two paged plot screens of the analysis screen, the 1-D page and the histogram page, as a
// table for the tests that hold both to one rule: the screen, its page type, where the
// experiment keeps its pages, how a plot's view is read and zoomed, and the bounds a loaded
// entry without any is given. PagedScreenTest opens either screen over an experiment with
// electronic records and drives its page navigation.

#include "screens/dotplots/Dotplot1dWidget.h"
#include "screens/dotplots/HistogramPlotsWidget.h"
#include "screens/widgets/PlotNavigationWidget.h"
#include "screens/zoning/ZoningWidget.h"

#include "datamodelsupport/Dotplot2dPages.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "zoningeditor/PlotNavigator.h"

#include <QDir>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <boost/optional.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vostra::Gui::PagedScreens {

using LibOrvidQt::AxisParameter;
using LibOrvidQt::Data::PlotBounds;

using TestSupport::Dotplot2dPages::bottomLeft;
using TestSupport::Dotplot2dPages::topLeft;
using TestSupport::Dotplot2dPages::topRight;

inline PlotBounds boundsOf(const ZoningEditor::AxesBounds& view)
{
    return PlotBounds(view.xMin, view.xMax, view.yMin, view.yMax);
}

// A screen's row: its widget, plot and page types and the droplets of each chamber of the
// experiment its tests open.
template <class ScreenWidget, class ScreenPlot, class ScreenPage, std::size_t droplets>
struct ScreenRow {
    using Widget = ScreenWidget;
    using Plot = ScreenPlot;
    using Page = ScreenPage;
    static constexpr std::size_t dropletsPerChamber = droplets;
};

struct Dotplot1dScreen
    : ScreenRow<Dotplot1dWidget, Visualization::Dotplots::Dotplot1d, LibOrvidQt::Data::Dotplot1DPage, 200> {
    static constexpr const wchar_t* auditTitle = L"1D-Dotplot page";

    static PlotBounds viewOf(const Plot& plot) { return boundsOf(plot.navigator()->axesBounds()); }
    // As the user's zoom leaves the plot.
    static void zoom(Plot& plot, const PlotBounds& view)
    {
        plot.navigator()->setCurrentBounds({view.x_min, view.x_max, view.y_min, view.y_max});
        plot.setAxisScale(QwtPlot::yLeft, view.y_min, view.y_max);
        plot.setAxisScale(QwtPlot::xBottom, view.x_min, view.x_max);
        plot.updateAxes();
    }
    static PlotBounds zoomedBounds() { return PlotBounds(0, 300, 500, 9000); }
    // The whole droplet index over the channel's range; none for a channel the experiment lacks.
    static boost::optional<PlotBounds> completedBounds(const AxisParameter* channel)
    {
        if (channel == nullptr) {
            return boost::none;
        }
        return PlotBounds(0, 65535, static_cast<double>(channel->minimum), static_cast<double>(channel->maximum));
    }
    static std::vector<Page> stored(const LibOrvidQt::Data::ExperimentDataSet& data_set)
    {
        return data_set.plotSets().dotplot1DSets();
    }
    static void store(LibOrvidQt::Data::ExperimentDataSet& data_set, std::vector<Page> pages)
    {
        data_set.setPlotSets(boost::none, std::move(pages), boost::none);
    }
};

struct HistogramScreen
    : ScreenRow<HistogramPlotsWidget, Visualization::Dotplots::HistogramPlot, LibOrvidQt::Data::HistogramPage, 300> {
    static constexpr const wchar_t* auditTitle = L"Histograms plot page";

    static PlotBounds viewOf(const Plot& plot) { return boundsOf(plot.axesBounds()); }
    static void zoom(Plot& plot, const PlotBounds& view)
    {
        plot.setAxesBounds({view.x_min, view.x_max, view.y_min, view.y_max});
    }
    static PlotBounds zoomedBounds() { return PlotBounds(100, 30000, 0, 900); }
    // The whole 16-bit scale on both axes, whatever the channel.
    static boost::optional<PlotBounds> completedBounds(const AxisParameter*) { return PlotBounds(0, 65535, 0, 65535); }
    static std::vector<Page> stored(const LibOrvidQt::Data::ExperimentDataSet& data_set)
    {
        return data_set.plotSets().histogramSets();
    }
    static void store(LibOrvidQt::Data::ExperimentDataSet& data_set, std::vector<Page> pages)
    {
        data_set.setPlotSets(std::move(pages), boost::none, boost::none);
    }
};

// A page of the three cells with these channels, top left, top right, bottom left.
template <class Page>
Page pageOf(std::size_t a, std::size_t b, std::size_t c, boost::optional<PlotBounds> bounds = boost::none)
{
    Page result;
    for (const auto& [cell, channel] : {std::make_pair(topLeft, a), {topRight, b}, {bottomLeft, c}}) {
        typename Page::mapped_type entry;
        entry.y_channel = channel;
        entry.bounds = bounds;
        result.emplace(cell, entry);
    }
    return result;
}

template <class Page>
std::vector<std::size_t> channelsOf(const Page& page)
{
    std::vector<std::size_t> channels;
    for (const auto& [cell, entry] : page) {
        channels.push_back(entry.y_channel);
    }
    return channels;
}

// The screen over an experiment "Exp" with electronic records, shown, with a logged-in analyst.
template <class Screen>
class PagedScreenTest : public ::testing::Test {
protected:
    using Page = typename Screen::Page;

    static Page page(std::size_t a, std::size_t b, std::size_t c, boost::optional<PlotBounds> bounds = boost::none)
    {
        return pageOf<Page>(a, b, c, bounds);
    }

    // Without `analyst` nobody is logged in: the records refuse every entry.
    void open(const std::vector<std::size_t>& channels, bool analyst = true)
    {
        if (analyst) {
            session.loginWithAllPermissions(L"admin");
        }
        auto experiment = TestSupport::ExperimentBuilder()
                              .channels(channels)
                              .chambers(2)
                              .dropletsPerChamber(Screen::dropletsPerChamber)
                              .build();
        experiment.setName(L"Exp");
        experiment.restoreRegulatoryData(LibElectronicRecords::RegulatoryData());
        LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
        dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
        screen = std::make_unique<typename Screen::Widget>(&dataSet, nullptr);
        screen->resize(1400, 900);
        screen->show();
        screen->processNewChannelConfiguration(dataSet.axisParameters());
        screen->onChamberSelectionChanged({LibOrvid::Index(0), LibOrvid::Index(1)});
    }

    void click(const char* button)
    {
        screen->zoningWidget()->template findChild<QPushButton*>(QString::fromLatin1(button))->click();
    }

    PlotNavigationWidget* navigation() const
    {
        return screen->zoningWidget()->template findChild<PlotNavigationWidget*>();
    }
    int navigationPage() const { return navigation()->currentPage(); }
    int navigationCount() const { return navigation()->pageCount(); }

    std::vector<Page> stored() const { return Screen::stored(dataSet); }

    // The page entries of the experiment's audit trail.
    std::vector<std::wstring> pageEntries() const
    {
        std::vector<std::wstring> entries;
        for (const auto& entry : dataSet.experiment().auditTrail()) {
            if (entry.message.rfind(Screen::auditTitle, 0) == 0) {
                entries.push_back(entry.message);
            }
        }
        return entries;
    }

    std::wstring pageEntry(const std::wstring& action, int page, int total) const
    {
        return std::wstring(Screen::auditTitle) + L": " + action + L" on page " + std::to_wstring(page)
               + L", total of pages is now: " + std::to_wstring(total);
    }

    TestSupport::ServiceSession session = TestSupport::ServiceSession::regulated();
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    std::unique_ptr<typename Screen::Widget> screen;
};

// The screen with a folder for the images its writers draw.
template <class Screen>
class PagedScreenImagesTest : public PagedScreenTest<Screen> {
protected:
    // The files of a sub-folder of the image folder, by name.
    QStringList filesIn(const QString& folder) const
    {
        return QDir(directory.path() + "/" + folder).entryList(QDir::Files, QDir::Name);
    }
    QTemporaryDir directory;
};

} // namespace Vostra::Gui::PagedScreens

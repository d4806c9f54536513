#include "screens/explore/DotplotTripletHolder.h"

#include "screens/dotplots/DotplotPages.h"

#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "visualization/dotplots/Dotplot2dWithZones.h"
#include "visualization/dotplots/GuardedWork.h"

#include <QGridLayout>

#include <algorithm>

namespace Vostra::Gui {

namespace {

using Visualization::Dotplots::Dotplot2dWithZones;
using Visualization::Dotplots::guarded;

constexpr int tripletPlotWidth = 500;

bool axesHoldChannel(const QList<LibOrvidQt::AxisParameter>& parameters, std::size_t channel)
{
    return std::any_of(parameters.begin(), parameters.end(),
                       [channel](const LibOrvidQt::AxisParameter& parameter) { return parameter.channel_id == channel; });
}

} // namespace

DotplotTripletHolder::DotplotTripletHolder(QWidget* parent, int layout_flag)
    : QWidget(parent), m_layout(new QGridLayout(this)), m_layout_flag(layout_flag)
{
    m_layout->setSpacing(30);
}

DotplotTripletHolder::~DotplotTripletHolder() = default;

void DotplotTripletHolder::buildPlots(LibOrvidQt::Data::ExperimentDataSet* data_set)
{
    createPlots(data_set);
    placePlots();
    for (auto* plot : plots()) {
        plot->setColorMode(LibOrvidQt::FourColors);
    }
}

void DotplotTripletHolder::createPlots(LibOrvidQt::Data::ExperimentDataSet* data_set)
{
    for (const auto& [x, y] : {std::pair<std::size_t, std::size_t>{0, 1}, {0, 2}, {2, 1}}) {
        addPlot(createPlot(data_set, x, y));
    }
}

Dotplot2dWithZones* DotplotTripletHolder::createPlot(LibOrvidQt::Data::ExperimentDataSet* data_set,
                                                    std::size_t x_channel, std::size_t y_channel)
{
    auto* plot = new Dotplot2dWithZones(data_set, x_channel, y_channel, nullptr);
    plot->setFixedWidth(tripletPlotWidth);
    connect(plot, &Dotplot2dWithZones::zoneChanged, this, &DotplotTripletHolder::zonesChanged);
    return plot;
}

std::vector<Dotplot2dWithZones*> DotplotTripletHolder::plots() const
{
    return m_plots;
}

void DotplotTripletHolder::addPlot(Dotplot2dWithZones* plot)
{
    m_plots.push_back(plot);
}

void DotplotTripletHolder::placePlots()
{
    const auto all = plots();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const int index = static_cast<int>(i);
        if (m_layout_flag == 0) {
            m_layout->addWidget(all[i], index, 0);
        } else {
            m_layout->addWidget(all[i], index % 2, index / 2);
        }
    }
}

void DotplotTripletHolder::onChamberSelectionChanged(QList<LibOrvid::Index> indexes)
{
    guarded(this, [&] {
        for (auto* plot : plots()) {
            plot->onChamberSelectionChanged(indexes);
        }
    });
}

void DotplotTripletHolder::onAxisUpdated(QList<LibOrvidQt::AxisParameter> parameters)
{
    guarded(this, [&] {
        for (auto* plot : plots()) {
            plot->updateAxis(parameters);
        }
    });
}

void DotplotTripletHolder::forceRedraw()
{
    // A hidden plot redraws when it is next shown.
    guarded(this, [&] {
        for (auto* plot : plots()) {
            plot->requestRedraw();
        }
    });
}

void DotplotTripletHolder::onColorModeChanged(LibOrvidQt::ColorMode mode)
{
    for (auto* plot : plots()) {
        plot->setColorMode(mode);
    }
}

void DotplotTripletHolder::display(LibOrvid::ZoneContainer_t zones)
{
    guarded(this, [&] {
        for (auto* plot : plots()) {
            plot->display(zones);
        }
    });
}

void DotplotTripletHolder::processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters)
{
    guarded(this, [&] {
        const auto all = plots();
        std::vector<std::size_t> channels;
        for (const auto& parameter : parameters) {
            channels.push_back(parameter.channel_id);
        }
        std::vector<LibOrvidQt::Data::PlotPosition> current;
        for (auto* plot : all) {
            current.push_back({plot->xChannel(), plot->yChannel()});
        }
        const auto pairs = tripletChannelPairs(current, channels);
        for (std::size_t i = 0; i < all.size() && i < pairs.size(); ++i) {
            all[i]->setChannels(pairs[i].x(), pairs[i].y());
            all[i]->setVisible(axesHoldChannel(parameters, pairs[i].x()) && axesHoldChannel(parameters, pairs[i].y()));
            all[i]->updateAxis(parameters);
        }
    });
}

} // namespace Vostra::Gui

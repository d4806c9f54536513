#include "visualization/dotplots/CompensationDotplot2d.h"

#include "visualization/dotplots/PartedPointSeries.h"

#include "PointExtent.h"

#include "liborvidqt/compensation/ChannelPairCompensation.h"
#include "libutils/Contract.h"
#include "zoningeditor/PlotNavigator.h"

#include <qwt_plot_curve.h>

#include <QMessageBox>

#include <algorithm>

namespace Vostra::Gui::Visualization::Dotplots {

CompensationDotplot2d::CompensationDotplot2d(LibOrvidQt::Data::ExperimentDataSet* dataSet, std::size_t xChannel,
                                             std::size_t yChannel, QWidget* parent)
    : AbstractDotplot2d(dataSet, xChannel, yChannel, parent)
{
    createCurves();
}

QColor CompensationDotplot2d::curveColor(std::size_t i) const
{
    static const QColor colours[] = {QColor(QStringLiteral("#B2B2B2")), QColor(QStringLiteral("#4B4F5D"))};
    VEXOR_EXPECTS(i <= 1);
    return colours[i];
}

QString CompensationDotplot2d::plotKind() const
{
    return QStringLiteral("compensation_plot_") + m_data_set->channelName(m_x_channel) + QStringLiteral("_")
        + m_data_set->channelName(m_y_channel);
}

void CompensationDotplot2d::extractDataForCurves(const std::vector<LibOrvid::Index>& chambers)
{
    VEXOR_EXPECTS(!chambers.empty());
    using Buffer = LibOrvidQt::DotCloud::Buffer;
    const auto buffers = m_data_set->pipelines().buffers();
    LibOrvidQt::DotCloud::Chambers shown;
    shown.reserve(chambers.size());
    for (const auto& chamber : chambers) {
        shown.push_back(buffers->sharedBuffer(static_cast<std::size_t>(chamber.chamberNumber())));
    }
    const LibOrvidQt::ChannelPair channels{m_x_channel, m_y_channel};
    std::vector<double> recipe{static_cast<double>(m_x_channel), static_cast<double>(m_y_channel)};
    const auto dropletCount = [](const Buffer& chamber) { return chamber.droplets().size(); };
    bool computed = m_current.placePoints(shown, recipe, dropletCount, [channels](std::size_t, const Buffer& chamber, QPointF* out) {
        LibOrvidQt::writeChamberPoints(chamber, channels, out);
    });
    if (m_compensation) {
        // The matrix is part of what the compensated points are computed of.
        const std::size_t k = m_compensation->channelCount();
        for (std::size_t row = 0; row < k; ++row) {
            for (std::size_t column = 0; column < k; ++column) {
                recipe.push_back(m_compensation->coefficient(row, column));
            }
            recipe.push_back(m_compensation->translation(row));
        }
        const LibOrvid::ChannelPairCompensation pair(*m_compensation, m_x_channel, m_y_channel);
        m_values.table(shown);
        // Each chamber's extent is taken while its points are still in the cache.
        std::vector<PointExtent> extents(shown.size());
        const auto fill = [this, &pair, &extents](std::size_t c, const Buffer& chamber, QPointF* out) {
            const auto& channels = m_values.channels(c);
            const auto rowOf = [&channels](std::size_t channel) {
                return static_cast<std::size_t>(std::find(channels.begin(), channels.end(), channel) - channels.begin());
            };
            const std::size_t xRow = rowOf(m_x_channel);
            const std::size_t yRow = rowOf(m_y_channel);
            if (m_values.rows(c) != nullptr && channels.size() == pair.channelCount() && xRow < channels.size()
                && yRow < channels.size()) {
                pair.applyToTable(m_values.rows(c), chamber.droplets().size(), xRow, yRow, out);
            } else {
                LibOrvidQt::writeChamberCompensatedPoints(chamber, pair, out);
            }
            extents[c] = PointExtent::of(chamber.droplets().size(), [out](std::size_t i) -> const QPointF& { return out[i]; });
        };
        const bool compensated = m_compensated.placePoints(shown, recipe, dropletCount, fill);
        computed = compensated || computed;
        if (compensated) {
            PointExtent all;
            for (const auto& extent : extents) {
                all.add(extent);
            }
            m_bounds[1] = {&m_compensated, m_compensated.pointsGeneration(), all.rect()};
        }
    }
    if (computed) {
        m_computed_chambers += chambers.size();
    }
    showCloud(0, m_current);
    if (m_compensation) {
        showCloud(1, m_compensated);
    }
    curve(0)->setZ(0);
    curve(1)->setZ(1);
    navigator()->computeDefaultView();
    navigator()->resetView();
}

void CompensationDotplot2d::showCloud(std::size_t i, const LibOrvidQt::DotCloud& cloud)
{
    std::vector<LibOrvidQt::PointSpan> spans;
    for (std::size_t c = 0; c < cloud.chamberCount(); ++c) {
        spans.push_back(cloud.chamberPoints(c));
    }
    // The bounding rectangle, which the default view needs, is kept with the points.
    Bounds& bounds = m_bounds[i];
    if (bounds.cloud != &cloud || bounds.generation != cloud.pointsGeneration()) {
        bounds = {&cloud, cloud.pointsGeneration(), PartedPointSeries(spans).boundingRect()};
    }
    curve(i)->setData(new PartedPointSeries(std::move(spans), bounds.rect));
    if (auto* dots = dynamic_cast<DotCurve*>(curve(i))) {
        if (!m_layers[i]) {
            m_layers[i] = DotCurve::keptLayer();
        }
        dots->keepLayerIn(m_layers[i], &cloud, cloud.pointsGeneration());
    }
}

void CompensationDotplot2d::setCompensation(LibOrvid::Compensation compensation)
{
    m_compensation = std::move(compensation);
    requestRedraw();
}

void CompensationDotplot2d::displayHelpPopup()
{
    QMessageBox::information(
        this, QStringLiteral("Help for CompensationDotplot2d"),
        tr("Dark gray dots show the current state (compensated if spillover compensation is applied), \n"
           "Light gray dots show the original uncompensated state (during compensation edition)."),
        QMessageBox::Ok);
}

} // namespace Vostra::Gui::Visualization::Dotplots

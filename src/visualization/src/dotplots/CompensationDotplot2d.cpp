#include "visualization/dotplots/CompensationDotplot2d.h"

#include "visualization/dotplots/PartedPointSeries.h"

#include "libutils/Contract.h"
#include "zoningeditor/PlotNavigator.h"

#include <qwt_plot_curve.h>

#include <QMessageBox>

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
    const auto buffers = m_data_set->pipelines().buffers();
    std::vector<std::size_t> positions;
    positions.reserve(chambers.size());
    for (const auto& chamber : chambers) {
        positions.push_back(static_cast<std::size_t>(chamber.chamberNumber()));
    }
    const Recipe recipe{{m_x_channel, m_y_channel}, m_compensation};
    const auto* matrix = recipe.compensation ? &*recipe.compensation : nullptr;
    const auto parts =
        m_points.values(*buffers, positions, recipe, [&recipe, matrix](const LibOrvidQt::DropletPipeline::SimpleModelBuffer& chamber) {
            return LibOrvidQt::chamberCompensationPoints(chamber, recipe.channels, matrix);
        });
    // Kept as the chambers' parts: no copy into one array.
    std::vector<QVector<QPointF>> current;
    std::vector<QVector<QPointF>> compensated;
    for (const auto& part : parts) {
        current.push_back(part.current);
        compensated.push_back(part.compensated);
    }
    curve(0)->setData(new PartedPointSeries(std::move(current)));
    if (m_compensation) {
        curve(1)->setData(new PartedPointSeries(std::move(compensated)));
    }
    curve(0)->setZ(0);
    curve(1)->setZ(1);
    navigator()->computeDefaultView();
    navigator()->resetView();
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

#include "visualization/dotplots/ManualDotplot1d.h"

#include "zoningeditor/PlotItemThreshold.h"

namespace Vostra::Gui::Visualization::Dotplots {

ManualDotplot1d::ManualDotplot1d(LibOrvidQt::Data::ExperimentDataSet* dataSet, std::size_t channel, QWidget* parent)
    : BasicDotplot1d(dataSet, channel, parent),
      m_threshold(new ZoningEditor::PlotItemThreshold(this, 10000, dataSet->channelColor(channel), Qt::Horizontal,
                                                      false))
{
    m_threshold->setZ(30);
    connect(this, &ZoningDotPlot::itemDoneBeingMoved, this,
            [this](QList<ZoningEditor::PlotItemAbstract*>) { emit thresholdMoved(m_threshold->value()); });
}

QString ManualDotplot1d::plotKind() const
{
    return QStringLiteral("ManualDotplot1D_channel") + m_data_set->channelName(m_channel);
}

void ManualDotplot1d::setThresholdFromMap(const std::map<std::size_t, std::size_t>& thresholds, bool asReference)
{
    const auto found = thresholds.find(m_channel);
    if (found == thresholds.end()) {
        throw std::out_of_range("invalid map<K, T> key");
    }
    const auto value = static_cast<double>(found->second);
    m_threshold->setValue(value);
    if (asReference) {
        m_threshold->setReferenceValue(value);
    }
}

} // namespace Vostra::Gui::Visualization::Dotplots

#include "screens/qc/QualityFlagsWidget.h"

#include "screens/qc/QualityFlagGroupBox.h"

#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QString>
#include <QVBoxLayout>

namespace Vostra::Gui {

QualityFlagsWidget::QualityFlagsWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent)
    : QWidget(parent), m_data_set(data_set), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(1, 1, 1, 1);
    m_layout->setSpacing(5);
}

void QualityFlagsWidget::setSmallFlags()
{
    m_small_flags = true;
}

void QualityFlagsWidget::onChamberSelectionChanged(QList<LibOrvid::Index> indexes)
{
    m_chamber = indexes.isEmpty() ? boost::optional<LibOrvid::Index>() : indexes.front();
    updateFlagsValues();
}

void QualityFlagsWidget::updateFlagsValues()
{
    if (!m_chamber) {
        return;
    }
    for (QualityFlagGroupBox* box : m_boxes) {
        delete box;
    }
    m_boxes.clear();
    // A chamber the experiment does not hold (a stale selection) shows no row.
    if (!m_data_set->isExperimentLoaded() || m_chamber->chamberNumber() >= m_data_set->experiment().chamberCount()) {
        return;
    }
    // The map is ordered by row name.
    for (const auto& [name, row] : m_data_set->experiment().qualityCriteria(m_chamber->chamberNumber()).flags) {
        auto* box = new QualityFlagGroupBox(QString::fromStdWString(name), m_small_flags);
        m_layout->addWidget(box);
        m_boxes.append(box);
        box->setScore(QString::fromStdWString(row.second));
        box->setFlag(QString::fromStdWString(row.first));
    }
}

} // namespace Vostra::Gui

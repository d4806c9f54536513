#include "screens/experiment/EditDataWidget.h"

namespace Vostra::Gui {

EditDataWidget::EditDataWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent)
    : WidgetWithChamberSelectionWithHeader(parent), m_dataSet(data_set)
{
    setObjectName(QStringLiteral("EditDataWidget"));
    setAutoFillBackground(true);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("background-color: white;"));
    static_cast<void>(m_dataSet);
}

void EditDataWidget::checkPermissions() {}

void EditDataWidget::applyChamberSelection(const QList<LibOrvidQt::ExperimentMvc::SortedIndex>& /*indexes*/) {}

} // namespace Vostra::Gui

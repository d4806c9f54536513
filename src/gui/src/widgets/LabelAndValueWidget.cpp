/*
 * Shows a caption beside or above a value that is fetched through a callback. The value label
 * stays empty until the first updateValues call, which must be repeated whenever the source
 * changes.
 */
#include "gui/widgets/LabelAndValueWidget.h"

#include <QBoxLayout>
#include <QLabel>

namespace Vostra::Gui {

LabelAndValueWidget::LabelAndValueWidget(LibOrvidQt::Data::ExperimentDataSet* dataSet, const QString& name,
                                         std::function<QString()> valueGetter, int orientation, QWidget* parent)
    : QWidget(parent)
    , m_data_set(dataSet)
    , m_value_getter(std::move(valueGetter))
    , m_value(new QLabel)
    , m_name(new QLabel(name))
{
    // The object names are derived from the caption: a caption "Dye" gives "value_for_Dye" and
    // "label_Dye".
    m_value->setObjectName(QStringLiteral("value_for_") + name);
    m_value->setWordWrap(true);
    m_name->setObjectName(QStringLiteral("label_") + name);
    // Any orientation other than Qt::Horizontal gives the vertical arrangement.
    if (orientation == Qt::Horizontal) {
        auto* layout = new QHBoxLayout(this);
        layout->addWidget(m_name);
        layout->addWidget(m_value);
    } else {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_name, 0, Qt::AlignCenter | Qt::AlignTop);
        layout->addWidget(m_value, 0, Qt::AlignCenter | Qt::AlignTop);
    }
}

void LabelAndValueWidget::updateValues()
{
    // The callback must be set, since calling an empty std::function throws.
    m_value->setText(m_value_getter());
}

} // namespace Vostra::Gui

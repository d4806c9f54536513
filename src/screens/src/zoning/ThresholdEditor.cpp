#include "screens/zoning/ThresholdEditor.h"

#include "screens/widgets/ColoredBallWidget.h"

#include "gui/helpers/WidgetStyling.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace Vostra::Gui {

ThresholdEditor::ThresholdEditor(std::size_t channel_id, const QColor& colour, QWidget* parent)
    : WidgetBackgroundFixer<QWidget>(parent), m_channel_id(channel_id), m_line_edit(createThresholdLineEdit())
{
    auto* ball = new ColoredBallWidget(colour, 20, this);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(ball);
    layout->addWidget(m_line_edit);
    setStyleSheet(QStringLiteral("QWidget{background-color: white; border-radius: 8px; border:2px solid #e6e6e6};"));
    m_line_edit->setStyleSheet(QStringLiteral("border:none;"));
    ball->setStyleSheet(QStringLiteral("border:none;"));
    connect(m_line_edit, &QLineEdit::editingFinished, this, [this] {
        if (!m_line_edit->text().isEmpty()) {
            emit valueUpdated(m_channel_id, value());
        }
    });
}

std::size_t ThresholdEditor::value() const
{
    return m_line_edit->text().toULongLong();
}

void ThresholdEditor::setReadOnly(bool read_only)
{
    m_line_edit->setReadOnly(read_only);
}

void ThresholdEditor::setValue(std::size_t value)
{
    m_line_edit->setText(QString::number(value));
}

void ThresholdEditor::commit()
{
    m_committed = value();
}

void ThresholdEditor::reset()
{
    setValue(m_committed);
}

void ThresholdEditor::clear()
{
    m_line_edit->clear();
}

} // namespace Vostra::Gui

/*
 * Lets the user view and edit a compensation as a grid of spin boxes, with one column per channel
 * and one row per fluorophore below a row of translations. The spin boxes are the only store of
 * the numbers: setMatrix writes a compensation into them and matrix() builds a new one from what
 * they hold. Both go through fieldAt, so their row and column offsets must stay in step with the
 * layout made by buildGrid. Headers are kept in separate lists, so that setLabels can change their
 * texts without rebuilding the grid.
 */
#include "visualization/matrix/MatrixWidget.h"

#include "liborvidgui/channels/ChannelDependentParameterWidget.h"
#include "liborvidgui/style/Palette.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>

#include <vector>

namespace Vostra::Gui::Visualization {
namespace {

// Upper limit of the translation fields. QDoubleSpinBox clamps on setValue, so a larger
// translation given to setMatrix is shown, and read back by matrix(), as this limit.
constexpr double maximumBackground = 65535.0;
constexpr double coefficientLimit = 10.0;
constexpr int coefficientDecimals = 7;

// The extra text is pasted in before the closing brace, so it must consist of complete
// declarations, each ending with its own semicolon.
QString buttonRule(const QString& selector, const QString& position, const QString& extra)
{
    return selector + QStringLiteral("{subcontrol-origin: border;subcontrol-position: ") + position +
           QStringLiteral(";width: 20px;") + extra + QStringLiteral("}");
}

QString buttonStateRule(const QString& state, const QString& background)
{
    return buttonRule(QStringLiteral("QDoubleSpinBox::up-button::") + state, QStringLiteral("top right"),
                      QStringLiteral("border: 0px solid ") + LibOrvidGui::themeColor +
                          QStringLiteral(";background-color: ") + background + QStringLiteral(";")) +
           buttonRule(QStringLiteral("QDoubleSpinBox::down-button::") + state, QStringLiteral("bottom right"),
                      QStringLiteral("border: 0px solid ") + LibOrvidGui::themeColor +
                          QStringLiteral(";background-color: ") + background + QStringLiteral(";"));
}

// A pressed button is normally hovered as well. In a Qt style sheet the later of two equally
// specific rules wins, so the pressed rule has to stay after the hover rule.
QString matrixStyleSheet()
{
    return QStringLiteral("QLabel{font: 11pt;padding: 0px;margin: 0px;}") +
           QStringLiteral("QDoubleSpinBox{padding: 4px;border: 1px solid ") + LibOrvidGui::themeColor +
           QStringLiteral(";padding-right: 6px;}") +
           buttonRule(QStringLiteral("QDoubleSpinBox::up-button"), QStringLiteral("top right"),
                      QStringLiteral("margin: 2 2 0 0px;background-color: white;")) +
           buttonRule(QStringLiteral("QDoubleSpinBox::down-button"), QStringLiteral("bottom right"),
                      QStringLiteral("margin: 0 2 2 0px;background-color: white;")) +
           buttonStateRule(QStringLiteral("hover"), LibOrvidGui::selectionColor) +
           buttonStateRule(QStringLiteral("disabled"), LibOrvidGui::paleGrayColor) +
           buttonStateRule(QStringLiteral("pressed"), LibOrvidGui::whiteColor) +
           QStringLiteral("QDoubleSpinBox::up-arrow{image: url(:/images/List_Up_1.png);width: 10px;height: "
                          "10px;padding: 2px;}"
                          "QDoubleSpinBox::down-arrow{image: url(:/images/List_Down_1.png);width: "
                          "10px;height: 10px;padding: 2px;}");
}

} // namespace

MatrixWidget::MatrixWidget(const QStringList& channelNames, QWidget* parent)
    : QWidget(parent), m_channelCount(static_cast<int>(channelNames.size())), m_columnLabels(channelNames),
      m_grid(new QGridLayout)
{
    // Set before buildGrid, because createField derives the name of each spin box from
    // objectName().
    setObjectName(QStringLiteral("compensation_matrix_widget"));
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(12);
    m_grid->setAlignment(Qt::AlignHCenter);
    buildGrid();
    setLayout(m_grid);
    setStyleSheet(matrixStyleSheet());
}

// Guarantees at least m_channelCount + 1 texts, which buildGrid relies on when it indexes the
// list. With 3 channels and no stored labels the result is "Negative" followed by "Fluorophore 0"
// to "Fluorophore 2". A stored list that is too short is ignored as a whole, not padded.
QStringList MatrixWidget::shownRowLabels() const
{
    if (m_rowLabels.size() >= m_channelCount + 1) {
        return m_rowLabels;
    }
    QStringList defaults{tr("Negative")};
    for (int fluorophore = 0; fluorophore < m_channelCount; ++fluorophore) {
        defaults << tr("Fluorophore %1").arg(fluorophore);
    }
    return defaults;
}

// Expects an empty grid and empty header lists, since it only adds to them. Grid row 0 and grid
// column 0 hold the headers, so the field for (column, row) sits at grid position (row + 1, column
// + 1).
void MatrixWidget::buildGrid()
{
    for (int column = 0; column < m_channelCount; ++column) {
        auto* header = new QLabel(column < m_columnLabels.size() ? m_columnLabels.at(column) : QString());
        m_columnHeaders.append(header);
        m_grid->addWidget(header, 0, column + 1, Qt::AlignCenter);
    }
    const QStringList rowTexts = shownRowLabels();
    for (int row = 0; row <= m_channelCount; ++row) {
        auto* header = new QLabel(rowTexts.at(row));
        header->setObjectName(QStringLiteral("row_header_") + QString::number(row));
        header->setAlignment(Qt::AlignCenter);
        m_rowHeaders.append(header);
        m_grid->addWidget(header, row + 1, 0, Qt::AlignCenter);
    }
    for (int column = 0; column < m_channelCount; ++column) {
        for (int row = 0; row <= m_channelCount; ++row) {
            m_grid->addWidget(createField(column, row), row + 1, column + 1, Qt::AlignCenter);
        }
    }
}

// Row 0 is the translation row; row r above 0 holds the coefficients of fluorophore r - 1. The
// field is returned without a parent and gets one through the layout it is added to.
QDoubleSpinBox* MatrixWidget::createField(int column, int row)
{
    auto* field = new QDoubleSpinBox;
    field->setMinimumWidth(100);
    field->setMinimumHeight(20);
    if (row == 0) {
        field->setSingleStep(10);
        field->setRange(0, maximumBackground);
        field->setValue(0);
    } else {
        field->setSingleStep(0.1);
        field->setDecimals(coefficientDecimals);
        // The diagonal, for example row 2 in column 1, is fixed at 1 and cannot be edited by the
        // user. setMatrix can still write to it, because disabling a spin box does not block
        // setValue.
        if (row - 1 == column) {
            field->setValue(1);
            field->setEnabled(false);
        } else {
            field->setRange(-coefficientLimit, coefficientLimit);
            field->setValue(0);
        }
    }
    field->setObjectName(objectName() + QStringLiteral("_") + QString::number(column) + QStringLiteral("_") +
                         QString::number(row));
    // Connected after the initial value is set, so building the grid does not emit valueChanged.
    // Later setValue calls, including those from setMatrix, do emit it for each field whose value
    // changes.
    connect(field, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &MatrixWidget::valueChanged);
    return field;
}

// Takes grid coordinates, not matrix ones. It gives null for an empty cell or a header label; the
// callers dereference the result directly, so they must stay within the grid built for
// m_channelCount.
QDoubleSpinBox* MatrixWidget::fieldAt(int gridRow, int gridColumn) const
{
    QLayoutItem* item = m_grid->itemAtPosition(gridRow, gridColumn);
    return item != nullptr ? qobject_cast<QDoubleSpinBox*>(item->widget()) : nullptr;
}

void MatrixWidget::setMatrix(LibOrvid::Compensation comp)
{
    const int count = static_cast<int>(comp.channelCount());
    if (count != m_channelCount) {
        // buildGrid appends to the header lists and sizes everything from m_channelCount, so the
        // lists are emptied and the count is updated before it runs.
        LibOrvidGui::clearLayout(m_grid);
        m_rowHeaders.clear();
        m_columnHeaders.clear();
        m_channelCount = count;
        buildGrid();
    }
    for (int fluorophore = 0; fluorophore < m_channelCount; ++fluorophore) {
        for (int channel = 0; channel < m_channelCount; ++channel) {
            // Grid rows 0 and 1 are the headers and the translations, hence the offset of 2:
            // fluorophore 1 in channel 0 is at grid row 3, column 1. The coefficient call takes
            // the channel first.
            fieldAt(fluorophore + 2, channel + 1)
                ->setValue(comp.coefficient(static_cast<std::size_t>(channel), static_cast<std::size_t>(fluorophore)));
        }
    }
    for (int channel = 0; channel < m_channelCount; ++channel) {
        fieldAt(1, channel + 1)->setValue(comp.translation(static_cast<std::size_t>(channel)));
    }
}

// Lists the coefficients fluorophore by fluorophore, then the translations. For 2 channels that
// makes 6 values: two for fluorophore 0, two for fluorophore 1, then two translations. They carry
// the rounding and clamping of the spin boxes, so they can differ slightly from what setMatrix
// received.
LibOrvid::Compensation MatrixWidget::matrix() const
{
    std::vector<double> values;
    const auto n = static_cast<std::size_t>(m_channelCount);
    values.reserve(n * n + n);
    for (int fluorophore = 0; fluorophore < m_channelCount; ++fluorophore) {
        for (int channel = 0; channel < m_channelCount; ++channel) {
            values.push_back(fieldAt(fluorophore + 2, channel + 1)->value());
        }
    }
    for (int channel = 0; channel < m_channelCount; ++channel) {
        values.push_back(fieldAt(1, channel + 1)->value());
    }
    return LibOrvid::Compensation(values);
}

// Both lists are stored whatever their length, but the visible headers change only when the length
// matches exactly. Labels for another channel count can therefore be given before setMatrix, whose
// rebuild then picks them up.
void MatrixWidget::setLabels(const QStringList& rowLabels, const QStringList& columnLabels)
{
    m_rowLabels = rowLabels;
    m_columnLabels = columnLabels;
    if (rowLabels.size() == m_rowHeaders.size()) {
        for (int row = 0; row < m_rowHeaders.size(); ++row) {
            m_rowHeaders.at(row)->setText(rowLabels.at(row));
        }
    }
    if (columnLabels.size() == m_columnHeaders.size()) {
        for (int column = 0; column < m_columnHeaders.size(); ++column) {
            m_columnHeaders.at(column)->setText(columnLabels.at(column));
        }
    }
}

} // namespace Vostra::Gui::Visualization

/*
 * Lets the user tick which chambers serve as negative and positive controls, in a table with one
 * row per chamber. The constructor has buildTable() make the table; addRow() adds the boxes and
 * records them in m_rows, from which validate() later reads the ticks. validate() lets
 * assignControls() judge them, then either reports the problem and stays, or writes the result
 * into the shared input and emits chambers_validation(). The input's channels must be set before
 * construction, since headings and boxes are made from them.
 */
#include "screens/compensation/CompensationChamberSelection.h"

#include "screens/compensation/ControlAssignment.h"
#include "screens/compensation/ControlChamberAccess.h"

#include "gui/style/StyleSheetRegistry.h"
#include "liborvidgui/popup/Messages.h"
#include "liborvidgui/style/Palette.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/Range.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace Vostra::Gui {

namespace {

using namespace LibOrvidGui;

// The colours are spliced in from the palette, so the header and the scroll bar's handle and
// arrows share the theme colour, while selected rows and hovered scroll bar parts share the
// selection colour.
QString tableStyleSheet()
{
    return QStringLiteral("QHeaderView::section {background-color: \t") + themeColor +
           QStringLiteral(";padding: 0px;border: 1px solid ") + paleGrayColor +
           QStringLiteral(";font-size: 12pt;color: white;}QTableView{border: 1px solid ") + lightGrayColor +
           QStringLiteral(";}QTableWidget{alternate-background-color: #eeeeee;background-color: "
                          "#ffffff}QTableWidget::item:selected{background-color: ") +
           selectionColor + QStringLiteral("}QScrollBar:vertical {border: 1px solid") + paleGrayColor +
           QStringLiteral("; background-color: ") + paleGrayColor +
           QStringLiteral(";width: 14px; margin: 11px 0 11px 0;}QScrollBar::handle:vertical { background-color:") +
           themeColor + QStringLiteral(";min-height: 15px;}QScrollBar::handle:vertical:hover {background-color:") +
           selectionColor + QStringLiteral("; min-height: 15px; }QScrollBar::add-line:vertical {    border: 1px solid ") +
           paleGrayColor + QStringLiteral(";    background-color:") + themeColor +
           QStringLiteral(";    height: 10px;    subcontrol-position: bottom;    subcontrol-origin: "
                          "margin;}QScrollBar::add-line:vertical:hover {    border: 1px solid ") +
           paleGrayColor + QStringLiteral(";    background-color:") + selectionColor +
           QStringLiteral(";    height: 10px;    subcontrol-position: bottom;    subcontrol-origin: "
                          "margin;}QScrollBar::sub-line:vertical {    border: 1px solid ") +
           paleGrayColor + QStringLiteral(";    background-color:") + themeColor +
           QStringLiteral(";    height: 10px;    subcontrol-position: top;    subcontrol-origin: "
                          "margin;}QScrollBar::sub-line:vertical:hover {    border: 1px solid ") +
           paleGrayColor + QStringLiteral(";    background-color:") + selectionColor +
           QStringLiteral(";    height: 10px;    subcontrol-position: top;    subcontrol-origin: margin;}");
}

// Widths of the types column, the negative-control column and the first three channel columns;
// further channels keep the table's default width until fitColumns() narrows them.
constexpr int columnWidths[] = {50, 200, 150, 150, 150};
constexpr int pageMargin = 40;
constexpr int verticalHeaderWidth = 200;
// The table's frame and its vertical scroll bar.
constexpr int tableDecorationWidth = 16;

// With many channels the columns would pass the pop-up's frame: the negative-control column,
// the widest, gives up the excess first, then the others share it, none below 60 pixels.
void fitColumns(QTableWidget* table)
{
    // Space left for the cell columns once both page margins, the row names and the decoration are
    // taken off: the pop-up's width less 80, 200 and 16, so less 296.
    const int available = compensationPopUpWidth - 2 * pageMargin - verticalHeaderWidth - tableDecorationWidth;
    int total = 0;
    for (int column = 0; column < table->columnCount(); ++column) {
        total += table->columnWidth(column);
    }
    int excess = total - available;
    if (excess <= 0 || table->columnCount() < 2) {
        return;
    }
    const int negativeColumn = 1;
    // The negative column goes down to 100 at this stage: at 200 wide and with an excess of 250 it
    // gives 100, and 150 is left for the loop below. The inner std::max keeps a column already
    // under 100 from being widened.
    const int fromNegative = std::min(excess, std::max(0, table->columnWidth(negativeColumn) - 100));
    table->setColumnWidth(negativeColumn, table->columnWidth(negativeColumn) - fromNegative);
    excess -= fromNegative;
    const int others = table->columnCount() - 1;
    for (int column = 1; column < table->columnCount() && excess > 0; ++column) {
        // Rounded up, so that equal shares cover the excess: 150 over 7 columns gives (150 + 6) /
        // 7 = 22 each, 154 in total. The loop starts at column 1, so the negative column gives a
        // share again and may end at 60; the types column keeps its width.
        const int share = std::min((excess + others - 1) / others, std::max(0, table->columnWidth(column) - 60));
        table->setColumnWidth(column, table->columnWidth(column) - share);
    }
}

} // namespace

CompensationChamberSelection::CompensationChamberSelection(LibOrvidQt::Data::ExperimentDataSet* data_set,
                                                           LibOrvidQt::CompensationComputationInput* input,
                                                           QWidget* parent)
    : QWidget(parent), m_input(input), m_data_set(data_set)
{
    setObjectName(QStringLiteral("CompensationChamberSelection"));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetMaximumSize);
    layout->setContentsMargins(pageMargin, pageMargin, pageMargin, pageMargin);

    auto* title = new QLabel(tr("Select the chambers involved in compensation calibration :"));
    title->setStyleSheet(QStringLiteral("QLabel{font: 12pt;}"));
    layout->addWidget(title, 0, Qt::AlignHCenter | Qt::AlignTop | Qt::AlignVCenter);
    layout->addStretch(1);
    // Style sheets reach descendants, so this also clears the background of the type labels in the
    // table, and the alternating row colours show through them.
    setStyleSheet(QStringLiteral("QLabel{background:transparent;}"));

    m_table = buildTable();
    layout->addWidget(m_table, 5, Qt::AlignCenter);

    auto* next = new QPushButton(tr("Validate chambers"));
    StyleSheetRegistry::instance().applyStyle(next, Button);
    layout->addStretch(1);
    layout->addWidget(next, 1, Qt::AlignHCenter | Qt::AlignBottom | Qt::AlignVCenter);
    connect(next, &QPushButton::clicked, this, &CompensationChamberSelection::validate);
}

// Returns null for a chamber without a row.
QButtonGroup* CompensationChamberSelection::boxesOf(const LibOrvid::Index& chamber) const
{
    const auto found = m_rows.find(chamber);
    return found == m_rows.end() ? nullptr : found->second;
}

// Columns are counted from the data set, but addRow() and the headings go by m_input->channels, so
// the two must agree on the number of channels.
QTableWidget* CompensationChamberSelection::buildTable()
{
    const auto channels = LibOrvidQt::Data::channelCountOf(m_data_set);
    auto* table = new QTableWidget(static_cast<int>(LibOrvidQt::Data::chamberCountOf(m_data_set)),
                                   static_cast<int>(channels) + 2);
    table->verticalHeader()->setFixedWidth(verticalHeaderWidth);
    table->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    table->horizontalHeader()->setFixedHeight(30);
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContentsOnFirstShow);
    table->setShowGrid(false);
    // The limit of 5 is the length of columnWidths; a table for one channel has 3 columns and
    // stops earlier.
    for (int column = 0; column < table->columnCount() && column < 5; ++column) {
        table->setColumnWidth(column, columnWidths[column]);
    }
    fitColumns(table);
    table->setAlternatingRowColors(true);
    table->setWordWrap(true);
    table->setStyleSheet(tableStyleSheet());

    // Every chamber gets one row, in the order of the experiment table; a pooling row brings
    // each of its chambers.
    std::vector<LibOrvid::Index> chambers;
    // Decides whether a chamber is new, while the vector keeps the order in which chambers were
    // first met: chambers met as 2, 0, 2 yield the table rows 2, 0.
    std::set<LibOrvid::Index> seen;
    const auto rows = LibOrvidQt::Data::experimentRowCountOf(m_data_set);
    for (std::size_t row = 0; row < rows; ++row) {
        const QList<LibOrvidQt::ExperimentMvc::SortedIndex> tableRow{LibOrvidQt::ExperimentMvc::SortedIndex(row)};
        for (const auto& chamber : LibOrvidQt::Data::chamberIndexesOf(m_data_set, tableRow)) {
            if (seen.insert(chamber).second) {
                chambers.push_back(chamber);
            }
        }
    }
    // Must come before addRow(), which places widgets by row number and needs the rows to exist.
    // It replaces the provisional count given to the constructor.
    table->setRowCount(static_cast<int>(chambers.size()));
    QStringList names;
    for (std::size_t row = 0; row < chambers.size(); ++row) {
        addRow(table, static_cast<int>(row), chambers[row], LibOrvidQt::Data::chamberLabelOf(m_data_set, chambers[row]));
        names << LibOrvidQt::Data::chamberDisplayNameAt(m_data_set, chambers[row]);
    }
    table->setVerticalHeaderLabels(names);

    // The negative column is headed by one N per channel, so three channels give NNN.
    QStringList headers{tr("Types"), QString(static_cast<int>(channels), QLatin1Char('N'))};
    for (const auto channel : m_input->channels) {
        headers << LibOrvidQt::Data::channelNameOf(m_data_set, channel);
    }
    table->setHorizontalHeaderLabels(headers);
    return table;
}

void CompensationChamberSelection::addRow(QTableWidget* table, int row, const LibOrvid::Index& chamber,
                                          const QString& label)
{
    const auto channels = m_input->channels.size();
    // The group belongs to this widget, which deletes it; m_rows holds a plain pointer.
    auto* group = new QButtonGroup(this);
    // A group is exclusive by default and would untick the other boxes of the row. Here a double
    // tick is let through, and validate() has the message for it.
    group->setExclusive(false);

    auto* type = new QLabel(label);
    type->setAlignment(Qt::AlignCenter);
    table->setCellWidget(row, 0, type);

    const auto ticked = initialControlBox(label, channels);
    // The box number serves as table column and as button id alike, so validate() can hand the ids
    // straight to assignControls().
    const auto addBox = [&](int box) {
        auto* cell = new QWidget;
        // Only the cell: a background rule reaching the box would leave an unticked box undrawn.
        cell->setObjectName(QStringLiteral("controlBoxCell"));
        cell->setStyleSheet(QStringLiteral("QWidget#controlBoxCell{background-color: transparent;}"));
        auto* cellLayout = new QVBoxLayout(cell);
        cellLayout->setAlignment(Qt::AlignCenter);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        auto* check = new QCheckBox;
        check->setChecked(ticked && *ticked == box);
        cellLayout->addWidget(check);
        group->addButton(check, box);
        table->setCellWidget(row, box, cell);
        // The click lands on the box and not on the table's cell, so the row is selected by hand.
        // The table and row are captured by value, because addRow() has returned by the time of a
        // click.
        connect(check, &QCheckBox::clicked, table, [table, row] {
            table->clearSelection();
            table->selectRow(row);
        });
    };
    addBox(negativeControlBox);
    for (const int position : LibUtils::Range<int>(0, static_cast<int>(channels))) {
        addBox(positiveControlBox(static_cast<std::size_t>(position)));
    }
    m_rows[chamber] = group;
}

// Leaves the shared input untouched unless the choice is accepted: the two error cases and a
// declined question return with the ticks as they were, so the user can correct them.
void CompensationChamberSelection::validate()
{
    std::map<LibOrvid::Index, std::vector<int>> ticked;
    for (const auto& [chamber, group] : m_rows) {
        // The lookup creates the entry, so a chamber with no tick is passed on with an empty list.
        auto& boxes = ticked[chamber];
        for (auto* button : group->buttons()) {
            if (button->isChecked()) {
                boxes.push_back(group->id(button));
            }
        }
    }
    const auto assignment = assignControls(ticked, m_input->channels);
    const QString buttonSheet = StyleSheetRegistry::instance().highResolutionStyleSheet();
    switch (assignment.choice) {
    case ControlChoice::ChamberInTwoControls:
        showErrorMessage(this, tr("The same chamber should not be selected for 2 different controls."), buttonSheet);
        return;
    case ControlChoice::TooFewPositiveControls:
        showErrorMessage(this, tr("Please select at least one chamber per PTC."), buttonSheet);
        return;
    case ControlChoice::Incomplete:
        // Missing controls are allowed once the user confirms; an answer other than Yes keeps the
        // screen open.
        if (askQuestion(this, tr("You're about to perform a duplex compensation, do you want to continue?"), false,
                        tr("Yes"), tr("No"), buttonSheet, QPixmap(QStringLiteral(":/images/Global_Help_1.png"))) !=
            QMessageBox::Yes) {
            return;
        }
        break;
    case ControlChoice::Complete:
        break;
    }
    // Written before the signal, because the receiver reads the controls from the same input to
    // set up the threshold screen.
    assignment.writeTo(*m_input);
    emit chambers_validation();
}

} // namespace Vostra::Gui

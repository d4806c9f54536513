/*
 * Shows the caller's item model as a table under a centred title. The constructor does the whole
 * set-up: it attaches the model, sizes the columns and applies one style sheet made from palette
 * colours. Widths are taken from the parent at that moment and do not follow it when it is resized
 * later.
 */
#include "liborvidgui/widgets/AuditTrailViewer.h"

#include "liborvidgui/layout/BoxLayouts.h"
#include "liborvidgui/style/Palette.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace Vostra::LibOrvidGui {

namespace {

QString tableStyleSheet()
{
    // The arrow buttons of the scroll bar are placed relative to its margin rectangle, which puts
    // them at the two ends, outside the handle's track.
    return QStringLiteral("QHeaderView::section {background-color: \t") + themeColor +
           QStringLiteral(";padding: 0px;border: 1px solid ") + paleGrayColor +
           QStringLiteral(";font-size: 12pt;color: white;}QTableView{border: 1px solid ") + lightGrayColor +
           QStringLiteral(";}QTableView{alternate-background-color: #eeeeee;background-color: #ffffff; "
                          "selection-color: #001111;}QTableView::item:selected{background-color: ") +
           selectionColor + QStringLiteral("}QScrollBar:vertical {border: 1px solid") + paleGrayColor +
           QStringLiteral("; background-color: ") + paleGrayColor +
           QStringLiteral(";width: 18px; margin: 11px 0 11px 0;}QScrollBar::handle:vertical { background-color:") +
           themeColor +
           QStringLiteral(";min-height: 17px;min-width: 17px;}QScrollBar::handle:vertical:hover {background-color:") +
           selectionColor + QStringLiteral("; min-height: 17px; }QScrollBar::add-line:vertical {    border: 1px solid ") +
           paleGrayColor + QStringLiteral(";    background-color:") + themeColor +
           QStringLiteral(";    height: 15px;    subcontrol-position: bottom;    subcontrol-origin: "
                          "margin;}QScrollBar::add-line:vertical:hover {    border: 1px solid ") +
           paleGrayColor + QStringLiteral(";    background-color:") + selectionColor +
           QStringLiteral(";    height: 15px;    subcontrol-position: bottom;    subcontrol-origin: "
                          "margin;}QScrollBar::sub-line:vertical {    border: 1px solid ") +
           paleGrayColor + QStringLiteral(";    background-color:") + themeColor +
           QStringLiteral(";    height: 15px;    subcontrol-position: top;    subcontrol-origin: "
                          "margin;}QScrollBar::sub-line:vertical:hover {    border: 1px solid ") +
           paleGrayColor + QStringLiteral(";    background-color:") + selectionColor +
           QStringLiteral(";    height: 15px;    subcontrol-position: top;    subcontrol-origin: margin;}");
}

int ceilOf(double value)
{
    return static_cast<int>(std::ceil(value));
}

} // namespace

AuditTrailViewer::AuditTrailViewer(QAbstractItemModel* model, QWidget* parent)
    : WidgetBackgroundFixer<QWidget>(parent)
{
    setObjectName(QStringLiteral("AudtilTrailViewer"));
    // The leading dot restricts the rule to plain QWidget objects, so it does not match subclasses
    // such as the label and the table.
    setStyleSheet(QStringLiteral(".QWidget{background-color:white;padding:0; }"));
    setAutoFillBackground(true);
    auto* layout = Gui::createVBoxLayout(20, 10, this);

    auto* title = new QLabel(tr("Audit trail viewer"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size:14pt"));
    layout->addWidget(title);

    auto* table = new QTableView;
    // The view does not take ownership of the model. It must be set before the columns are sized,
    // because resizeSection ignores sections that do not exist yet.
    table->setModel(model);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setShowGrid(false);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The hidden header still governs the row heights, so each row fits its content.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Rows can be tall, and scrolling by pixel lets every part of one be reached.
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    if (parent != nullptr) {
        // A parent 1000 pixels wide gives a table of 600 and columns of 147, 147 and 273. These
        // add up to 567, and the stretched last section takes up what is left.
        const int width = ceilOf(0.6 * parent->width());
        table->setFixedWidth(width);
        table->horizontalHeader()->resizeSection(0, ceilOf(width / 4.1));
        table->horizontalHeader()->resizeSection(1, ceilOf(width / 4.1));
        table->horizontalHeader()->resizeSection(2, ceilOf(width / 2.2));
    } else {
        // Without a parent there is no width to take shares of, so the columns start at set sizes
        // and the table's own width stays free.
        table->horizontalHeader()->resizeSection(0, 200);
        table->horizontalHeader()->resizeSection(1, 100);
        table->horizontalHeader()->resizeSection(2, 350);
    }
    table->setStyleSheet(tableStyleSheet());
    // Only the horizontal alignment is given, so the table is centred across but still fills the
    // remaining height.
    layout->addWidget(table, 1, Qt::AlignHCenter);
}

} // namespace Vostra::LibOrvidGui

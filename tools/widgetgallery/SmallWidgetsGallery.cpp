/*
 * Pictures the collapsible group box, the visibility column of a table, the audit trail viewer and
 * the quality flags. Each part fills a small model or panel with fixed sample data, sets a size
 * where the natural one would not do, and saves it. The parts are independent of each other.
 * Models are declared before the views that use them, so they outlive those views.
 */
#include "GalleryAreas.h"

#include "liborvidgui/helpers/QualityFlags.h"
#include "liborvidgui/widgets/AuditTrailViewer.h"
#include "liborvidgui/widgets/CollapsableGroupBox.h"
#include "liborvidgui/widgets/VisibleSelectionDelegate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSlider>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace Vostra::WidgetGallery {

using namespace LibOrvidGui;

namespace {

std::unique_ptr<QWidget> groupBoxPanel(bool collapsed)
{
    auto panel = std::make_unique<QWidget>();
    panel->setAutoFillBackground(true);
    panel->setPalette(QPalette(Qt::white));
    // The layout is created without a parent because it is handed to the group box as its content.
    auto* content = new QVBoxLayout;
    content->addWidget(new QLabel(QStringLiteral("Brightness")));
    content->addWidget(new QSlider(Qt::Horizontal));
    auto* nested = new QHBoxLayout;
    nested->addWidget(new QLabel(QStringLiteral("Contrast")));
    nested->addWidget(new QSlider(Qt::Horizontal));
    content->addLayout(nested);
    auto* box = new CollapsableGroupBox(QStringLiteral("Picture"), content, panel.get());
    // The state is set before the panel is laid out and sized, so the collapsed picture does not
    // start from the expanded one.
    box->setCollapsed(collapsed);
    auto* layout = new QVBoxLayout(panel.get());
    layout->addWidget(box);
    layout->addStretch(1);
    // The height follows the state, 80 collapsed and 180 expanded. As a size is set, save() does
    // not replace it with the natural one.
    panel->resize(280, collapsed ? 80 : 180);
    return panel;
}

} // namespace

void addSmallWidgets(Gallery& gallery)
{
    // The temporary panel lives until the end of the full statement, so it still exists while
    // save() draws it.
    gallery.save(groupBoxPanel(false).get(), QStringLiteral("group_box_expanded"));
    gallery.save(groupBoxPanel(true).get(), QStringLiteral("group_box_collapsed"));

    QStandardItemModel visibility(4, 2);
    // One entry for each of the model's four rows, covering all three check states; a change in
    // the number of rows needs a change here.
    const Qt::CheckState states[] = {Qt::Checked, Qt::Unchecked, Qt::PartiallyChecked, Qt::Checked};
    for (int row = 0; row < 4; ++row) {
        visibility.setData(visibility.index(row, 0), states[row], Qt::CheckStateRole);
        visibility.setData(visibility.index(row, 1), QStringLiteral("Population %1").arg(row + 1));
    }
    QTableView table;
    table.setModel(&visibility);
    // The view does not take ownership of a delegate, so the table is given as its parent to have
    // it freed.
    table.setItemDelegateForColumn(0, new VisibleSelectionDelegate(&table));
    table.setColumnWidth(0, 44);
    table.verticalHeader()->setDefaultSectionSize(40);
    table.horizontalHeader()->setStretchLastSection(true);
    // Row 1 is the second row, "Population 2", which is unchecked, so the picture shows the
    // delegate on a selected row as well as on plain ones.
    table.selectRow(1);
    table.resize(300, 200);
    gallery.save(&table, QStringLiteral("visibility_delegate"));

    // The model starts with three columns and no rows; each appendRow below adds one row and takes
    // ownership of its items.
    QStandardItemModel trail(0, 3);
    trail.setHorizontalHeaderLabels({QStringLiteral("Timestamp"), QStringLiteral("User"), QStringLiteral("Entry")});
    trail.appendRow({new QStandardItem(QStringLiteral("2026-03-02 09:14:05")), new QStandardItem(QStringLiteral("amartin")),
                     new QStandardItem(QStringLiteral("Experiment opened"))});
    trail.appendRow({new QStandardItem(QStringLiteral("2026-03-02 09:20:41")), new QStandardItem(QStringLiteral("amartin")),
                     new QStandardItem(QStringLiteral("Threshold of channel Green set to 1200"))});
    trail.appendRow({new QStandardItem(QStringLiteral("2026-03-02 09:31:17")), new QStandardItem(QStringLiteral("bkeller")),
                     new QStandardItem(QStringLiteral("Experiment signed"))});
    QWidget parent;
    parent.resize(1000, 700);
    AuditTrailViewer viewer(&trail, &parent);
    // The viewer is built with a parent of 1000 x 700 and then detached. As a child of a window
    // that is never shown it would stay hidden, and detached it can be shown on its own. The size
    // is set afterwards.
    viewer.setParent(nullptr);
    viewer.resize(660, 320);
    gallery.save(&viewer, QStringLiteral("audit_trail_viewer"));

    QWidget flags;
    flags.setAutoFillBackground(true);
    flags.setPalette(QPalette(Qt::white));
    auto* row = new QHBoxLayout(&flags);
    // Each name is passed to the library as text and has to match a flag it knows.
    for (const char* flag : {"Red", "Yellow", "Green", "Gray"}) {
        auto* label = new QLabel;
        label->setPixmap(qualityFlagPixmap(QString::fromLatin1(flag)));
        row->addWidget(label);
    }
    gallery.save(&flags, QStringLiteral("quality_flags"));
}

} // namespace Vostra::WidgetGallery

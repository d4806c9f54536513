/*
 * Keeps a table of zones and four tabbed viewers showing the same set of zones. A pick in the
 * rosace, the positivity page or the 2D plots goes through showZonesInList, which updates the
 * model and the table selection; the resulting selection change then runs onTableSelectionChanged,
 * which passes the zones on to the viewers. The zone model of the data set is the shared state,
 * and a zone's number is also its row in the table. Axis, chamber and channel changes are simply
 * forwarded to the viewers concerned.
 */
#include "screens/populations/ZoneSelector.h"

#include "screens/dotplots/Dotplot3dWidget.h"
#include "screens/explore/DotplotTripletHolder.h"
#include "screens/populations/ZoneListDelegate.h"
#include "screens/populations/ZonesPosititySelector.h"
#include "screens/selection/ScrollingStage.h"

#include "liborvidgui/layout/BoxLayouts.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/zoning/Zoning.h"
#include "visualization/rosace/Rosace.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace Vostra::Gui::Populations {

namespace {

using LibOrvidQt::ZoneModel;

const QString tabStyleSheet = QStringLiteral(
    "QWidget{background: transparent;}"
    "QDialog{background: white;}"
    "QTabWidget::pane{border: 1px solid #395A83; background: white;}"
    "QTabWidget::tab-bar{left: 10px; top: 1px;}"
    "QTabBar::tab{margin: 0px; min-width: 100px; padding: 4px; background: #e6e6e6; border: 1px solid #395A83;"
    " border-top-left-radius: 12px; border-top-right-radius: 12px; height: 20px;}"
    "QTabBar::tab:hover{background: #f2f2f2;}"
    "QTabBar::tab:selected{background: white; border-bottom: 1px solid white;}");

} // namespace

ZoneSelector::ZoneSelector(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent)
    : QGroupBox(tr("Zones"), parent), m_data_set(data_set)
{
    auto* layout = createHBoxLayout(20, 10, this);
    // createTabs creates the viewers and setUpZoneTable the table, so both must run before the
    // connections below, which use those pointers. The data set is dereferenced here and in later
    // slots, so it must be non-null and outlive this widget.
    layout->addWidget(createTabs(), 2);

    auto* column = createVBoxLayout(10, 10, nullptr);
    column->addStretch(1);
    auto* title = new QLabel(tr("Zones List :"), this);
    title->setStyleSheet(QStringLiteral("background: transparent; font-size:10.5pt; color:#123255"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    setUpZoneTable();
    column->addWidget(m_table, 4);
    column->addStretch(1);
    layout->addLayout(column);

    auto* zones = m_data_set->zoneModel();
    // An experiment opened or thresholds computed on a worker announce their zoning there: the
    // tabs and the table follow on this thread.
    connect(m_data_set, &LibOrvidQt::Data::ExperimentDataSet::zoningModified, this, &ZoneSelector::onZoningModified);
    connect(zones, &ZoneModel::zoneCheckedChanged, this, &ZoneSelector::zoneCheckedChanged);
    // The lambda reads m_edition_mode when the pick arrives, not when the connection is made, so a
    // pick rewrites the positive zones only if edition is on at that moment.
    connect(m_rosace, &Visualization::Rosace::classesChanged, this,
            [this](ZoneCollection picked) { showZonesInList(picked, m_edition_mode); });
    connect(m_positivity, &ZonesPosititySelector::classesChanged, this,
            [this](ZoneCollection picked) { showZonesInList(picked, m_edition_mode); });
    // Picks in the 2D plots pass false, so they change the checked and selected zones but never
    // the positive ones, even in edition mode.
    connect(m_triplet, &DotplotTripletHolder::zonesChanged, this,
            [this](LibOrvid::ZoneContainer_t picked, std::size_t, std::size_t) { showZonesInList(picked, false); });
    // A hidden plot draws its zones only once shown, without those picked meanwhile.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == DotplotTab) {
            m_triplet->display(m_data_set->zoneModel()->visibleZones());
        }
    });
}

QWidget* ZoneSelector::createTabs()
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("zone_tab"));
    m_tabs->tabBar()->setDrawBase(false);
    m_tabs->tabBar()->setExpanding(false);
    m_tabs->setStyleSheet(tabStyleSheet);

    auto* rosacePage = new QWidget(m_tabs);
    auto* rosaceLayout = new QHBoxLayout(rosacePage);
    rosaceLayout->setContentsMargins(0, 0, 0, 0);
    rosaceLayout->setSpacing(0);
    m_rosace = new Visualization::Rosace(rosacePage);
    rosaceLayout->addStretch(1);
    rosaceLayout->addWidget(m_rosace, 5);
    rosaceLayout->addStretch(1);
    rosacePage->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    rosacePage->setToolTip(QStringLiteral(
        "This Rosace mode is available only for 3-color Red-Blue-Green experiments and for 'Lines' thresholding "
        "mode.\nProvides an easy selection of the positives and negatives zones."));

    m_triplet = new DotplotTripletHolder(this, 0);
    m_triplet->buildPlots(m_data_set);

    m_dotplot3d = new Dotplot3dWidget(m_data_set, this);

    auto* positivityPage = new QWidget(m_tabs);
    auto* positivityLayout = new QVBoxLayout(positivityPage);
    positivityLayout->setContentsMargins(0, 0, 0, 0);
    positivityLayout->setSpacing(0);
    m_positivity = new ZonesPosititySelector(m_data_set, positivityPage);
    positivityLayout->addWidget(m_positivity, 0, Qt::AlignCenter);
    positivityPage->setToolTip(QStringLiteral(
        "This viewer mode is available only for for experiments using 'Lines' thresholding mode.\nProvides an easy "
        "selection of the positives and negatives zones per channel."));

    // The order of the addTab calls fixes the tab indexes. RosaceTab, DotplotTab and PositivityTab
    // are used as such indexes elsewhere, so moving or inserting a page means changing those
    // constants too.
    m_tabs->addTab(rosacePage, tr("Triplex Rosace"));
    // The three plots stand one above the other; their tab scrolls so that the editor fits a
    // window of 1200 by 949 pixels.
    m_tabs->addTab(createScrollingStage(m_triplet), tr("2D Dotplot"));
    m_tabs->addTab(m_dotplot3d, tr("3D Dotplot"));
    m_tabs->addTab(positivityPage, tr("Positivity Combination"));
    return m_tabs;
}

void ZoneSelector::setUpZoneTable()
{
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("zone_list"));
    m_table->setShowGrid(false);
    // setItemDelegate does not take ownership; the table as parent is what deletes the delegate.
    m_delegate = new ZoneListDelegate(m_table);
    m_table->setItemDelegate(m_delegate);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    // The model must be set before the lines below: setModel installs a new selection model, so a
    // connection made earlier would stay on the old one, and the header has no sections to hide
    // until it has a model.
    m_table->setModel(m_data_set->zoneModel());
    m_table->setColumnHidden(ZoneModel::NegativeColumn, true);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setColumnWidth(ZoneModel::NameColumn, 40);
    m_table->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ZoneSelector::onTableSelectionChanged);
    // A new zoning brings other zone names.
    auto* zones = m_data_set->zoneModel();
    connect(zones, &QAbstractItemModel::modelReset, this, &ZoneSelector::fitZoneTableWidth);
    connect(zones, &QAbstractItemModel::rowsInserted, this, &ZoneSelector::fitZoneTableWidth);
    fitZoneTableWidth();
}

// Sets the minimum width from the visible columns, so it has to run again whenever a column is
// shown or hidden or the zone names change. With three columns shown, a widest hint of 60 and a
// frame plus scroll bar of 17, the minimum is 3 * 60 + 17 = 197 pixels.
void ZoneSelector::fitZoneTableWidth()
{
    // The sections stretch to equal widths, so the table needs the widest of them times the
    // number shown.
    auto* header = m_table->horizontalHeader();
    int widest = 0;
    int shown = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (m_table->isColumnHidden(column)) {
            continue;
        }
        ++shown;
        // QTableView makes sizeHintForColumn protected while its base class has it public, hence
        // the cast; the call is virtual and still runs the table's own version.
        widest = std::max({widest, header->sectionSizeHint(column), static_cast<const QAbstractItemView*>(m_table)->sizeHintForColumn(column)});
    }
    const int frame = 2 * m_table->frameWidth() + m_table->verticalScrollBar()->sizeHint().width();
    m_table->setMinimumWidth(shown * widest + frame);
}

// Returns the selected row numbers as zone numbers, in the order the selection model gives them,
// which need not be ascending.
LibOrvid::ZoneContainer_t ZoneSelector::selectedZones() const
{
    LibOrvid::ZoneContainer_t zones;
    for (const auto& row : m_table->selectionModel()->selectedRows()) {
        if (row.row() >= 0) {
            zones.push_back(static_cast<std::size_t>(row.row()));
        }
    }
    return zones;
}

void ZoneSelector::showZonesInList(const LibOrvid::ZoneContainer_t& zones, bool set_positives)
{
    auto* model = m_data_set->zoneModel();
    // Unchecking everything first makes the new zones replace the earlier ones instead of adding
    // to them.
    model->uncheckAllZones();
    model->checkZones(zones);
    if (set_positives) {
        model->setPositiveZones(zones);
    }
    auto* selection = m_table->selectionModel();
    QItemSelection rows;
    for (const auto zone : zones) {
        const auto index = model->index(static_cast<int>(zone), ZoneModel::VisibleColumn);
        // A zone number without a row in the current model gives an invalid index and is left out
        // of the selection.
        if (index.isValid()) {
            rows.select(index, index);
        }
    }
    // With no row to select, the old selection must be cleared explicitly, and the return avoids
    // calling first() on an empty selection.
    if (rows.isEmpty()) {
        selection->clearSelection();
        return;
    }
    // NoUpdate moves the current cell without touching the selection, so the rows change in the
    // single select call below. There, Rows widens each one-cell range to its full row.
    selection->setCurrentIndex(rows.first().topLeft(), QItemSelectionModel::NoUpdate);
    selection->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Current |
                                QItemSelectionModel::Rows);
}

// Runs for user clicks and for selections made by showZonesInList alike. It rechecks the zones in
// the model but leaves the positive zones alone.
void ZoneSelector::onTableSelectionChanged()
{
    // selectedIndexes yields one entry per selected cell, so a row comes up once per column. The
    // set reduces that to one and sorts: cells of rows 3 and 1 give zones {1, 3}.
    std::set<std::size_t> marked;
    for (const auto& index : m_table->selectionModel()->selectedIndexes()) {
        if (index.row() >= 0) {
            marked.insert(static_cast<std::size_t>(index.row()));
        }
    }
    const LibOrvid::ZoneContainer_t zones(marked.begin(), marked.end());
    auto* model = m_data_set->zoneModel();
    model->uncheckAllZones();
    model->checkZones(zones);
    displayInViewers(zones);
}

void ZoneSelector::displayInViewers(const LibOrvid::ZoneContainer_t& zones)
{
    // The rosace is skipped while its tab is disabled, that is, when the zoning or the colour
    // channels do not suit it; the other viewers receive the zones whichever tab is open.
    if (m_tabs->isTabEnabled(RosaceTab)) {
        m_rosace->display(zones);
    }
    m_triplet->display(zones);
    m_dotplot3d->selectZones(zones);
    m_positivity->displayZones(zones);
}

void ZoneSelector::selectZones(Vostra::LibOrvid::ZoneContainer_t zones)
{
    // Qt emits selectionChanged only when the selection really differs, so this direct call
    // refreshes the viewers even if the same rows are already selected. The positive zones are set
    // whatever the edition mode.
    displayInViewers(zones);
    showZonesInList(zones, true);
}

void ZoneSelector::onChamberSelectionChanged(QList<LibOrvid::Index> indexes)
{
    m_triplet->onChamberSelectionChanged(indexes);
    m_dotplot3d->onChamberSelectionChanged(indexes);
}

void ZoneSelector::onAxisUpdated(QList<LibOrvidQt::AxisParameter> parameters)
{
    m_triplet->onAxisUpdated(parameters);
    m_dotplot3d->updateAxis(parameters);
}

void ZoneSelector::setEditionMode(bool on)
{
    m_edition_mode = on;
    m_delegate->setEditionMode(on);
    // The negative column follows the general mode here, so a caller wanting a different setting
    // for it must call setNegativeZonesEditionEnabled afterwards.
    m_delegate->setNegativeEditionEnabled(on);
    m_data_set->zoneModel()->setEditionMode(on);
}

void ZoneSelector::setNegativeZonesVisible(bool on, Vostra::LibOrvid::ZoneContainer_t negative_zones)
{
    m_data_set->zoneModel()->setNegativeZones(on, negative_zones);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->setColumnHidden(ZoneModel::NegativeColumn, !on);
    // The fit must come after the column is shown or hidden, because it counts visible columns:
    // with a widest hint of 60, going from three to four adds 60 pixels.
    fitZoneTableWidth();
}

void ZoneSelector::setNegativeZonesEditionEnabled(bool on)
{
    m_delegate->setNegativeEditionEnabled(on);
    // The flag lives in the delegate, so changing it makes the model announce nothing; without
    // this repaint the cells would keep their old enabled or disabled pictures.
    m_table->viewport()->update();
    emit allowNegativeEdition(on);
}

void ZoneSelector::processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters)
{
    m_triplet->processNewChannelConfiguration(parameters);
    m_dotplot3d->processNewChannelConfiguration(parameters);
    m_positivity->updateCheckBoxList();
}

void ZoneSelector::updateCheckBoxList()
{
    m_positivity->updateCheckBoxList();
}

// Both special tabs need a positive/negative threshold zoning, and the rosace also needs the full
// set of colour channels. With thresholds but fewer channels, the positivity tab is enabled and
// the rosace tab disabled; the two dotplot tabs are left as they are.
void ZoneSelector::onZoningModified()
{
    const bool thresholds = LibOrvidQt::Zoning::isPosNegThreshold(m_data_set->experiment().zoning());
    m_tabs->setTabEnabled(RosaceTab, thresholds && m_data_set->usesFullColorChannels());
    m_tabs->setTabEnabled(PositivityTab, thresholds);
    fitZoneTableWidth();
}

} // namespace Vostra::Gui::Populations

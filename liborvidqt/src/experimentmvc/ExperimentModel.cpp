/*
 * Presents the chambers and poolings of a data set as a two-level tree, with the pooled chambers
 * as children of their pooling row. Either kind of row becomes a RowKey and passes through rowData
 * and cellData to the getter of its column. Cell and header reads try for the read lock and give
 * an empty value or the unchanged flags when they do not get it; edits run inside editTable. The
 * pooling lists and the column layout are cached copies, so a structural change is announced by a
 * begin call and closed by the matching end call, which reloads the copies before the views hear
 * of it.
 */
#include "liborvidqt/experimentmvc/ExperimentModel.h"

#include "ReadLockAttempt.h"

#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/Contract.h"

#include <QColor>
#include <QFont>
#include <QSize>

#include <algorithm>

namespace Vostra::LibOrvidQt::ExperimentMvc {

namespace {

const QString specificNegativesTip = QStringLiteral(
    "This population has been defined with a specific set of negative droplets (see Population Editor)");

// What a table edit can change in a chamber, to tell whether it changed anything.
struct EditableState {
    explicit EditableState(const Data::Chamber& chamber)
        : position(chamber.position()), subPosition(chamber.subPosition()), sampleName(chamber.sampleName()),
          validity(chamber.validity()), samples(chamber.channelSamples())
    {
    }
    bool operator==(const EditableState& other) const
    {
        return position == other.position && subPosition == other.subPosition && sampleName == other.sampleName &&
               validity == other.validity && samples == other.samples;
    }

    std::uint64_t position;
    std::uint64_t subPosition;
    std::wstring sampleName;
    int validity;
    Data::ChannelSamples samples;
};

// A chamber row fills `single` and returns its address; a pooling row returns the experiment's own
// list. The result is therefore valid only while both `single` and the experiment's poolings stay
// untouched. An unknown pooling makes at() throw, so the caller checks the number first.
const std::vector<LibOrvid::Index>* chambersOfRow(const Data::Experiment& experiment, const RowKey& row,
                                                  std::vector<LibOrvid::Index>& single)
{
    if (const auto* chamber = boost::get<LibOrvid::Index>(&row)) {
        single.assign(1, *chamber);
        return &single;
    }
    return &experiment.poolings().at(static_cast<std::size_t>(boost::get<PoolingIndex>(row)));
}

} // namespace

ExperimentModel::ExperimentModel(Data::ExperimentDataSet* dataSet, QObject* parent)
    : GroupedTreeModel(parent), ExperimentModelColumnManager(dataSet), m_data_set(dataSet)
{
    // Both types travel in variants or signal arguments, and a queued connection can carry a type
    // only once it is registered by name.
    qRegisterMetaType<Delegates::Type>("Vostra::LibOrvidQt::ExperimentMvc::Delegates::Type");
    qRegisterMetaType<Population::Index>("Vostra::LibOrvidQt::Population::Index");
    refreshStructure();
    connect(dataSet, &Data::ExperimentDataSet::clearSelection, this, &ExperimentModel::clearSelection);
}

// Takes fresh copies of everything the row and column counts rest on. Within a structure change it
// has to run after the begin call and before Qt's own end call, because the views expect the
// counts to switch between the two.
void ExperimentModel::refreshStructure()
{
    const auto& experiment = m_data_set->experiment();
    m_groups = experiment.poolings();
    m_chamber_count = experiment.chamberCount();
    refreshColumnLayout();
    rebuildRowTables();
}

int ExperimentModel::columnCount(const QModelIndex&) const
{
    return ExperimentModelColumnManager::columnCount();
}

// --- cells ---

QVariant ExperimentModel::chamberData(LibOrvid::Index chamber, int column, int role) const
{
    return rowData(RowKey(chamber), column, role);
}

QVariant ExperimentModel::groupData(PoolingIndex pooling, int column, int role) const
{
    return rowData(RowKey(pooling), column, role);
}

// The row is checked against the experiment itself and not against the cached structure, which may
// still describe rows that the data set has already dropped. Column 0 answers three extra roles
// here; its other roles, such as the display text, go on to cellData.
QVariant ExperimentModel::rowData(const RowKey& row, int column, int role) const
{
    const ReadLockAttempt lock(m_data_set->lock());
    if (!lock || column < 0 || column >= columnCount()) {
        return {};
    }
    const auto& experiment = m_data_set->experiment();
    if (const auto* chamber = boost::get<LibOrvid::Index>(&row)) {
        if (chamber->chamberNumber() >= experiment.chamberCount()) {
            return {};
        }
    } else if (boost::get<PoolingIndex>(row) >= experiment.poolingCount()) {
        return {};
    }
    if (column == 0) {
        switch (role) {
        case Qt::BackgroundRole:
            return QColor("#e6e6e6");
        case QualityFlagRole:
            if (const auto* chamber = boost::get<LibOrvid::Index>(&row)) {
                return QString::fromStdWString(experiment.chamber(*chamber).quality().generalFlag);
            }
            return QString::fromStdWString(experiment.poolingQcFlag(boost::get<PoolingIndex>(row)));
        case ExclusionRole: {
            std::vector<LibOrvid::Index> single;
            const auto* chambers = chambersOfRow(experiment, row, single);
            // A pooling row is marked as soon as one of its chambers has an exclusion polygon. A
            // pooling without chambers gives false.
            return std::any_of(chambers->begin(), chambers->end(), [this](const LibOrvid::Index& chamber) {
                return !m_data_set->exclusionPolygons(static_cast<std::size_t>(chamber.chamberNumber())).empty();
            });
        }
        default:
            break;
        }
    }
    return cellData(row, column, role);
}

QVariant ExperimentModel::cellData(const RowKey& row, int column, int role) const
{
    const auto& column_data = columnData(column);
    const auto key = columnKey(column);
    // The column layout dates from the last refresh, so between a population's removal and the end
    // call it can still hold columns for a population that is gone.
    if (isPopulationColumn(column) && key.position >= m_data_set->populationCount()) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        // A checkable column shows no text; its getter's value appears only as the check state.
        return column_data.isCheckable() ? QVariant() : column_data.getter(*m_data_set, key, row);
    case Qt::CheckStateRole:
        if (!column_data.isCheckable()) {
            return {};
        }
        return column_data.getter(*m_data_set, key, row).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::FontRole:
        if (column != 0 && column_data.isMainColumn) {
            QFont font;
            font.setWeight(QFont::Bold);
            font.setPointSize(10);
            return font;
        }
        return {};
    case SortRole:
        // Columns without a sort key are ordered by the value they display.
        return column_data.sortKey ? column_data.sortKey(*m_data_set, key, row)
                                   : column_data.getter(*m_data_set, key, row);
    default:
        return {};
    }
}

// --- flags ---

Qt::ItemFlags ExperimentModel::chamberFlags(LibOrvid::Index chamber, int column, Qt::ItemFlags base) const
{
    // A pooled chamber is edited through its pooling row only.
    if (groupOfChamber(chamber.chamberNumber()) >= 0) {
        return base;
    }
    return cellFlags(chamber, column, base);
}

// The pooling's first chamber stands for all of them: if its cell is editable, so is the
// pooling's. An empty pooling has no such chamber and keeps the base flags.
Qt::ItemFlags ExperimentModel::groupFlags(PoolingIndex pooling, int column, Qt::ItemFlags base) const
{
    if (pooling >= m_groups.size() || m_groups[static_cast<std::size_t>(pooling)].empty()) {
        return base;
    }
    return cellFlags(m_groups[static_cast<std::size_t>(pooling)].front(), column, base);
}

// Adds to the base flags and never takes one away. Without the lock the cell is simply not offered
// for editing until the flags are asked for again. Editable and checkable are decided separately,
// so a cell can have either, both or neither.
Qt::ItemFlags ExperimentModel::cellFlags(const LibOrvid::Index& chamber, int column, Qt::ItemFlags base) const
{
    const ReadLockAttempt lock(m_data_set->lock());
    const auto& experiment = m_data_set->experiment();
    if (!lock || column < 0 || column >= columnCount() || chamber.chamberNumber() >= experiment.chamberCount()) {
        return base;
    }
    const auto& column_data = columnData(column);
    auto flags = base;
    if (column_data.isEditable(experiment.chamber(chamber), columnKey(column))) {
        flags |= Qt::ItemIsEditable;
    }
    if (column_data.isCheckable()) {
        flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

// --- edits ---

bool ExperimentModel::setChamberData(LibOrvid::Index chamber, int column, const QVariant& value, int)
{
    return setCellData(chamber, column, value);
}

// Returns whether the setter accepted the value, which is not the same as whether the chamber
// changed. Entering the stored sample name again returns true here, while the callback tells
// editTable that nothing changed.
bool ExperimentModel::setCellData(LibOrvid::Index index, int column, const QVariant& value)
{
    bool written = false;
    std::vector<Population::Index> populations;
    // The check, the audit entry and the change under one write lock.
    m_data_set->editTable([&] {
        auto& experiment = m_data_set->experiment();
        if (column < 0 || column >= columnCount() || index.chamberNumber() >= experiment.chamberCount()) {
            return false;
        }
        const auto& column_data = columnData(column);
        const auto key = columnKey(column);
        auto& chamber = experiment.chamber(index);
        // Being checkable is enough to be written, even if the column's editable test says no.
        if (!column_data.isEditable(chamber, key) && !column_data.isCheckable()) {
            return false;
        }
        // The setter's result cannot tell a real change from an accepted repeat, so the chamber's
        // editable fields are copied first and compared afterwards.
        const EditableState before(chamber);
        written = column_data.setter(experiment, chamber, key, value);
        if (isChannelColumn(column)) {
            // Results of a population depend on the channels it uses, so an edit of a channel
            // column concerns each population on that channel. The key's position is a channel id
            // here, not a population number.
            populations = m_data_set->populationsUsingChannel(key.position);
        }
        return !(EditableState(chamber) == before);
    });
    // Emitted once editTable has returned, so that a slot reading the data set in response does
    // not meet the write lock of this edit.
    for (const auto population : populations) {
        emit valueModified(population);
    }
    return written;
}

// Writes one value to each chamber of the pooling in turn through setCellData, so each chamber
// gets its own permission check and audit entry. The pooling must exist in the cached list; an
// empty one returns true without writing.
bool ExperimentModel::setGroupData(PoolingIndex pooling, int column, const QVariant& value, int)
{
    VEXOR_EXPECTS(pooling < m_groups.size());
    QVariant written = value;
    // Column 1 is the position. Only the number before the dash is passed on, as an integer, which
    // makes setPosition keep each chamber's own sub-position: "3-2" moves a chamber at 1-4 to 3-4
    // and one at 1-5 to 3-5. Text that does not split into exactly two parts, or has no number in
    // front, is refused before a chamber is touched.
    if (column == 1) {
        const auto parts = value.toString().split(QLatin1Char('-'));
        bool ok = false;
        const int position = parts.size() == 2 ? parts.first().toInt(&ok) : 0;
        if (!ok) {
            return false;
        }
        written = position;
    }
    // A copy, because setCellData emits signals, and a slot that rebuilds the structure would
    // replace m_groups during the loop.
    const auto chambers = m_groups[static_cast<std::size_t>(pooling)];
    for (const auto& chamber : chambers) {
        if (!setCellData(chamber, column, written)) {
            return false;
        }
    }
    if (!chambers.empty()) {
        // The view knows that the edited pooling cell changed, but not the child rows below it.
        // The range takes in one column on each side, clamped to the table, since an edit can
        // alter a neighbour: a new type also resets the reference concentration to its right.
        const auto parent = index(static_cast<int>(pooling), 0);
        const int last = columnCount() - 1;
        emit dataChanged(index(0, std::max(column - 1, 0), parent),
                         index(static_cast<int>(chambers.size()) - 1, std::min(column + 1, last), parent));
    }
    return true;
}

// --- headers ---

QVariant ExperimentModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section < 0 || (orientation == Qt::Horizontal && section >= columnCount()) ||
        (orientation == Qt::Vertical && section >= rowCount())) {
        return {};
    }
    if (role == Qt::SizeHintRole) {
        // A width of -1 leaves the width open and fixes only the height.
        return QSize(-1, GuiSettings::instance().rowHeight);
    }
    return orientation == Qt::Horizontal ? horizontalHeaderData(section, role) : verticalHeaderData(section, role);
}

QVariant ExperimentModel::horizontalHeaderData(int section, int role) const
{
    const ReadLockAttempt lock(m_data_set->lock());
    if (!lock) {
        return {};
    }
    const auto& column_data = columnData(section);
    const auto key = columnKey(section);
    const bool isPopulation = isPopulationColumn(section);
    if (isPopulation && key.position >= m_data_set->populationCount()) {
        return {};
    }
    // The column test comes first because the key of another column does not name a population and
    // must not reach population().
    const auto specificNegatives = [&] {
        return isPopulation && m_data_set->population(key).m_has_specific_negative_zones;
    };
    switch (role) {
    case Qt::DisplayRole:
        return column_data.title;
    case Qt::ToolTipRole:
        return specificNegatives() ? QVariant(specificNegativesTip) : QVariant();
    case Qt::ForegroundRole:
        // First columns have no channel or population to take a colour from, so they must be
        // handled before the key is used.
        if (isFirstColumn(section)) {
            return QColor(Qt::black);
        }
        return isPopulation ? m_data_set->population(key).color : m_data_set->channelColor(key.position);
    case Qt::UserRole:
        return column_data.editorType ? QVariant::fromValue(*column_data.editorType) : QVariant();
    case PopulationTitleRole:
        // Only the main column of a population carries its name, so that a title spanning the
        // group is given once. The star marks a population with specific negatives, the same
        // condition as the tooltip.
        if (isPopulation && column_data.isMainColumn) {
            return m_data_set->population(key).name + (specificNegatives() ? QStringLiteral("*") : QString());
        }
        return QString();
    default:
        return {};
    }
}

QVariant ExperimentModel::verticalHeaderData(int section, int role) const
{
    const ReadLockAttempt lock(m_data_set->lock());
    const auto& experiment = m_data_set->experiment();
    if (!lock || static_cast<std::size_t>(section) >= experiment.chamberCount()) {
        return {};
    }
    const LibOrvid::Index chamber(static_cast<std::uint64_t>(section));
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return QString::fromStdWString(experiment.chamber(chamber).displayName());
    case QualityFlagRole:
        return QString::fromStdWString(experiment.chamber(chamber).quality().generalFlag);
    case ExclusionRole:
        return !m_data_set->exclusionPolygons(static_cast<std::size_t>(section)).empty();
    default:
        return {};
    }
}

// --- structure notices ---

void ExperimentModel::beginInsertChambers(int firstRow, int count)
{
    VEXOR_EXPECTS(firstRow >= 0 && count > 0);
    // Qt expects the last row inclusively: 3 chambers inserted at row 5 are rows 5 to 7.
    beginInsertRows(QModelIndex(), firstRow, firstRow + count - 1);
}

void ExperimentModel::endInsertChambers()
{
    refreshStructure();
    endInsertRows();
}

// A new population's columns are announced at the right end. With 22 columns and 8 per population
// they are 22 to 29. The count must still be the old one, so this comes before any refresh.
void ExperimentModel::beginInsertPopulationColumns()
{
    const int count = columnCount();
    beginInsertColumns(QModelIndex(), count, count + populationColumnCount - 1);
}

void ExperimentModel::endInsertPopulationColumns()
{
    refreshStructure();
    endInsertColumns();
}

// Population columns are keyed by position, so whichever population goes, it is the last block of
// columns that disappears and the others shift to new contents. With 30 columns and 8 per
// population, 22 to 29 are removed.
void ExperimentModel::beginRemovePopulationColumns()
{
    const int count = columnCount();
    VEXOR_EXPECTS(populationCount() > 0);
    beginRemoveColumns(QModelIndex(), count - populationColumnCount, count - 1);
}

void ExperimentModel::endRemovePopulationColumns()
{
    refreshStructure();
    endRemoveColumns();
}

// Both chambers must lie in the same pooling, or both outside one, as only the first decides which
// parent the rows belong to. Call it while the cached structure still holds the chambers, since
// their rows are looked up there.
void ExperimentModel::beginRemoveChambers(const LibOrvid::Index& first, const LibOrvid::Index& last)
{
    const auto pooling = groupOfChamber(first.chamberNumber());
    if (pooling >= 0) {
        const int from = placeInGroup(first.chamberNumber());
        const int to = placeInGroup(last.chamberNumber());
        // The order of chambers inside a pooling need not follow their numbers, while Qt needs the
        // smaller row first.
        beginRemoveRows(index(static_cast<int>(pooling), 0), std::min(from, to), std::max(from, to));
        return;
    }
    beginRemoveRows(QModelIndex(), topLevelRowOfChamber(first.chamberNumber()),
                    topLevelRowOfChamber(last.chamberNumber()));
}

void ExperimentModel::endRemoveChambers()
{
    refreshStructure();
    endRemoveRows();
}

void ExperimentModel::beginReset()
{
    beginResetModel();
}

// The structure is reloaded before endResetModel, because views query the new counts as soon as
// that signal arrives.
void ExperimentModel::endReset()
{
    refreshStructure();
    endResetModel();
}

} // namespace Vostra::LibOrvidQt::ExperimentMvc

#include "liborvidqt/experimentmvc/PopulationModel.h"

#include "liborvidqt/dataset/DropletData.h"

#include <gsl/narrow>

namespace Vostra::LibOrvidQt {

namespace {

constexpr int populationColumns = 3;
constexpr int colorColumn = 0;
constexpr int nameColumn = 1;
constexpr int selectionColumn = 2;

} // namespace

PopulationModel::PopulationModel(const Data::DropletData* dataSet, QObject* parent)
    : QAbstractTableModel(parent), m_data_set(dataSet)
{
    qRegisterMetaType<boost::optional<Population::Index>>();
}

int PopulationModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : gsl::narrow<int>(m_data_set->populationCount());
}

int PopulationModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : populationColumns;
}

QVariant PopulationModel::data(const QModelIndex& index, int role) const
{
    if (index.row() < 0 || index.row() >= rowCount() || index.column() < 0 || index.column() >= populationColumns) {
        return {};
    }
    const Population::Index population{static_cast<std::size_t>(index.row())};
    if (role == Qt::TextAlignmentRole) {
        return int(Qt::AlignCenter);
    }
    if (index.column() == colorColumn && role == ColorRole) {
        return m_data_set->population(population).color;
    }
    if (index.column() == nameColumn && role == Qt::DisplayRole) {
        return m_data_set->population(population).name;
    }
    if (index.column() == selectionColumn && role == Qt::CheckStateRole) {
        return m_selection == population ? int(Qt::Checked) : int(Qt::Unchecked);
    }
    return {};
}

Qt::ItemFlags PopulationModel::flags(const QModelIndex& index) const
{
    if (index.isValid() && index.column() == selectionColumn) {
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    }
    return QAbstractTableModel::flags(index);
}

bool PopulationModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (index.row() < 0 || index.row() >= rowCount() || index.column() < 0 || index.column() >= populationColumns) {
        return false;
    }
    if (index.column() != selectionColumn || role != Qt::CheckStateRole) {
        return true;
    }
    const auto earlier = m_selection;
    if (value == QVariant(int(Qt::Checked))) {
        m_selection = Population::Index{static_cast<std::size_t>(index.row())};
    } else {
        m_selection = boost::none;
    }
    if (earlier) {
        refreshRow(*earlier);
    }
    emit populationSelectionChanged(m_selection);
    return true;
}

void PopulationModel::selectionChangedInSomeView(boost::optional<Population::Index> pop)
{
    if (!pop) {
        return;
    }
    const auto earlier = m_selection;
    m_selection = pop;
    if (earlier) {
        refreshRow(*earlier);
    }
    refreshRow(*pop);
    emit populationSelectionChanged(m_selection);
}

void PopulationModel::beginReset()
{
    m_selection = boost::none;
    beginResetModel();
}

void PopulationModel::endReset()
{
    endResetModel();
}

void PopulationModel::onPopulationUpdated(Population::Index population_index)
{
    refreshRow(population_index);
}

void PopulationModel::beginAddPopulation()
{
    const auto row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
}

void PopulationModel::endAddPopulation()
{
    endInsertRows();
}

void PopulationModel::beginRemovePopulation(Population::Index index)
{
    if (m_selection == index) {
        dropSelection();
    }
    const auto row = gsl::narrow<int>(index.position);
    beginRemoveRows(QModelIndex(), row, row);
}

void PopulationModel::endRemovePopulation()
{
    endRemoveRows();
    if (m_selection && m_selection->position >= m_data_set->populationCount()) {
        dropSelection();
    }
}

std::vector<std::size_t> PopulationModel::selectedZoneIds() const
{
    if (!m_selection) {
        return {};
    }
    return m_data_set->population(*m_selection).zones;
}

void PopulationModel::refreshRow(Population::Index population)
{
    const auto row = gsl::narrow<int>(population.position);
    if (row < rowCount()) {
        emit dataChanged(index(row, 0), index(row, populationColumns - 1));
    }
}

void PopulationModel::dropSelection()
{
    m_selection = boost::none;
    emit populationSelectionChanged(m_selection);
}

} // namespace Vostra::LibOrvidQt

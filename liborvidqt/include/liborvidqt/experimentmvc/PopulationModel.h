#pragma once

#include "liborvidqt/population/Population.h"

#include <QAbstractTableModel>

#include <boost/optional.hpp>

#include <cstddef>
#include <vector>

namespace Vostra::LibOrvidQt {

namespace Data {
class DropletData;
}

// The populations of the open experiment, one row each: colour (role 257), name, and the
// check box of the one population the dot plots highlight. GUI thread only.
class PopulationModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ColorRole = Qt::UserRole + 1;

    PopulationModel(const Data::DropletData* dataSet, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Column 2, check-state role: 2 selects the row, anything else drops the selection.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    void beginAddPopulation();
    void endAddPopulation();
    void beginRemovePopulation(Population::Index index);
    void endRemovePopulation();

    const boost::optional<Population::Index>& selection() const { return m_selection; }
    // The zones of the selected population; empty without a selection.
    std::vector<std::size_t> selectedZoneIds() const;

signals:
    void populationSelectionChanged(boost::optional<Vostra::LibOrvidQt::Population::Index> pop);

public slots:
    // Drops the selection without a signal.
    void beginReset();
    void endReset();
    void onPopulationUpdated(Vostra::LibOrvidQt::Population::Index population_index);
    // Adopts a selection made in another view; none is ignored.
    void selectionChangedInSomeView(boost::optional<Vostra::LibOrvidQt::Population::Index> pop);

private:
    void refreshRow(Population::Index population);
    void dropSelection();

    const Data::DropletData* m_data_set;
    boost::optional<Population::Index> m_selection;
};

} // namespace Vostra::LibOrvidQt

Q_DECLARE_METATYPE(boost::optional<Vostra::LibOrvidQt::Population::Index>)

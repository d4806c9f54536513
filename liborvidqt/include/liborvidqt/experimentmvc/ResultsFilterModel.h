#pragma once
// The results table: chamber name and context, validity, droplet count and the eight columns
// of every population; read-only but for its check boxes.

#include "liborvidqt/experimentmvc/FilterProxyModel.h"

namespace Vostra::LibOrvidQt::ExperimentMvc {

class ResultsFilterModel : public FilterProxyModel {
    Q_OBJECT
public:
    // The data set (not null: contract) outlives the view.
    ResultsFilterModel(const Data::DropletData* dataSet, QObject* parent = nullptr);

    // Centred text; everything else from the source.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool filterAcceptsColumn(int source_column, const QModelIndex& source_parent) const override;

private:
    const Data::DropletData* m_data_set;
};

} // namespace Vostra::LibOrvidQt::ExperimentMvc

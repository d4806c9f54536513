#pragma once
// The editable data table of the chambers: identity, sample description and the three
// columns of every channel, with moving of rows.

#include "liborvidqt/experimentmvc/FilterProxyModel.h"
#include "liborvidqt/experimentmvc/SortedIndex.h"

namespace Vostra::LibOrvidQt::ExperimentMvc {

class DataFilterModel : public FilterProxyModel {
    Q_OBJECT
public:
    // The data set (not null: contract) outlives the view.
    DataFilterModel(const Data::DropletData* dataSet, QObject* parent = nullptr);

    // Centred text; everything else from the source.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

public slots:
    // Handed to the source's slot of the same name when it has one.
    void moveRowUp(LibOrvidQt::ExperimentMvc::SortedIndex index);
    void moveRowDown(LibOrvidQt::ExperimentMvc::SortedIndex index);

protected:
    bool filterAcceptsColumn(int source_column, const QModelIndex& source_parent) const override;

private:
    void moveRow(const char* slot, const char* signature, const SortedIndex& index);

    const Data::DropletData* m_data_set;
};

} // namespace Vostra::LibOrvidQt::ExperimentMvc

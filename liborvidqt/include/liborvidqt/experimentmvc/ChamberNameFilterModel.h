#pragma once
// The chamber list: column 0 of the sorted experiment table alone.

#include "liborvidqt/experimentmvc/FilterProxyModel.h"

namespace Vostra::LibOrvidQt::ExperimentMvc {

class ChamberNameFilterModel : public FilterProxyModel {
    Q_OBJECT
public:
    explicit ChamberNameFilterModel(QObject* parent = nullptr);

protected:
    bool filterAcceptsColumn(int source_column, const QModelIndex& source_parent) const override;
};

} // namespace Vostra::LibOrvidQt::ExperimentMvc

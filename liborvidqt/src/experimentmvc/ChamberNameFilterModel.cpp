#include "liborvidqt/experimentmvc/ChamberNameFilterModel.h"

namespace Vostra::LibOrvidQt::ExperimentMvc {

ChamberNameFilterModel::ChamberNameFilterModel(QObject* parent) : FilterProxyModel(parent) {}

bool ChamberNameFilterModel::filterAcceptsColumn(int source_column, const QModelIndex&) const
{
    return source_column == 0;
}

} // namespace Vostra::LibOrvidQt::ExperimentMvc

#include "liborvidqt/dataset/DataSetMetaTypes.h"

#include "liborvidqt/data/PlotSets.h"
#include "liborvidqt/experimentmvc/SortedIndex.h"
#include "liborvidqt/population/Population.h"

#include <QList>

namespace Vostra::LibOrvidQt::Data {

void registerDataSetMetaTypes()
{
    ExperimentMvc::registerPositionMetaTypes();
    qRegisterMetaType<QList<ExperimentMvc::SortedIndex>>("QList<Vostra::LibOrvidQt::ExperimentMvc::SortedIndex>");
    qRegisterMetaType<AxisParameter>("Vostra::LibOrvidQt::AxisParameter");
    qRegisterMetaType<QList<AxisParameter>>("QList<Vostra::LibOrvidQt::AxisParameter>");
    qRegisterMetaType<LibOrvid::Compensation>("Vostra::LibOrvid::Compensation");
    qRegisterMetaType<LibOrvid::CompensationWithName>("LibOrvid::CompensationWithName");
    qRegisterMetaType<LibOrvid::CompensationWithName>("Vostra::LibOrvid::CompensationWithName");
    qRegisterMetaType<LibUtils::PolygonContainer_t>("LibUtils::PolygonContainer_t");
    qRegisterMetaType<LibUtils::PolygonContainer_t>("Vostra::LibUtils::PolygonContainer_t");
    qRegisterMetaType<Population::Index>("Population::Index");
    qRegisterMetaType<Population::Index>("Vostra::LibOrvidQt::Population::Index");
    qRegisterMetaType<Zoning::Zoning>("Zoning::Zoning");
    qRegisterMetaType<Zoning::Zoning>("Vostra::LibOrvidQt::Zoning::Zoning");
    qRegisterMetaType<PlotSets>("Vostra::LibOrvidQt::Data::PlotSets");
}

} // namespace Vostra::LibOrvidQt::Data

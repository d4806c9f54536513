#include "shell/startup/MetaTypes.h"

#include "gui/experimentmvc/IndexList.h"

#include "imageprocessing/Image.h"
#include "libelectronicrecords/User.h"
#include "liborvidqt/compensation/Compensation.h"
#include "liborvidqt/data/PlotSets.h"
#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/dataset/AxisParameter.h"
#include "liborvidqt/display/DotClasses.h"
#include "liborvidqt/experimentmvc/PopulationModel.h"
#include "liborvidqt/experimentmvc/SortedIndex.h"
#include "liborvidqt/experimentmvc/ZoneModel.h"
#include "liborvidqt/population/Population.h"
#include "liborvidqt/population/PopulationSelection.h"

#include <QAbstractItemModel>
#include <QList>
#include <QMetaType>
#include <QPersistentModelIndex>

#include <qwt_legend_data.h>
#include <qwt_plot_histogram.h>
#include <qwt_plot_renderer.h>

#include <boost/optional.hpp>

namespace Vostra::Gui {

void registerMetaTypes()
{
    // The start-up names, in their order.
    qRegisterMetaType<LibImageProcessing::Image>("Image");
    qRegisterMetaType<LibOrvid::RoundedThresholdContainer_t>("LibOrvid::RoundedThresholdContainer_t");
    qRegisterMetaType<LibOrvidQt::AxisParameter>("OrvidQt::AxisParameter");
    qRegisterMetaType<QList<LibOrvidQt::AxisParameter>>("QList<LibOrvidQt::AxisParameter>");
    qRegisterMetaType<LibOrvid::Index>("LibOrvid::Index");
    qRegisterMetaType<LibOrvidQt::ExperimentMvc::SortedIndex>("OrvidQt::ExperimentMvc::SortedIndex");
    qRegisterMetaType<LibOrvid::CompensationWithName>("LibOrvid::CompensationWithName");
    qRegisterMetaType<LibOrvid::Compensation>("LibOrvid::Compensation");
    qRegisterMetaType<LibOrvidQt::Population::Index>("Population::Index");
    qRegisterMetaType<Qt::SortOrder>("Qt::SortOrder");
    qRegisterMetaType<QList<QPersistentModelIndex>>("QList<QPersistentModelIndex>");
    qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>("QAbstractItemModel::LayoutChangeHint");
    qRegisterMetaType<std::size_t>("std::size_t");
    qRegisterMetaType<QList<QwtLegendData>>("QList<QwtLegendData>");
    qRegisterMetaType<QwtPlotRenderer*>("QwtPlotRenderer*");
    qRegisterMetaType<QList<LibOrvid::Index>>("QList<Vostra::LibOrvid::Index>");

    // The spellings of the signatures, so that a later queued connection finds its types.
    // "QList<LibOrvid::Index>" stays unknown on purpose: a by-name lookup compares known types
    // by id, so registering it beside "QList<Vostra::LibOrvid::Index>" would let a call in one
    // spelling reach a slot declared in the other; the chamber-selection slots of the plots
    // and of the quality flags panel are told apart by that spelling, and only direct calls
    // use the short one.
    qRegisterMetaType<std::size_t>("size_t");
    qRegisterMetaType<LibOrvidQt::AxisParameter>("LibOrvidQt::AxisParameter");
    qRegisterMetaType<LibOrvidQt::ExperimentMvc::SortedIndex>("LibOrvidQt::ExperimentMvc::SortedIndex");
    qRegisterMetaType<IndexList_t>("QList<LibOrvidQt::ExperimentMvc::SortedIndex>");
    qRegisterMetaType<IndexList_t>("IndexList_t");
    qRegisterMetaType<LibOrvidQt::Population::Index>("LibOrvidQt::Population::Index");
    qRegisterMetaType<boost::optional<LibOrvidQt::Population::Index>>("boost::optional<LibOrvidQt::Population::Index>");
    qRegisterMetaType<LibOrvidQt::PopulationSelection>("LibOrvidQt::PopulationSelection");
    qRegisterMetaType<LibOrvidQt::ColorMode>("LibOrvidQt::ColorMode");
    qRegisterMetaType<LibOrvid::ZoneContainer_t>("LibOrvid::ZoneContainer_t");
    qRegisterMetaType<LibOrvid::ZoneContainer_t>("Vostra::LibOrvid::ZoneContainer_t");
    qRegisterMetaType<LibOrvid::ZoneContainer_t>("ZoneCollection");
    qRegisterMetaType<LibOrvidQt::Data::PlotSets>("LibOrvidQt::Data::PlotSets");
    qRegisterMetaType<LibElectronicRecords::User>("LibElectronicRecords::User");
    qRegisterMetaType<QwtPlotHistogram*>("QwtPlotHistogram*");
}

} // namespace Vostra::Gui

/*
 * Registers the analysis types with Qt by name, so that queued connections can copy such arguments
 * between threads.
 */
#include "liborvidqt/analysis/AnalysisMetaTypes.h"

namespace Vostra::LibOrvidQt {

void registerAnalysisMetaTypes()
{
    qRegisterMetaType<LibOrvid::Analysis::ChipAllChannels>("LibOrvid::Analysis::ChipAllChannels");
    qRegisterMetaType<LibOrvid::Analysis::Config>("LibOrvid::Analysis::Config");
    qRegisterMetaType<LibOrvid::Analysis::DropletContainer_t>("LibOrvid::Analysis::DropletContainer_t");
    qRegisterMetaType<LibOrvid::Analysis::QualityCriteria>("LibOrvid::Analysis::QualityCriteria");
    // Registered under both spellings, because Qt looks up an argument type by the text written in
    // the signal's signature.
    qRegisterMetaType<StatisticsByChannel>("StatisticsByChannel");
    qRegisterMetaType<StatisticsByChannel>("Vostra::LibOrvidQt::StatisticsByChannel");
    qRegisterMetaType<std::string>("std::string");
}

} // namespace Vostra::LibOrvidQt

#pragma once
// A data set of generated chamber images for the benchmarks of the chamber views and panels,
// in research mode. Header-only, as the Qt main: the support library stays free of the data
// model, which the benchmarks that include this link anyway.

#include "chambergen/ChamberGenerator.h"
#include "datamodelsupport/GeneratedExperiment.h"
#include "libelectronicrecords/RuoService.h"
#include "libelectronicrecords/Services.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <memory>

namespace Vostra::BenchSupport {

// `copies` copies of the chamber generated from `spec` (generatedExperiment, "Bench"), with
// the research service installed for the rest of the process.
inline std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> generatedChamberDataSet(const ChamberGen::ChamberSpec& spec,
                                                                                      std::size_t copies)
{
    static LibElectronicRecords::RuoService research;
    LibElectronicRecords::userService = &research;
    LibElectronicRecords::fileService = &research;
    auto experiment = TestSupport::generatedExperiment(ChamberGen::generateChamber(spec), copies, L"Bench");
    const std::size_t channels = experiment.channelCount();
    auto result = std::make_unique<LibOrvidQt::Data::ExperimentDataSet>();
    result->setExperiment(
        LibOrvidQt::Data::ExperimentContent(std::move(experiment), {L"", LibOrvid::Compensation(channels)}, {}));
    return result;
}

} // namespace Vostra::BenchSupport

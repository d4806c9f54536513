#pragma once
// What a reader accepted, installed in the shared data set as the program installs a loaded
// experiment, under the program's research-mode session, with its droplet pipelines rebuilt
// and run: content the data model cannot hold
// must be refused by the reader or by the data set with an exception, never end the process.

#include "FuzzCheck.h"

#include "libelectronicrecords/RuoService.h"
#include "libelectronicrecords/Services.h"
#include "libelectronicrecords/UserManagement.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/RuntimeError.h"

#include <exception>
#include <utility>

namespace Vostra::Fuzz {

// The research-mode service and its user session, set up once as the program sets them up
// when no regulated service is asked for: an experiment with electronic records then gets its
// audit entries as it does in the program.
inline void startResearchSession()
{
    static LibElectronicRecords::RuoService service;
    static LibElectronicRecords::UserManagement session;
    LibElectronicRecords::userService = &service;
    LibElectronicRecords::fileService = &service;
    LibElectronicRecords::userManagement = &session;
}

inline void installInDataSet(LibOrvidQt::Data::ExperimentContent&& content)
{
    static const bool started = (LibOrvidQt::Data::registerDataSetMetaTypes(), startResearchSession(), true);
    (void)started;
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    // A refusal leaves the data set as it was: still without chambers.
    try {
        dataSet.setExperiment(std::move(content));
    } catch (const std::exception&) {
        require(dataSet.chamberCount() == 0, "a refused experiment leaves the data set as it was");
        return;
    }
    // The axes pull every chamber's droplets through the pipelines; a new compensation with
    // thresholds reset rebuilds them, and a refused one leaves the compensation in place.
    dataSet.axisParameters();
    const auto compensation = dataSet.compensation();
    try {
        dataSet.setCompensation(compensation, true);
    } catch (const std::exception&) {
        require(dataSet.compensation().compensation == compensation.compensation,
                "a refused compensation leaves the compensation in place");
    }
    dataSet.axisParameters();
}

} // namespace Vostra::Fuzz

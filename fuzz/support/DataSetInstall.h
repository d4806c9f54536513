#pragma once
// What a reader accepted, installed in the shared data set as the program installs a loaded
// experiment, with its droplet pipelines rebuilt and run: content the data model cannot hold
// must be refused by the reader or by the data set with an exception, never end the process.

#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "libutils/RuntimeError.h"

#include <utility>

namespace Vostra::Fuzz {

inline void installInDataSet(LibOrvidQt::Data::ExperimentContent&& content)
{
    static const bool registered = (LibOrvidQt::Data::registerDataSetMetaTypes(), true);
    (void)registered;
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    try {
        dataSet.setExperiment(std::move(content));
    } catch (const LibUtils::RuntimeError&) {
        return;
    }
    // The axes pull every chamber's droplets through the pipelines; a new compensation with
    // thresholds reset rebuilds them.
    dataSet.axisParameters();
    dataSet.setCompensation(dataSet.compensation(), true);
    dataSet.axisParameters();
}

} // namespace Vostra::Fuzz

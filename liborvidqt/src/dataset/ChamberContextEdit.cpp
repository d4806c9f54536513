#include "liborvidqt/dataset/ChamberContextEdit.h"

#include "liborvidqt/dataset/ExperimentDataSet.h"

namespace Vostra::LibOrvidQt::Data {

bool setChamberContext(ExperimentDataSet& dataSet, const LibOrvid::Index& chamber, const std::wstring& context)
{
    bool changed = false;
    dataSet.editTable([&] {
        auto& experiment = dataSet.experiment();
        if (!experiment.hasPermission(LibElectronicRecords::Permission::AnalyseExperiment)
            || chamber.chamberNumber() >= experiment.chamberCount()) {
            return false;
        }
        auto& edited = experiment.chamber(chamber);
        if (edited.chamberContext() == context) {
            return false;
        }
        experiment.addAuditTrailEntry(L"Chamber " + edited.chamberId() + L" context set to: " + context);
        edited.setChamberContext(context);
        changed = true;
        return true;
    });
    return changed;
}

} // namespace Vostra::LibOrvidQt::Data

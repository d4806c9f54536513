#pragma once

#include <QMetaType>

namespace Vostra::LibOrvidQt::ExperimentMvc::Delegates {

// The editor of an experiment-table column, published in its horizontal header data
// (Qt::UserRole); the table views install the matching delegate.
enum Type : int {
    SampleType = 0,
    ReferenceStockConcentration = 1,
    DilutionFactor = 2,
    FreeText = 3,
    CheckBox = 4,
};

} // namespace Vostra::LibOrvidQt::ExperimentMvc::Delegates

Q_DECLARE_METATYPE(Vostra::LibOrvidQt::ExperimentMvc::Delegates::Type)

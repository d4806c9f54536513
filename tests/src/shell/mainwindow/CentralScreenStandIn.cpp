#include "CentralScreenStandIn.h"

#include "liborvidqt/compensation/Compensation.h"

namespace Vostra::Gui::CentralScreenStandIn {

QStringList& calls()
{
    static QStringList trace;
    return trace;
}

std::function<void(bool)>& onSave()
{
    static std::function<void(bool)> save;
    return save;
}

} // namespace Vostra::Gui::CentralScreenStandIn

// The wrappers carry the linker names of the member functions they replace: the object comes
// first, a class-type argument passed by value arrives by address.
// NOLINTBEGIN: the names are the linker's.
extern "C" void __wrap__ZN6Vostra3Gui13CentralScreen16doOpenExperimentE7QString(void* /*self*/, QString* path)
{
    Vostra::Gui::CentralScreenStandIn::calls().append("doOpenExperiment " + *path);
}

extern "C" void __wrap__ZN6Vostra3Gui13CentralScreen16addNewExperimentERK7QString(void* /*self*/, const QString& path)
{
    Vostra::Gui::CentralScreenStandIn::calls().append("addNewExperiment " + path);
}

extern "C" void __wrap__ZN6Vostra3Gui13CentralScreen14saveExperimentEb(void* /*self*/, bool asynch)
{
    Vostra::Gui::CentralScreenStandIn::calls().append(asynch ? "saveExperiment true" : "saveExperiment false");
    if (Vostra::Gui::CentralScreenStandIn::onSave()) {
        Vostra::Gui::CentralScreenStandIn::onSave()(asynch);
    }
}

extern "C" void __wrap__ZN6Vostra3Gui13CentralScreen16loadCompensationENS_8LibOrvid20CompensationWithNameE(
    void* /*self*/, Vostra::LibOrvid::CompensationWithName* compensation)
{
    Vostra::Gui::CentralScreenStandIn::calls().append("loadCompensation " + QString::fromStdWString(compensation->name));
}
// NOLINTEND

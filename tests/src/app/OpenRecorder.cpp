#include "OpenRecorder.h"

#include <QString>

namespace Vostra::Gui::OpenRecorder {

QStringList& events()
{
    static QStringList recorded;
    return recorded;
}

} // namespace Vostra::Gui::OpenRecorder

// The linker name of CentralScreen::doOpenExperiment(QString): the object comes first, the
// QString passed by value arrives by address.
// NOLINTNEXTLINE: the name is the linker's.
extern "C" void __wrap__ZN6Vostra3Gui13CentralScreen16doOpenExperimentE7QString(void* /*self*/, QString* path)
{
    Vostra::Gui::OpenRecorder::events().append("open " + *path);
}

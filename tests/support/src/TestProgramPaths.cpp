#include "testsupport/TestProgramPaths.h"

#include <QDir>
#include <QFileInfo>

namespace Vostra::TestSupport {

QString pathFromTestProgram(const char* relative)
{
    // The running program's own file, without an application object.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QDir::cleanPath(QFileInfo(program).absoluteDir().absoluteFilePath(QString::fromUtf8(relative)));
}

} // namespace Vostra::TestSupport

// Exports the data-export fixture with both outputs into <folder>/Exp1, in the locale of its
// environment (QCoreApplication takes it over, as the application does).

#include "ExportFixture.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>
#include <iostream>

// Under LeakSanitizer: p11-kit, loaded with the network libraries, makes a locale when the
// program starts, and glibc keeps that locale's search path for good when LOCPATH is set, as
// the locale test sets it (the allocation is glibc's argz list, whose stack often ends there).
// That one start-up allocation is not a leak of this program.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libp11-kit.so\nleak:__argz_add_sep\n";
}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: export-child <folder>\n";
        return 2;
    }
    // What the locale makes of a real, for the test to see that it took effect.
    std::printf("%f\n", 1.5);
    try {
        QDir folder(QString::fromLocal8Bit(argv[1]));
        if (!folder.mkpath(QStringLiteral("Exp1")) || !folder.cd(QStringLiteral("Exp1"))) {
            std::cerr << "cannot make the export folder\n";
            return 1;
        }
        auto dataSet = Vostra::TestSupport::exportFixture();
        Vostra::TestSupport::exportAllTables(*dataSet, folder, true, true);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}

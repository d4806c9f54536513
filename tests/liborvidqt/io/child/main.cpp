// Saves one version of a large experiment through the experiment file writer, for the tests
// that kill a save at random instants or limit the size of the files it may write:
// save-child <target> <tag character> <droplets> [<file-size limit in bytes>].
// Under a limit, SIGXFSZ is ignored, so that a write beyond it fails with EFBIG.
#include "datamodelsupport/ChamberBuilder.h"
#include "datamodelsupport/ExperimentBuilder.h"
#include "libelectronicrecords/RuoService.h"
#include "libelectronicrecords/Services.h"
#include "liborvidqt/io/ZvrFileReadWrite.h"
#include "libutils/RuntimeError.h"

#include <QCoreApplication>
#include <QString>

#include <csignal>
#include <cstdio>

#include <sys/resource.h>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: save-child <target> <tag> <droplets> [<file-size limit>]\n");
        return 2;
    }
    if (argc == 5) {
        const rlim_t limit = QString::fromLocal8Bit(argv[4]).toULongLong();
        const rlimit bound{limit, limit};
        std::signal(SIGXFSZ, SIG_IGN);
        if (::setrlimit(RLIMIT_FSIZE, &bound) != 0) {
            std::perror("setrlimit");
            return 2;
        }
    }
    Vostra::LibElectronicRecords::RuoService research;
    Vostra::LibElectronicRecords::userService = &research;
    Vostra::LibElectronicRecords::fileService = &research;

    // Eight chambers; the tag names the experiment and sets how many droplets the first has.
    const std::vector<std::size_t> channels{0, 2, 4};
    const int droplets = QString::fromLocal8Bit(argv[3]).toInt() / 8;
    auto experiment = Vostra::TestSupport::experimentWithChambers(channels, 0);
    experiment.setName(std::wstring(1, static_cast<wchar_t>(argv[2][0])));
    for (int i = 0; i < 8; ++i) {
        const std::size_t count = static_cast<std::size_t>(droplets + (i == 0 ? argv[2][0] : 0));
        experiment.addChamber(Vostra::TestSupport::ChamberBuilder(channels)
                                  .ids(L"C1", L"A" + std::to_wstring(i + 1))
                                  .droplets(count)
                                  .withImages()
                                  .build());
    }
    try {
        Vostra::LibOrvidQt::IO::ZvrFileReadWrite::write(experiment, {L"", Vostra::LibOrvid::Compensation(3)},
                                                        std::vector<std::vector<Vostra::LibUtils::Polygon>>(8),
                                                        QString::fromLocal8Bit(argv[1]));
    } catch (const Vostra::LibUtils::RuntimeError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

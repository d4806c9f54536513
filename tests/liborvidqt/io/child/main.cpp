// Saves one version of a large file through the experiment saver, for the test that kills
// a save at random instants: save-child <target> <tag character> <bytes>.
#include "../SaveContent.h"

#include "libelectronicrecords/RuoService.h"
#include "libelectronicrecords/Services.h"
#include "liborvidqt/io/ExperimentSaver.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: save-child <target> <tag> <bytes>\n");
        return 2;
    }
    Vostra::LibElectronicRecords::RuoService research;
    Vostra::LibElectronicRecords::userService = &research;
    Vostra::LibElectronicRecords::fileService = &research;

    const QByteArray content = saveContent(argv[2][0], QString::fromLocal8Bit(argv[3]).toInt());
    Vostra::LibOrvidQt::IO::ExperimentSaver saver([] { return std::wstring(); }, [](const std::wstring&) {});
    const auto result = saver
                            .saveFile(QString::fromLocal8Bit(argv[1]),
                                      [&content](QIODevice* device) -> tl::expected<void, std::wstring> {
                                          // Written in pieces, as a stream writes an experiment.
                                          for (int at = 0; at < content.size(); at += 1 << 16) {
                                              const auto piece = content.mid(at, 1 << 16);
                                              if (device->write(piece) != piece.size()) {
                                                  return tl::make_unexpected(std::wstring(L"short write"));
                                              }
                                          }
                                          return {};
                                      })
                            .get();
    return result ? 0 : 1;
}

// Peak memory of importing reader archives that inflate far beyond their size: chambers whose
// results inflate to 500 MiB each (4 and 8 chambers, an archive of a few megabytes), which the
// import holds in flight under one budget whatever the number of chambers and cores; 40
// chambers of three 8192 x 8192 PNGs of zeros (under a megabyte, 7.7 GB decoded), which the
// image budget refuses from the headers; and 48 chambers of three real-size images, the most
// an archive may hold decoded. Prints, per archive, its size, the import's outcome and wall
// time, and the peak resident memory above the start of the import.

#include "benchsupport/PeakMemory.h"

#include "liborvidqt/io/zvx/ZvxImport.h"
#include "zvxsupport/SharedImageArchive.h"
#include "zvxsupport/ZvxArchiveBuilder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <string>

using namespace Vostra::TestSupport::Zvx;

namespace {

constexpr int paddedResultsBytes = 500 * 1024 * 1024;

// One chamber folder of channel 0 whose results carry a droplet and then blanks up to 500 MiB.
void addPaddedChamber(ZvxArchiveBuilder& builder, const QByteArray& results, int number)
{
    const std::string sample = "S" + std::to_string(number);
    const QString folder = QString::fromStdString("CHIP\\A" + std::to_string(number) + "_" + sample + "\\");
    builder.add(folder + "ChamberDetails.xml", std::string("<ChamberDetails />"));
    builder.add(folder + "ChamberForm.xml",
                chamberFormXml(FormVersion::Two, currentChamberChannels({0}), &sample, nullptr));
    builder.add(folder + "AnalysisResults.xml", displayResultsXml());
    // One array shared by every chamber: the builder holds 500 MiB, not one copy per chamber.
    builder.add(folder + "AnalysisResults.json", results);
    builder.add(folder + QString::fromStdString("CHIP_A" + std::to_string(number) + "_" + sample + "_1.png"),
                greyPng(64, 64, 20));
}

void measure(const char* name, const ZvxArchiveBuilder& builder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive.zvx"));
    builder.write(path);
    const double start = Vostra::BenchSupport::residentMiB();
    Vostra::BenchSupport::resetPeakResident();
    QElapsedTimer clock;
    clock.start();
    std::string outcome = "imported";
    try {
        const auto content = Vostra::LibOrvidQt::IO::importZvxArchive(path);
        outcome += " (" + std::to_string(content.experiment.chamberCount()) + " chambers)";
    } catch (const std::exception& error) {
        outcome = std::string("refused: ") + error.what();
    }
    std::printf("%s, archive %.1f MiB: %s in %.2f s, peak %.0f MiB above the start\n", name,
                static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0), outcome.c_str(),
                static_cast<double>(clock.elapsed()) / 1000.0, Vostra::BenchSupport::peakResidentMiB() - start);
}

ZvxArchiveBuilder paddedArchive(int chambers, const QByteArray& results)
{
    ZvxArchiveBuilder builder;
    builder.addCurrentForms({0}).addChip("CHIP", 1);
    for (int i = 1; i <= chambers; ++i) {
        addPaddedChamber(builder, results, i);
    }
    return builder;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QByteArray head(R"({"data":{"version":2,"droplets":[{"x":1,"y":2,"fluo":{"0":5}}]}})");
    QByteArray results(paddedResultsBytes, ' ');
    results.replace(0, head.size(), head);
    measure("4 chambers of 500 MiB results", paddedArchive(4, results));
    measure("8 chambers of 500 MiB results", paddedArchive(8, results));
    results.clear();
    measure("40 chambers of 3 PNGs 8192 x 8192", sharedImageArchive(40, {0, 1, 2}, greyPng(8192, 8192, 0)));
    measure("48 chambers of 3 PNGs 3340 x 2260", sharedImageArchive(48, {0, 1, 2}, greyPng(3340, 2260, 40)));
    return 0;
}

// Seeds of the experiment-file target: small files of every format read (15 to 23) from the
// test fixture generator, which writes them from the record layout, with chamber images,
// polygon zonings, poolings and several chambers; and the writer's own file of one of them.

#include "SeedFolder.h"

#include "ZvrFixture.h"
#include "liborvidqt/io/ZvrFileReadWrite.h"

#include <QBuffer>
#include <QDataStream>

using namespace Vostra::LibOrvidQt;

namespace {

std::string text(const QByteArray& bytes)
{
    return bytes.toStdString();
}

QByteArray rewritten(const QByteArray& bytes)
{
    QBuffer input;
    input.setData(bytes);
    input.open(QIODevice::ReadOnly);
    QDataStream in(&input);
    const auto content = IO::ZvrFileReadWrite::readStream(in);
    QByteArray written;
    QBuffer output(&written);
    output.open(QIODevice::WriteOnly);
    QDataStream out(&output);
    IO::ZvrFileReadWrite::writeStream(out, content.experiment, content.compensation, content.exclusionPolygons);
    return written;
}

} // namespace

VEXOR_FUZZ_SEEDS(experiment_file)
{
    for (qint64 version = 15; version <= 23; ++version) {
        seeds.add("format-" + std::to_string(version) + ".zvr", text(ZvrFixture::smallFile(version, 2, false)));
    }
    seeds.add("images.zvr", text(ZvrFixture::smallFile(23, 1, true)));

    ZvrFixture::File file;
    file.currentPolygons = true;
    file.populations = 2;
    file.populationZones = {0, 0}; // one polygon per chamber: zone 0 is the only zone
    ZvrFixture::Chamber second;
    second.chamberId = QStringLiteral("B7");
    second.validity = QStringLiteral("Invalid");
    second.droplets = {ZvrFixture::Droplet{5, -6, {{0, 1}, {2, 30}, {4, 500}}}};
    file.chambers.push_back(second);
    file.poolings = {{1, 0}};
    file.histogramPages = 2;
    seeds.add("polygons-poolings.zvr", text(ZvrFixture::bytes(file)));

    ZvrFixture::File renumbered;
    renumbered.version = 19;
    renumbered.channels = {0, 1, 2};
    renumbered.thresholdZoning.common = true;
    seeds.add("format-19-renumbered.zvr", text(ZvrFixture::bytes(renumbered)));

    seeds.add("written.zvr", text(rewritten(ZvrFixture::bytes(file))));
}

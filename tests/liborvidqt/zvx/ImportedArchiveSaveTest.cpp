// An imported archive can be saved as an experiment file and opened again, whatever the
// import produced: channel images the archive lacks or cannot decode stay null images.

#include "liborvidqt/io/ZvrFileReadWrite.h"
#include "liborvidqt/io/zvx/ZvxImport.h"
#include "zvxsupport/ZvxArchiveBuilder.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace Vostra::LibOrvidQt;
using namespace Vostra::TestSupport::Zvx;

TEST(ImportedArchiveSave, ChannelImagesMissingOrUndecodableStayNullThroughSaveAndOpen)
{
    QTemporaryDir folder;
    ChamberEntries chamber;
    chamber.channels = {0, 2, 4};
    chamber.images = false;
    for (int i = 0; i < 3; ++i) {
        Vostra::LibOrvid::Droplet droplet;
        droplet.position = {i, 2 * i};
        droplet.fluorescence = {{0, 100u + i}, {2, 200u + i}, {4, 300u + i}};
        chamber.droplets.push_back(droplet);
    }
    ZvxArchiveBuilder builder;
    builder.addCurrentForms({0, 2, 4}).addChip("CHIP", 1).addChamber(chamber);
    // Channel 0 has its image, channel 2 none, channel 4 one that does not decode.
    builder.add(QStringLiteral("CHIP\\A1_S1\\CHIP_A1_S1_1.png"), greyPng(4, 4, 30));
    builder.add(QStringLiteral("CHIP\\A1_S1\\CHIP_A1_S1_5.png"), QByteArray("\x89PNG\r\n\x1a\nnot an image", 20));
    const QString archive = folder.filePath(QStringLiteral("run.zvx"));
    ASSERT_TRUE(builder.write(archive));

    auto imported = IO::importZvxArchive(archive);
    // The stream the saver writes, without the services of a session.
    QFile saved(folder.filePath(QStringLiteral("run.zvr")));
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    QDataStream stream(&saved);
    IO::ZvrFileReadWrite::writeStream(stream, imported.experiment, imported.compensation, imported.exclusionPolygons);
    saved.close();
    const auto reopened = IO::ZvrFileReadWrite::read(saved.fileName());

    ASSERT_EQ(reopened.experiment.chamberCount(), 1U);
    const Data::Chamber& read = *reopened.experiment.chambers()[0];
    const Data::Chamber& original = *imported.experiment.chambers()[0];
    ASSERT_EQ(read.dropletCount(), original.dropletCount());
    for (std::size_t d = 0; d < read.dropletCount(); ++d) {
        EXPECT_EQ(read.droplets()[d].position, original.droplets()[d].position);
        EXPECT_EQ(read.droplets()[d].fluorescence, original.droplets()[d].fluorescence);
    }
    EXPECT_EQ(read.image(0), original.image(0));
    EXPECT_FALSE(read.image(0).isNull());
    EXPECT_TRUE(read.image(2).isNull());
    EXPECT_TRUE(read.image(4).isNull());
}

} // namespace

/*
 * Gives each chamber one droplet and enters the caller's PNG under the name of each of its channel
 * images. The entries share the PNG's bytes through QByteArray's implicit sharing, so many
 * chambers cost little memory here.
 */
#include "zvxsupport/SharedImageArchive.h"

#include <string>

namespace Vostra::TestSupport::Zvx {

ZvxArchiveBuilder sharedImageArchive(int count, const std::vector<std::size_t>& channels, const QByteArray& png)
{
    ZvxArchiveBuilder builder;
    builder.addCurrentForms(channels).addChip("CHIP", 1);
    for (int n = 1; n <= count; ++n) {
        ChamberEntries entries;
        entries.label = "A" + std::to_string(n);
        entries.sampleId = "S" + std::to_string(n);
        entries.channels = channels;
        // Off, since the loop below enters images under these same names.
        entries.images = false;
        LibOrvid::Droplet droplet;
        droplet.position = {n, n};
        entries.droplets = {droplet};
        builder.addChamber(entries);
        const QString base = QString::fromStdString("CHIP\\A" + std::to_string(n) + "_S" + std::to_string(n) +
                                                    "\\CHIP_A" + std::to_string(n) + "_S" + std::to_string(n) + "_");
        for (const auto channel : channels) {
            builder.add(base + QString::number(channel + 1) + ".png", png);
        }
    }
    return builder;
}

} // namespace Vostra::TestSupport::Zvx

// Seeds of the archive-entries target: the entries of the builder's archives.

#include "ArchiveEntries.h"
#include "ReaderArchives.h"
#include "SeedFolder.h"

VEXOR_FUZZ_SEEDS(reader_archive)
{
    for (const auto& [name, archive] : Vostra::Fuzz::readerArchives()) {
        seeds.add(name + ".entries", Vostra::Fuzz::archiveInputOf(Vostra::Fuzz::entriesOf(archive)));
    }
}

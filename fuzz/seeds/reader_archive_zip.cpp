// Seeds of the zip-file archive target: the builder's archives as zip files.

#include "ReaderArchives.h"
#include "SeedFolder.h"

VEXOR_FUZZ_SEEDS(reader_archive_zip)
{
    for (const auto& [name, archive] : Vostra::Fuzz::readerArchives()) {
        seeds.add(name + ".zvx", Vostra::Fuzz::zippedBytes(archive));
    }
}

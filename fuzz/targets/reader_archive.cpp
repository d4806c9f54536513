// Reader archives (.zvx) imported as the program imports them, from their entries: the input
// lists the entries (see ArchiveEntries.h), which are zipped as the instrument zips them.
// A refusal is an exception; a crash, a hang or a contract broken is a finding.

#include "ArchiveEntries.h"
#include "ArchiveImport.h"
#include "FuzzCheck.h"
#include "QuietLog.h"

#include "zvxsupport/ZvxArchiveBuilder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Vostra::Fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto entries = Vostra::Fuzz::archiveEntriesOf(Vostra::Fuzz::inputText(data, size));
    if (entries.empty()) {
        return 0;
    }
    Vostra::Fuzz::importArchive([&entries](const QString& path) {
        Vostra::TestSupport::Zvx::ZvxArchiveBuilder builder;
        for (const auto& [name, bytes] : entries) {
            builder.add(QString::fromStdString(name), bytes);
        }
        return builder.write(path);
    });
    return 0;
}

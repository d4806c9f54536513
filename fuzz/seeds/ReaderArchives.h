#pragma once
// The reader archives that seed both archive targets, built by the test archive builder:
// the current and the legacy layout, several chips and chambers with droplets and images,
// details with poolings, and the optional entries (configuration, records, .zvm, .zva, .zvp).

#include "zvxsupport/ZvxArchiveBuilder.h"

#include <string>
#include <utility>
#include <vector>

namespace Vostra::Fuzz {

std::vector<std::pair<std::string, TestSupport::Zvx::ZvxArchiveBuilder>> readerArchives();

// The bytes of the archive as written to a file.
std::string zippedBytes(const TestSupport::Zvx::ZvxArchiveBuilder& archive);

// The archive's entries read back (names and bytes), in its own order.
std::vector<std::pair<std::string, std::string>> entriesOf(const TestSupport::Zvx::ZvxArchiveBuilder& archive);

} // namespace Vostra::Fuzz

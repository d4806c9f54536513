#pragma once

#include "libelectronicrecords/User.h"

#include <QString>

namespace Vostra::LibOrvidGui {

// The first characters of the first two words of the full name, split at the first of " ",
// "." and "-" that splits it (an empty word adds nothing); else the first two characters of
// the user name; "?" when that is empty. Not upper-cased.
QString userInitials(const LibElectronicRecords::User& user);

} // namespace Vostra::LibOrvidGui

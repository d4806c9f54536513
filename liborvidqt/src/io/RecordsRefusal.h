#pragma once
// Why the electronic records of an experiment file or a reader archive were refused: the
// records reader's own text, or, where it gives none (a text that is no JSON of a reasonable
// depth), the JSON parser's message.

#include "libelectronicrecords/ServiceError.h"

#include <string>

namespace Vostra::LibOrvidQt::IO {

// Never empty.
std::wstring recordsRefusalCause(const std::wstring& text, const LibElectronicRecords::GenericError& error);

} // namespace Vostra::LibOrvidQt::IO

#pragma once

#include <QString>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace Vostra::LibOrvidQt {

// The six fluorescence channels of the instrument, by channel number 0 to 5: the display
// colour as "#AARRGGBB" (opaque, lower-case hexadecimal) and the default name.
const std::map<std::size_t, std::wstring>& channelColorIds();
const std::map<std::size_t, std::wstring>& channelColorNames();

// The sample-type codes "U", "N", "P", "S"; a sample type is stored as the index of its code.
const std::vector<std::wstring>& sampleTypeCodes();

// The index of the code equal to `text` (exact match); RuntimeError "Invalid Type string: <text>"
// for any other text.
int sampleTypeFromString(const std::wstring& text);

// The code of a stored sample type, 0 to 3 (any other index ends the process).
std::wstring sampleTypeCode(int type);

// The suffix of the experiment file saver's temporary file.
const QString& temporaryFileSuffix();

} // namespace Vostra::LibOrvidQt

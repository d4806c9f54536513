#pragma once

#include "liborvid/analysis/Config.h"

#include <istream>
#include <string>

namespace Vostra::LibOrvid::Analysis {

// Reads a config.yaml file; the path must name an existing regular file. The result is
// named after the file (its last path component). Fails as configFromYaml does, and with
// "Unable to open file <path>" when the file cannot be opened.
Config readConfigFile(const std::wstring& path);

// Parses config.yaml text; the stream must not be in a failed state. Keys absent from the
// text keep their defaults. Throws a RuntimeError "Invalid YAML file" for text that is
// not YAML, "Unable to parse stream" for a value of the wrong type (a text that is no
// UTF-8 among them) or a channel without name or number, and a message naming the key
// and the value for a value that no experiment may hold (a background whose grey level
// cannot be written back). Values that only the analysis cannot work with are accepted:
// whyUnusableForAnalysis (ConfigUsability.h) names them.
Config configFromYaml(std::istream& stream);

} // namespace Vostra::LibOrvid::Analysis

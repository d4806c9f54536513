#pragma once
// Decoding of Base64 text: the standard alphabet of PEM blocks and the URL-safe alphabet of
// token parts.

#include <string>

namespace Vostra::LibElectronicRecords::Impl {

// Standard alphabet with "=" padding; white space and line breaks between the characters are
// skipped. Throws std::runtime_error on any other character or on broken padding.
std::string decodeBase64(const std::string& text);

// URL-safe alphabet ("-" and "_"); the padding may be left out. Throws std::runtime_error on
// a character outside the alphabet or on a length that no encoding gives.
std::string decodeBase64Url(const std::string& text);

} // namespace Vostra::LibElectronicRecords::Impl

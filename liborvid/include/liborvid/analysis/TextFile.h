#pragma once

#include <ostream>
#include <string>

namespace Vostra::LibOrvid {

// A named text file attached to an experiment (a config.yaml, a compensation file, ...).
struct TextFile {
    TextFile(std::wstring name, std::wstring text) : fileName(std::move(name)), content(std::move(text)) {}

    // Writes the content unformatted into the stream's buffer; nothing without a buffer.
    void writeTo(std::wostream& stream) const;

    std::wstring fileName;
    std::wstring content;
};

} // namespace Vostra::LibOrvid

#include "liborvid/analysis/TextFile.h"

namespace Vostra::LibOrvid {

void TextFile::writeTo(std::wostream& stream) const
{
    if (auto* buffer = stream.rdbuf()) {
        buffer->sputn(content.data(), static_cast<std::streamsize>(content.size()));
    }
}

} // namespace Vostra::LibOrvid

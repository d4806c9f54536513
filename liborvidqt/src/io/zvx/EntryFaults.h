#pragma once
// The faults of one archive entry's reader as the import reports them: a RuntimeError whose
// text names the entry and the reader's cause, whatever the parser or conversion that failed.

#include "libutils/RuntimeError.h"

#include <QString>

#include <exception>

namespace Vostra::LibOrvidQt::IO {

// Which faults get the entry's name: those of the parsers and conversions only (the reader's
// own RuntimeErrors already say what they refuse), or every one.
enum class EntryFaults { Foreign, All };

// RuntimeError "<entry>: <cause>"; a cause is never empty.
[[noreturn]] inline void refuseEntry(const QString& entry, const char* cause)
{
    // Leniently decoded: a parser's message may quote the entry's bytes.
    const QString text = *cause != '\0' ? QString::fromUtf8(cause) : QStringLiteral("unreadable content");
    throw LibUtils::RuntimeError((entry + QStringLiteral(": ") + text).toStdWString());
}

// `read()`, with its faults reported as the entry's (see EntryFaults).
template <class Read> decltype(auto) readEntry(const QString& entry, EntryFaults faults, Read&& read)
{
    try {
        return read();
    } catch (const LibUtils::RuntimeError& error) {
        if (faults == EntryFaults::Foreign && *error.what() != '\0') {
            throw;
        }
        refuseEntry(entry, error.what());
    } catch (const std::exception& error) {
        refuseEntry(entry, error.what());
    }
}

} // namespace Vostra::LibOrvidQt::IO

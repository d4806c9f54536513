/*
 * Formats droplet rows as text and collects them in memory on their way to a file. A DropletRow
 * goes through start, value for each channel and finish, and its text is then passed to
 * DropletFile::append. close() must come last, since it writes what the buffer still holds and
 * reports a failure to do so.
 */
#include "io/export/DropletFile.h"

#include "liborvidqt/io/export/Exporter.h"
#include "libutils/RuntimeError.h"

#include <charconv>
#include <iterator>

namespace Vostra::LibOrvidQt::IO::Impl {
namespace {

// Large enough that the system sees few writes, small enough for hundreds of open files.
constexpr std::size_t bufferBytes = std::size_t{1} << 16;

} // namespace

template <class Integer> void DropletRow::appendNumber(Integer number)
{
    // A 64-bit integer takes at most 20 characters, sign included, so to_chars cannot run out of
    // room.
    char digits[24];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), number);
    m_text.append(digits, result.ptr);
}

void DropletRow::start(const LibUtils::Point<std::int32_t, 2>& position)
{
    m_text.clear();
    appendNumber(position.x());
    m_text += ", ";
    appendNumber(position.y());
}

void DropletRow::value(std::uint64_t fluorescence)
{
    m_text += ", ";
    appendNumber(fluorescence);
}

void DropletRow::finish(std::size_t index)
{
    m_text += ", ";
    appendNumber(index);
    m_text += '\n';
}

DropletFile::DropletFile(const QString& path) : m_path(path), m_file(openFileForWriting(path))
{
    m_buffer.reserve(bufferBytes);
}

void DropletFile::append(std::string_view bytes)
{
    m_buffer.append(bytes);
    // With 65530 bytes held, a row of 20 makes 65550, and all of them go out in one write.
    if (m_buffer.size() >= bufferBytes) {
        flush();
    }
}

void DropletFile::flush()
{
    const auto size = static_cast<qint64>(m_buffer.size());
    if (size != 0 && m_file->write(m_buffer.data(), size) != size) {
        throw LibUtils::RuntimeError(L"Unable to write into " + m_path.toStdWString());
    }
    m_buffer.clear();
}

void DropletFile::close()
{
    flush();
    // The result is kept because QFile::close() returns nothing.
    const bool flushed = m_file->flush();
    m_file->close();
    if (!flushed || m_file->error() != QFileDevice::NoError) {
        throw LibUtils::RuntimeError(L"Unable to write into " + m_path.toStdWString());
    }
}

} // namespace Vostra::LibOrvidQt::IO::Impl

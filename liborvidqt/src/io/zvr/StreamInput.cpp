#include "io/zvr/StreamInput.h"

#include "libutils/RuntimeError.h"

#include <QIODevice>

namespace Vostra::LibOrvidQt::IO::Zvr {

namespace {

template <class Value> Value readValue(QDataStream& stream, const char* what)
{
    Value value{};
    stream >> value;
    requireGood(stream, what);
    return value;
}

} // namespace

void requireGood(const QDataStream& stream, const char* what)
{
    if (stream.status() != QDataStream::Ok) {
        throwCutShort(what);
    }
}

void throwCutShort(const char* what)
{
    throw LibUtils::RuntimeError(QString::fromLatin1(what).toStdWString() + L" is damaged or cut short");
}

std::int64_t bytesLeft(const QDataStream& stream)
{
    const QIODevice* device = stream.device();
    return device == nullptr ? 0 : device->bytesAvailable();
}

std::int64_t readInt64(QDataStream& stream, const char* what)
{
    return readValue<qint64>(stream, what);
}

std::uint64_t readUInt64(QDataStream& stream, const char* what)
{
    return readValue<quint64>(stream, what);
}

std::uint32_t readUInt32(QDataStream& stream, const char* what)
{
    return readValue<quint32>(stream, what);
}

std::int32_t readInt32(QDataStream& stream, const char* what)
{
    return readValue<qint32>(stream, what);
}

double readDouble(QDataStream& stream, const char* what)
{
    return readValue<double>(stream, what);
}

bool readBool(QDataStream& stream, const char* what)
{
    return readValue<bool>(stream, what);
}

QString readQString(QDataStream& stream, const char* what)
{
    // Qt reads a text in pieces of at most a megabyte, so a damaged length allocates no
    // more than what the device really holds.
    return readValue<QString>(stream, what);
}

std::wstring readText(QDataStream& stream, const char* what)
{
    return readQString(stream, what).toStdWString();
}

std::uint64_t checkedCount(QDataStream& stream, std::uint64_t count, std::uint64_t minimumElementBytes,
                           const char* what)
{
    return checkedCount(count, bytesLeft(stream), minimumElementBytes, what);
}

std::uint64_t checkedCount(std::uint64_t count, std::int64_t left, std::uint64_t minimumElementBytes,
                           const char* what)
{
    if (minimumElementBytes > 0 && count > static_cast<std::uint64_t>(left) / minimumElementBytes) {
        throw LibUtils::RuntimeError(QString::fromLatin1(what).toStdWString() + L" count " + std::to_wstring(count) +
                                     L" exceeds the data left in the file");
    }
    return count;
}

std::uint64_t readListCount(QDataStream& stream, std::uint64_t minimumElementBytes, const char* what)
{
    return checkedCount(stream, readUInt32(stream, what), minimumElementBytes, what);
}

std::uint64_t readInt64Count(QDataStream& stream, std::uint64_t minimumElementBytes, const char* what)
{
    return checkedCount(stream, readUInt64(stream, what), minimumElementBytes, what);
}

} // namespace Vostra::LibOrvidQt::IO::Zvr

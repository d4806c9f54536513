#pragma once
// Checked reading of the experiment file's stream. Every element is tested against the bytes
// that are left, and every count against the smallest size its elements can take, so that a
// truncated, damaged or foreign file ends in a RuntimeError instead of zero values, huge
// allocations or a read that goes on past the end.

#include <QDataStream>
#include <QString>

#include <cstdint>
#include <string>

namespace Vostra::LibOrvidQt::IO::Zvr {

// Throws RuntimeError "<what> is damaged or cut short" unless the stream is still good.
void requireGood(const QDataStream& stream, const char* what);
// That RuntimeError.
[[noreturn]] void throwCutShort(const char* what);

// Bytes between the stream's position and the end of its device.
std::int64_t bytesLeft(const QDataStream& stream);

std::int64_t readInt64(QDataStream& stream, const char* what);
std::uint64_t readUInt64(QDataStream& stream, const char* what);
std::uint32_t readUInt32(QDataStream& stream, const char* what);
std::int32_t readInt32(QDataStream& stream, const char* what);
double readDouble(QDataStream& stream, const char* what);
bool readBool(QDataStream& stream, const char* what);
QString readQString(QDataStream& stream, const char* what);
std::wstring readText(QDataStream& stream, const char* what);

// A count of elements of at least `minimumElementBytes` each: RuntimeError when the elements
// cannot all fit in the bytes left (which also bounds every allocation by the file's size).
std::uint64_t checkedCount(QDataStream& stream, std::uint64_t count, std::uint64_t minimumElementBytes,
                           const char* what);
// The same against `left` bytes.
std::uint64_t checkedCount(std::uint64_t count, std::int64_t left, std::uint64_t minimumElementBytes,
                           const char* what);
// A 32-bit count (Qt's container form) or a 64-bit count (the file's own counts), checked.
std::uint64_t readListCount(QDataStream& stream, std::uint64_t minimumElementBytes, const char* what);
std::uint64_t readInt64Count(QDataStream& stream, std::uint64_t minimumElementBytes, const char* what);

// Smallest sizes on the stream.
constexpr std::uint64_t textBytes = 4;
constexpr std::uint64_t countBytes = 4;

} // namespace Vostra::LibOrvidQt::IO::Zvr

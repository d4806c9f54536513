#include "liborvidqt/io/FileChecksum.h"

#include "libutils/Contract.h"
#include "libutils/RegularFile.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>

namespace Vostra::LibOrvidQt::IO {

namespace {

std::wstring hexText(const QByteArray& digest)
{
    return QString::fromLatin1(digest.toHex()).toStdWString();
}

} // namespace

tl::expected<std::wstring, std::wstring> deviceChecksum(QIODevice& device)
{
    VEXOR_EXPECTS(device.isOpen());
    if (!device.reset()) {
        return tl::make_unexpected(std::wstring(L"Fail to reset the IO device"));
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&device)) {
        return tl::make_unexpected(std::wstring(L"Fail to load data for checksum"));
    }
    return hexText(hash.result());
}

tl::expected<std::wstring, std::wstring> fileChecksum(const std::wstring& path)
{
    if (LibUtils::namesNonRegularFile(path)) {
        return tl::make_unexpected(L"Error while reading " + path + L": not a regular file");
    }
    QFile file(QString::fromStdWString(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::ExistingOnly)) {
        return tl::make_unexpected(L"Error while reading " + path + L": " + file.errorString().toStdWString());
    }
    return deviceChecksum(file);
}

std::wstring bufferChecksum(const QByteArray& bytes)
{
    return bufferChecksum(bytes.constData(), bytes.size());
}

std::wstring bufferChecksum(const char* data, std::int64_t size)
{
    VEXOR_EXPECTS(size >= 0);
    // The hash takes at most 2 GiB at once.
    constexpr std::int64_t piece = std::int64_t{1} << 30;
    QCryptographicHash hash(QCryptographicHash::Md5);
    for (std::int64_t at = 0; at < size; at += piece) {
        hash.addData(data + at, static_cast<int>(std::min(piece, size - at)));
    }
    return hexText(hash.result());
}

} // namespace Vostra::LibOrvidQt::IO

#include "liborvidqt/io/FileChecksum.h"

#include "libutils/Contract.h"

#include <QCryptographicHash>
#include <QFile>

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
    QFile file(QString::fromStdWString(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::ExistingOnly)) {
        return tl::make_unexpected(L"Error while reading " + path + L": " + file.errorString().toStdWString());
    }
    return deviceChecksum(file);
}

std::wstring bufferChecksum(const QByteArray& bytes)
{
    return hexText(QCryptographicHash::hash(bytes, QCryptographicHash::Md5));
}

} // namespace Vostra::LibOrvidQt::IO

#pragma once

#include "ZvrFixture.h"
#include "datamodelsupport/ZvrBytes.h"
#include "liborvidqt/io/ZvrFileReadWrite.h"
#include "libutils/RuntimeError.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

using Vostra::TestSupport::parseZvr;
using Vostra::TestSupport::zvrBytes;

// A folder of experiment files written from bytes.
class ZvrFolder {
public:
    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    QString path(const QString& name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
};

// The message of the RuntimeError that reading the file gives, or "<read>" when it reads.
inline std::wstring readError(const QString& path)
{
    try {
        Vostra::LibOrvidQt::IO::ZvrFileReadWrite::read(path);
        return L"<read>";
    } catch (const Vostra::LibUtils::RuntimeError& error) {
        return error.wideMessage();
    }
}

#pragma once

#include "ZvrFixture.h"
#include "liborvidqt/io/ZvrFileReadWrite.h"
#include "libutils/RuntimeError.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

// Parses bytes as a whole experiment file.
inline Vostra::LibOrvidQt::Data::ExperimentContent parseZvr(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    return Vostra::LibOrvidQt::IO::ZvrFileReadWrite::readStream(stream);
}

// The file bytes of an experiment, written onto a buffer.
inline QByteArray zvrBytes(const Vostra::LibOrvidQt::Data::Experiment& experiment,
                           const Vostra::LibOrvid::CompensationWithName& compensation,
                           const std::vector<std::vector<Vostra::LibUtils::Polygon>>& polygons)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    Vostra::LibOrvidQt::IO::ZvrFileReadWrite::writeStream(stream, experiment, compensation, polygons);
    return bytes;
}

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

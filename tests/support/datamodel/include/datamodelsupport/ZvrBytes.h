#pragma once
// Experiment files in memory: the bytes the writer gives for an experiment, the content the
// reader makes of bytes, and both in turn, for tests that check what a save keeps.

#include "liborvidqt/io/ZvrFileReadWrite.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>

#include <vector>

namespace Vostra::TestSupport {

// Parses bytes as a whole experiment file.
inline LibOrvidQt::Data::ExperimentContent parseZvr(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    return LibOrvidQt::IO::ZvrFileReadWrite::readStream(stream);
}

// The file bytes of an experiment, written onto a buffer.
inline QByteArray zvrBytes(const LibOrvidQt::Data::Experiment& experiment,
                           const LibOrvid::CompensationWithName& compensation,
                           const std::vector<std::vector<LibUtils::Polygon>>& polygons)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    LibOrvidQt::IO::ZvrFileReadWrite::writeStream(stream, experiment, compensation, polygons);
    return bytes;
}

// The content as a save and a reopening give it back.
inline LibOrvidQt::Data::ExperimentContent savedAndReopened(const LibOrvidQt::Data::ExperimentContent& content)
{
    return parseZvr(zvrBytes(content.experiment, content.compensation, content.exclusionPolygons));
}

} // namespace Vostra::TestSupport

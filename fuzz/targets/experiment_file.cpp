// Experiment files (.zvr): parsed from memory as the program parses a file it opened. An
// accepted file written back reads back, and that second reading written again gives the
// same bytes (the write is a fixed point of read and write); the accepted experiment is then
// installed in a data set (DataSetInstall.h).

#include "DataSetInstall.h"
#include "FuzzCheck.h"
#include "QuietLog.h"

#include "liborvidqt/io/ZvrFileReadWrite.h"
#include "libutils/RuntimeError.h"

#include <QBuffer>
#include <QDataStream>

#include <optional>

using namespace Vostra::LibOrvidQt;
using Vostra::Fuzz::require;

namespace {

std::optional<Data::ExperimentContent> parsed(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    try {
        return IO::ZvrFileReadWrite::readStream(stream);
    } catch (const Vostra::LibUtils::RuntimeError&) {
        return std::nullopt;
    }
}

QByteArray written(const Data::ExperimentContent& content)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    IO::ZvrFileReadWrite::writeStream(stream, content.experiment, content.compensation, content.exclusionPolygons);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Vostra::Fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto content = parsed(QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    if (!content) {
        return 0;
    }
    const QByteArray first = written(*content);
    const auto reread = parsed(first);
    require(reread.has_value(), "an experiment written back reads back");
    require(reread->experiment.chamberCount() == content->experiment.chamberCount(),
            "an experiment written back keeps its chambers");
    require(written(*reread) == first, "an experiment written back reads back equal");
    Vostra::Fuzz::installInDataSet(std::move(*content));
    return 0;
}

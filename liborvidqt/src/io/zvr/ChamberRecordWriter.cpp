#include "io/zvr/ChamberRecordWriter.h"

#include "io/zvr/ChamberRecord.h"
#include "io/zvr/PngStream.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <deque>
#include <exception>

namespace Vostra::LibOrvidQt::IO {

namespace {

// Bytes coded on the pool, or the failure that stopped their coding.
struct Coded {
    std::vector<QByteArray> parts;
    std::exception_ptr failure;
};

template <class Work> QFuture<Coded> startCoding(Work work)
{
    return QtConcurrent::run([work] {
        Coded coded;
        try {
            coded.parts = work();
        } catch (...) {
            coded.failure = std::current_exception();
        }
        return coded;
    });
}

std::vector<QByteArray> take(QFuture<Coded>& future)
{
    Coded coded = future.result();
    if (coded.failure) {
        std::rethrow_exception(coded.failure);
    }
    return std::move(coded.parts);
}

// One chamber on its way: the record's head and tail, and each image, coded apart.
struct PendingChamber {
    QFuture<Coded> record;
    std::vector<QFuture<Coded>> images;
};

PendingChamber startChamber(const Data::Chamber& chamber)
{
    const std::vector<const Data::ChamberImage*> images = chamberImagesToWrite(chamber);
    PendingChamber pending;
    pending.record = startCoding([&chamber] {
        CodedChamberRecord record = codeChamberRecord(chamber);
        return std::vector<QByteArray>{std::move(record.head), std::move(record.tail)};
    });
    for (const Data::ChamberImage* image : images) {
        pending.images.push_back(startCoding([image] {
            // An image read from a file and never decoded is written as it was read.
            const QByteArray& stored = image->storedPng();
            return std::vector<QByteArray>{stored.isNull() ? encodePng(image->image()) : stored};
        }));
    }
    return pending;
}

void writeBytes(QDataStream& stream, const QByteArray& bytes)
{
    stream.writeRawData(bytes.constData(), bytes.size());
}

void writeChamber(QDataStream& stream, PendingChamber& pending)
{
    const std::vector<QByteArray> record = take(pending.record);
    writeBytes(stream, record[0]);
    for (QFuture<Coded>& image : pending.images) {
        writeBytes(stream, take(image)[0]);
    }
    writeBytes(stream, record[1]);
}

// Chambers started and not yet written; on leaving, the coding still under way is waited
// for, since it reads the chambers.
class PendingChambers {
public:
    ~PendingChambers()
    {
        for (PendingChamber& pending : m_chambers) {
            pending.record.waitForFinished();
            for (QFuture<Coded>& image : pending.images) {
                image.waitForFinished();
            }
        }
    }
    std::deque<PendingChamber>& chambers() { return m_chambers; }

private:
    std::deque<PendingChamber> m_chambers;
};

} // namespace

void writeChamberRecords(QDataStream& stream, const Data::ChamberList& chambers)
{
    const std::size_t ahead = static_cast<std::size_t>(std::max(2, QThreadPool::globalInstance()->maxThreadCount()));
    PendingChambers pending;
    std::size_t started = 0;
    for (std::size_t written = 0; written < chambers.size(); ++written) {
        while (started < chambers.size() && started < written + ahead) {
            pending.chambers().push_back(startChamber(*chambers[started]));
            ++started;
        }
        writeChamber(stream, pending.chambers().front());
        pending.chambers().pop_front();
        if (stream.status() != QDataStream::Ok) {
            return;
        }
    }
}

} // namespace Vostra::LibOrvidQt::IO

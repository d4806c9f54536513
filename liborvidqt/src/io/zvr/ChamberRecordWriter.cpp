#include "io/zvr/ChamberRecordWriter.h"

#include "io/zvr/ChamberRecord.h"
#include "io/zvr/PngEncoder.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <deque>
#include <exception>
#include <mutex>

namespace Vostra::LibOrvidQt::IO {

namespace {

// Bytes coded on the pool, or the failure that stopped their coding.
struct Coded {
    std::vector<QByteArray> parts;
    std::exception_ptr failure;
};

// The memory of images written to the device, for the next images to be coded into: fresh
// memory costs the system a fault per page, seconds for the gigabytes of a large experiment.
class ImageMemory {
public:
    QByteArray take()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_free.empty()) {
            return {};
        }
        QByteArray bytes = std::move(m_free.back());
        m_free.pop_back();
        return bytes;
    }
    void giveBack(QByteArray bytes)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_free.push_back(std::move(bytes));
    }

private:
    std::mutex m_mutex;
    std::vector<QByteArray> m_free;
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

// One chamber on its way: the record's head and tail, and each image, coded apart; whether
// each image was coded here (into memory to be reused) or is the stored file.
struct PendingChamber {
    QFuture<Coded> record;
    std::vector<QFuture<Coded>> images;
    std::vector<bool> coded;
};

PendingChamber startChamber(const Data::Chamber& chamber, ImageMemory& memory)
{
    const std::vector<const Data::ChamberImage*> images = chamberImagesToWrite(chamber);
    PendingChamber pending;
    pending.record = startCoding([&chamber] {
        CodedChamberRecord record = codeChamberRecord(chamber);
        return std::vector<QByteArray>{std::move(record.head), std::move(record.tail)};
    });
    for (const Data::ChamberImage* image : images) {
        // An image read from a file and never decoded is written as it was read.
        const QByteArray& stored = image->storedPng();
        pending.coded.push_back(stored.isNull());
        if (!stored.isNull()) {
            pending.images.push_back(startCoding([stored] { return std::vector<QByteArray>{stored}; }));
            continue;
        }
        pending.images.push_back(startCoding([image, &memory] {
            QByteArray png = memory.take();
            encodePngInto(image->image(), png);
            return std::vector<QByteArray>{std::move(png)};
        }));
    }
    return pending;
}

void writeBytes(QDataStream& stream, const QByteArray& bytes)
{
    stream.writeRawData(bytes.constData(), bytes.size());
}

void writeChamber(QDataStream& stream, PendingChamber& pending, ImageMemory& memory)
{
    const std::vector<QByteArray> record = take(pending.record);
    writeBytes(stream, record[0]);
    for (std::size_t i = 0; i < pending.images.size(); ++i) {
        std::vector<QByteArray> png = take(pending.images[i]);
        // The future keeps a copy of its result: without it the memory is ours alone again.
        pending.images[i] = {};
        writeBytes(stream, png[0]);
        if (pending.coded[i]) {
            memory.giveBack(std::move(png[0]));
        }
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
    // Declared first: the codings that the pending chambers wait for on leaving use it.
    ImageMemory memory;
    PendingChambers pending;
    std::size_t started = 0;
    for (std::size_t written = 0; written < chambers.size(); ++written) {
        while (started < chambers.size() && started < written + ahead) {
            pending.chambers().push_back(startChamber(*chambers[started], memory));
            ++started;
        }
        writeChamber(stream, pending.chambers().front(), memory);
        pending.chambers().pop_front();
        if (stream.status() != QDataStream::Ok) {
            return;
        }
    }
}

} // namespace Vostra::LibOrvidQt::IO

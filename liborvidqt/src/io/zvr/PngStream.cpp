#include "io/zvr/PngStream.h"

#include "io/zvr/ChamberRecord.h"
#include "io/zvr/StreamInput.h"
#include "libutils/RuntimeError.h"

#include <QBuffer>
#include <QtConcurrent/QtConcurrentMap>

#include <atomic>
#include <exception>
#include <mutex>

namespace Vostra::LibOrvidQt::IO {

using namespace Zvr;

namespace {

constexpr char pngSignature[] = "\x89PNG\r\n\x1a\n";
// Well beyond any chamber image (a full chip is some 3000 x 3000 pixels).
constexpr std::uint64_t maximumPixels = std::uint64_t{1} << 28;
constexpr std::uint32_t maximumChunkLength = 0x7fffffff;

std::uint32_t bigEndian32(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}

void readRaw(QDataStream& stream, QByteArray& into, std::uint64_t count)
{
    checkedCount(stream, count, 1, "image");
    const int at = into.size();
    into.resize(at + static_cast<int>(count));
    if (stream.readRawData(into.data() + at, static_cast<int>(count)) != static_cast<int>(count)) {
        throw LibUtils::RuntimeError(L"image is damaged or cut short");
    }
}

void checkHeader(const QByteArray& header)
{
    const std::uint64_t width = bigEndian32(header.constData() + 16);
    const std::uint64_t height = bigEndian32(header.constData() + 20);
    if (width == 0 || height == 0 || width * height > maximumPixels) {
        throw LibUtils::RuntimeError(L"Invalid image size " + std::to_wstring(width) + L" x " +
                                     std::to_wstring(height));
    }
}

// Runs `work` for every index below `count` on the global pool; rethrows the first failure.
template <class Work> void forEachOnAllCores(std::size_t count, Work work)
{
    std::vector<std::size_t> indexes(count);
    for (std::size_t i = 0; i < count; ++i) {
        indexes[i] = i;
    }
    std::mutex mutex;
    std::exception_ptr failure;
    QtConcurrent::blockingMap(indexes, [&](std::size_t index) {
        try {
            work(index);
        } catch (...) {
            std::lock_guard<std::mutex> lock(mutex);
            if (!failure) {
                failure = std::current_exception();
            }
        }
    });
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace

QByteArray encodePng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG", 80)) {
        throw LibUtils::RuntimeError(L"Unable to encode a chamber image as PNG");
    }
    return bytes;
}

QByteArray readPng(QDataStream& stream)
{
    QByteArray bytes;
    readRaw(stream, bytes, 8);
    if (bytes != QByteArray(pngSignature, 8)) {
        throw LibUtils::RuntimeError(L"image is not a PNG file");
    }
    bool first = true;
    for (;;) {
        const int chunk = bytes.size();
        readRaw(stream, bytes, 8);
        const std::uint32_t length = bigEndian32(bytes.constData() + chunk);
        const QByteArray type = bytes.mid(chunk + 4, 4);
        if (length > maximumChunkLength || (first && (type != "IHDR" || length != 13))) {
            throw LibUtils::RuntimeError(L"image is not a PNG file");
        }
        readRaw(stream, bytes, std::uint64_t{length} + 4);
        if (first) {
            checkHeader(bytes);
            first = false;
        }
        if (type == "IEND") {
            return bytes;
        }
    }
}

std::vector<std::vector<QByteArray>> encodeChamberImages(const Data::ChamberList& chambers)
{
    std::vector<std::vector<QByteArray>> encoded(chambers.size());
    forEachOnAllCores(chambers.size(), [&](std::size_t i) { encoded[i] = encodedChamberImages(*chambers[i]); });
    return encoded;
}

std::vector<std::vector<QImage>> decodePngFiles(const std::vector<std::vector<QByteArray>>& files)
{
    std::vector<std::pair<std::size_t, std::size_t>> places;
    std::vector<std::vector<QImage>> images(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        images[i].resize(files[i].size());
        for (std::size_t j = 0; j < files[i].size(); ++j) {
            places.emplace_back(i, j);
        }
    }
    forEachOnAllCores(places.size(), [&](std::size_t k) {
        const auto [chamber, image] = places[k];
        QImage decoded = QImage::fromData(files[chamber][image], "PNG");
        if (decoded.isNull()) {
            throw LibUtils::RuntimeError(L"Unable to decode image " + std::to_wstring(image + 1) + L" of chamber " +
                                         std::to_wstring(chamber + 1));
        }
        images[chamber][image] = std::move(decoded);
    });
    return images;
}

} // namespace Vostra::LibOrvidQt::IO

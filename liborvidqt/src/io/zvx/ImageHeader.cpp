#include "ImageHeader.h"

#include "liborvidqt/io/zvx/ZvxArchiveReaders.h"
#include "libutils/RuntimeError.h"

#include <QBuffer>
#include <QImageReader>
#include <QString>

#include <cstdint>

namespace Vostra::LibOrvidQt::IO {

namespace {

class TiffHeader {
public:
    explicit TiffHeader(const QByteArray& bytes) : m_bytes(bytes), m_little(bytes.startsWith("II*")) {}

    boost::optional<QSize> size() const
    {
        const auto ifd = number(4, 4);
        if (!ifd) {
            return boost::none;
        }
        const auto count = number(*ifd, 2);
        if (!count) {
            return boost::none;
        }
        // 0 until the tag is met: an image of no pixels is no image either.
        std::uint64_t width = 0;
        std::uint64_t height = 0;
        for (std::uint64_t entry = 0; entry < *count; ++entry) {
            const auto at = *ifd + 2 + 12 * entry;
            const auto tag = number(at, 2);
            const auto type = number(at + 2, 2);
            if (!tag || !type) {
                return boost::none;
            }
            // SHORT (3) or LONG (4) values, kept in the entry itself.
            const auto value = number(at + 8, *type == 3 ? 2 : 4);
            if (!value) {
                return boost::none;
            }
            if (*tag == 256) {
                width = *value;
            } else if (*tag == 257) {
                height = *value;
            }
        }
        if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) {
            return boost::none;
        }
        return QSize(static_cast<int>(width), static_cast<int>(height));
    }

private:
    boost::optional<std::uint64_t> number(std::uint64_t at, int length) const
    {
        if (at + static_cast<std::uint64_t>(length) > static_cast<std::uint64_t>(m_bytes.size())) {
            return boost::none;
        }
        std::uint64_t value = 0;
        for (int i = 0; i < length; ++i) {
            const int index = m_little ? length - 1 - i : i;
            value = (value << 8) | static_cast<std::uint8_t>(m_bytes[static_cast<int>(at) + index]);
        }
        return value;
    }

    const QByteArray& m_bytes;
    bool m_little;
};

} // namespace

boost::optional<QSize> encodedImageSize(const QByteArray& bytes)
{
    if (bytes.startsWith("II*") || bytes.startsWith("MM")) {
        return TiffHeader(bytes).size();
    }
    if (bytes.startsWith("\x89PNG")) {
        // The header's IHDR chunk: width and height as big-endian 32-bit numbers at 16 and 20.
        if (bytes.size() < 24) {
            return boost::none;
        }
        auto read32 = [&](int at) {
            std::uint32_t value = 0;
            for (int i = 0; i < 4; ++i) {
                value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
            }
            return value;
        };
        const auto width = read32(16);
        const auto height = read32(20);
        if (width > INT32_MAX || height > INT32_MAX) {
            return boost::none;
        }
        return QSize(static_cast<int>(width), static_cast<int>(height));
    }
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid()) {
        return boost::none;
    }
    return size;
}

DecodedImageBytes decodedImageBytes(const QByteArray& header, const QSize& size)
{
    // Qt's PNG decoder gives one byte a pixel for grey and palette images of up to 8 bits, two
    // for 16-bit grey, four for colour and grey with alpha, eight for their 16-bit forms; other
    // formats are taken at eight.
    int decodedPixelBytes = 8;
    if (header.startsWith("\x89PNG") && header.size() >= 26) {
        const int depth = static_cast<std::uint8_t>(header[24]);
        const int colourType = static_cast<std::uint8_t>(header[25]);
        if (colourType == 0 || colourType == 3) {
            decodedPixelBytes = depth <= 8 ? 1 : 2;
        } else {
            decodedPixelBytes = depth <= 8 ? 4 : 8;
        }
    }
    const std::int64_t pixels = std::int64_t{size.width()} * size.height();
    // 8-bit grey rows are padded to four bytes.
    const std::int64_t kept = (std::int64_t{size.width()} + 3) / 4 * 4 * size.height();
    return {kept, decodedPixelBytes == 1 ? 0 : pixels * decodedPixelBytes};
}

bool isOversizedImage(const QSize& size, int maximumSide)
{
    return size.width() > maximumSide || size.height() > maximumSide ||
           std::int64_t{size.width()} * size.height() > maximumArchiveImagePixels;
}

void refuseOversizedImage(const QByteArray& bytes, const QString& entryName, int maximumSide)
{
    const auto size = encodedImageSize(bytes);
    if (!size) {
        throw LibUtils::RuntimeError((QStringLiteral("Unreadable image header: ") + entryName).toStdWString());
    }
    if (isOversizedImage(*size, maximumSide)) {
        throw LibUtils::RuntimeError((QStringLiteral("Image too large: ") + entryName).toStdWString());
    }
}

} // namespace Vostra::LibOrvidQt::IO

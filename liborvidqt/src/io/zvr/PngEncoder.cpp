// encodePng: grey images through libpng with fast settings, other formats through Qt.
#include "io/zvr/PngStream.h"

#include "libutils/RuntimeError.h"

#include <QBuffer>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>

namespace Vostra::LibOrvidQt::IO {

namespace {

// IDAT chunks of a megabyte: few chunks for the reader to walk.
constexpr png_size_t compressionBufferBytes = png_size_t{1} << 20;

void appendToBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* bytes = static_cast<QByteArray*>(png_get_io_ptr(png));
    bytes->append(reinterpret_cast<const char*>(data), static_cast<int>(length));
}

void noFlush(png_structp) {}

void ignoreWarning(png_structp, png_const_charp) {}

[[noreturn]] void leaveOnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void writeRows(png_structp png, const QImage& image)
{
    for (int row = 0; row < image.height(); ++row) {
        png_write_row(png, image.constScanLine(row));
    }
}

// libpng leaves this frame by longjmp on failure: nothing here has a destructor.
bool writeGreyPng(png_structp png, png_infop info, const QImage& image, int bitDepth)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()),
                 bitDepth, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_compression_strategy(png, Z_HUFFMAN_ONLY);
    png_set_compression_buffer_size(png, compressionBufferBytes);
    png_write_info(png, info);
    if (bitDepth == 16 && QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        png_set_swap(png);
    }
    writeRows(png, image);
    png_write_end(png, info);
    return true;
}

QByteArray encodeGreyPng(const QImage& image, int bitDepth)
{
    QByteArray bytes;
    bytes.reserve(static_cast<int>(std::min<qsizetype>(image.sizeInBytes() + image.height() + 4096, 0x7fffffff)));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, leaveOnError, ignoreWarning);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    bool written = false;
    if (info != nullptr) {
        png_set_write_fn(png, &bytes, appendToBytes, noFlush);
        written = writeGreyPng(png, info, image, bitDepth);
    }
    png_destroy_write_struct(&png, &info);
    if (!written) {
        throw LibUtils::RuntimeError(L"Unable to encode a chamber image as PNG");
    }
    return bytes;
}

} // namespace

QByteArray encodePng(const QImage& image)
{
    if (image.format() == QImage::Format_Grayscale16) {
        return encodeGreyPng(image, 16);
    }
    if (image.format() == QImage::Format_Grayscale8) {
        return encodeGreyPng(image, 8);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG", 80)) {
        throw LibUtils::RuntimeError(L"Unable to encode a chamber image as PNG");
    }
    return bytes;
}

} // namespace Vostra::LibOrvidQt::IO

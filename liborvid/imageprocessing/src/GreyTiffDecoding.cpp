/*
 * Decodes a greyscale TIFF held in memory into a CV_32F image, each sample multiplied by the
 * caller's scale. One libtiff handle, fed by callbacks over the bytes, checks the header, and a
 * layout outside the accepted ones gives an empty result. Bands of strips are then decoded in
 * parallel, each band with its own read position and buffers, writing its own rows of the shared
 * image. LZW strips go through LzwStripDecoder where it applies, and libtiff takes the others and
 * those it could not decode. One failed strip discards the whole image.
 */
#include "GreyTiffDecoding.h"

#include "LzwStrip.h"

#include "imageprocessing/ImageDecoding.h"
#include "imageprocessing/Parallel.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace Vostra::LibImageProcessing {

namespace {

// Strips are decoded side by side in bands of about this many rows, each band through a
// libtiff handle of its own over the same bytes.
constexpr std::uint32_t kTiffDecodingBandRows = 128;

// The bytes libtiff reads from: a file of `size` bytes at `data`, mapped in full.
struct MemoryFile {
    const char* data = nullptr;
    toff_t size = 0;
    // May lie beyond size after a relative seek; readBytes then reports an error.
    toff_t position = 0;
};

MemoryFile& fileOf(thandle_t handle)
{
    return *static_cast<MemoryFile*>(handle);
}

tmsize_t readBytes(thandle_t handle, void* buffer, tmsize_t length)
{
    MemoryFile& file = fileOf(handle);
    if (length < 0 || file.position > file.size) {
        return -1;
    }
    // A read is cut at the end: with 10 bytes, position 8 and a request for 4, it delivers 2.
    // Exactly at the end it delivers 0, which is not an error.
    const toff_t available = file.size - file.position;
    const toff_t count = static_cast<toff_t>(length) < available ? static_cast<toff_t>(length) : available;
    std::memcpy(buffer, file.data + file.position, static_cast<std::size_t>(count));
    file.position += count;
    return static_cast<tmsize_t>(count);
}

// libtiff wants a write callback even for a handle opened for reading.
tmsize_t refuseWriting(thandle_t, void*, tmsize_t)
{
    return -1;
}

toff_t seekTo(thandle_t handle, toff_t offset, int whence)
{
    MemoryFile& file = fileOf(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR) {
        base = file.position;
    } else if (whence == SEEK_END) {
        base = file.size;
    } else if (whence != SEEK_SET) {
        return static_cast<toff_t>(-1);
    }
    // An offset is unsigned: a step back from the current position or the end wraps around.
    const toff_t target = base + offset;
    // Only absolute seeks are checked here. For a relative one, the end of 100 bytes with an
    // offset of -4 wraps to 96.
    if (target > file.size && whence == SEEK_SET) {
        return static_cast<toff_t>(-1);
    }
    file.position = target;
    return target;
}

// The bytes belong to the caller, so closing a handle releases nothing of them.
int closeNothing(thandle_t)
{
    return 0;
}

toff_t sizeOf(thandle_t handle)
{
    return fileOf(handle).size;
}

// Hands libtiff the caller's own buffer, so it can read strips without copying them through
// readBytes. The cast only fits the callback's signature; the handles are opened for reading.
int mapWhole(thandle_t handle, void** base, toff_t* size)
{
    MemoryFile& file = fileOf(handle);
    *base = const_cast<char*>(file.data);
    *size = file.size;
    return 1;
}

void unmapNothing(thandle_t, void*, toff_t) {}

int ignoreMessage(TIFF*, void*, const char*, const char*, va_list)
{
    // Nonzero marks the message as handled, which keeps libtiff from passing it on to its global
    // handler.
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

struct OptionsFreer {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// The handle keeps a pointer to `file`, which must outlive it. The options are needed only while
// opening and are freed on return.
std::unique_ptr<TIFF, TiffCloser> openSilently(MemoryFile& file)
{
    const std::unique_ptr<TIFFOpenOptions, OptionsFreer> options(TIFFOpenOptionsAlloc());
    if (!options) {
        return nullptr;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), ignoreMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), ignoreMessage, nullptr);
    return std::unique_ptr<TIFF, TiffCloser>(TIFFClientOpenExt("channel image", "r", &file, readBytes,
                                                               refuseWriting, seekTo, closeNothing, sizeOf,
                                                               mapWhole, unmapNothing, options.get()));
}

// libtiff writes through an unchecked variadic pointer, so T must be exactly the tag's type: 32
// bits for the width, 16 for the photometric tag.
template <class T> bool field(TIFF* tiff, ttag_t tag, T& value)
{
    return TIFFGetField(tiff, tag, &value) == 1;
}

template <class T> T fieldOrDefault(TIFF* tiff, ttag_t tag)
{
    // Stays zero when libtiff has neither a value nor a default for the tag.
    T value{};
    TIFFGetFieldDefaulted(tiff, tag, &value);
    return value;
}

// The OpenCV depth of the samples of a grey image in strips that this decoder takes; nothing
// for any other image.
std::optional<int> greyStripDepth(TIFF* tiff)
{
    // The photometric tag is read without a default, so an image lacking it is refused.
    std::uint16_t photometric = 0;
    if (TIFFIsTiled(tiff) || !field(tiff, TIFFTAG_PHOTOMETRIC, photometric) || photometric != PHOTOMETRIC_MINISBLACK ||
        fieldOrDefault<std::uint16_t>(tiff, TIFFTAG_SAMPLESPERPIXEL) != 1 ||
        fieldOrDefault<std::uint16_t>(tiff, TIFFTAG_SAMPLEFORMAT) != SAMPLEFORMAT_UINT ||
        fieldOrDefault<std::uint16_t>(tiff, TIFFTAG_ORIENTATION) != ORIENTATION_TOPLEFT) {
        return std::nullopt;
    }
    const auto bits = fieldOrDefault<std::uint16_t>(tiff, TIFFTAG_BITSPERSAMPLE);
    if (bits == 8) {
        return CV_8U;
    }
    if (bits == 16) {
        return CV_16U;
    }
    return std::nullopt;
}

// Whether the strips are LZW codes of samples that need nothing after decoding but the
// horizontal predictor, if any: bits in the usual order, samples in the host's byte order.
struct OwnLzwDecoding {
    bool used = false;
    bool predicted = false;
};

OwnLzwDecoding ownLzwDecoding(TIFF* tiff)
{
    const auto predictor = fieldOrDefault<std::uint16_t>(tiff, TIFFTAG_PREDICTOR);
    OwnLzwDecoding own;
    own.used = fieldOrDefault<std::uint16_t>(tiff, TIFFTAG_COMPRESSION) == COMPRESSION_LZW &&
               fieldOrDefault<std::uint16_t>(tiff, TIFFTAG_FILLORDER) == FILLORDER_MSB2LSB && !TIFFIsByteSwapped(tiff) &&
               (predictor == PREDICTOR_NONE || predictor == PREDICTOR_HORIZONTAL);
    // Has a meaning only together with `used`, which the caller tests first.
    own.predicted = predictor == PREDICTOR_HORIZONTAL;
    return own;
}

// The strip's codes within the file's bytes; nothing when its place lies beyond them.
bool stripCodes(TIFF* tiff, tstrip_t strip, EncodedBytes bytes, const unsigned char*& codes, std::size_t& size)
{
    int failed = 0;
    const std::uint64_t offset = TIFFGetStrileOffsetWithErr(tiff, strip, &failed);
    const std::uint64_t count = TIFFGetStrileByteCountWithErr(tiff, strip, &failed);
    // Comparing with the bytes left after the offset avoids overflow in offset + count. In 1000
    // bytes, offset 900 with count 200 is refused, since only 100 remain.
    if (failed != 0 || count == 0 || offset > bytes.size || count > bytes.size - offset) {
        return false;
    }
    codes = reinterpret_cast<const unsigned char*>(bytes.data) + offset;
    size = static_cast<std::size_t>(count);
    return true;
}

} // namespace

std::optional<cv::Mat> decodeGreyTiff(EncodedBytes bytes, double scale)
{
    MemoryFile file{bytes.data, static_cast<toff_t>(bytes.size), 0};
    const auto tiff = openSilently(file);
    if (!tiff) {
        return std::nullopt;
    }
    const std::optional<int> depth = greyStripDepth(tiff.get());
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32.
    if (!depth || !field(tiff.get(), TIFFTAG_IMAGEWIDTH, width) || !field(tiff.get(), TIFFTAG_IMAGELENGTH, height) ||
        width == 0 || height == 0 || std::uint64_t{width} * height > largestDecodedPixelCount) {
        return std::nullopt;
    }
    std::uint32_t rowsPerStrip = fieldOrDefault<std::uint32_t>(tiff.get(), TIFFTAG_ROWSPERSTRIP);
    // Here a single strip holds the whole image; the limit also bounds each band's sample buffer.
    if (rowsPerStrip == 0 || rowsPerStrip > height) {
        rowsPerStrip = height;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * (*depth == CV_16U ? 2 : 1);
    // Rounded up without overflow: 1000 rows in strips of 300 give 999 / 300 + 1 = 4 strips.
    const tstrip_t strips = (height - 1) / rowsPerStrip + 1;
    if (TIFFNumberOfStrips(tiff.get()) < strips) {
        return std::nullopt;
    }
    const OwnLzwDecoding lzwStrips = ownLzwDecoding(tiff.get());
    cv::Mat image(static_cast<int>(height), static_cast<int>(width), CV_32F);
    // Strips of 16 rows go 8 to a band; strips of more than 128 rows go one to a band.
    const tstrip_t stripsPerBand = std::max<std::uint32_t>(1, kTiffDecodingBandRows / rowsPerStrip);
    const std::size_t bands = (strips - 1) / stripsPerBand + 1;
    // One char per band, not vector<bool>, whose neighbouring flags share a byte and would race.
    std::vector<char> failed(bands, 0);
    parallelFor(bands, [&](std::size_t band) {
        // The first band reads through the handle that was checked; the others open their own.
        MemoryFile ownFile{bytes.data, static_cast<toff_t>(bytes.size), 0};
        // Declared after ownFile, so the handle is closed before the record it points to is
        // destroyed.
        std::unique_ptr<TIFF, TiffCloser> own;
        if (band > 0) {
            own = openSilently(ownFile);
        }
        TIFF* const reader = band == 0 ? tiff.get() : own.get();
        if (reader == nullptr) {
            failed[band] = 1;
            return;
        }
        cv::Mat samples(static_cast<int>(rowsPerStrip), static_cast<int>(width), *depth);
        LzwStripDecoder lzw;
        const auto first = static_cast<tstrip_t>(band * stripsPerBand);
        const tstrip_t last = std::min<tstrip_t>(strips, first + stripsPerBand);
        for (tstrip_t strip = first; strip < last; ++strip) {
            const std::uint32_t firstRow = strip * rowsPerStrip;
            // The last strip may be shorter: of 1000 rows in strips of 300, it starts at row 900
            // and has 100.
            const std::uint32_t rows = std::min(rowsPerStrip, height - firstRow);
            const auto wanted = static_cast<tmsize_t>(rows * rowBytes);
            const unsigned char* codes = nullptr;
            std::size_t codeBytes = 0;
            cv::Mat decoded;
            if (lzwStrips.used && stripCodes(reader, strip, bytes, codes, codeBytes) &&
                lzw.decode(codes, codeBytes, static_cast<std::size_t>(wanted))) {
                if (lzwStrips.predicted) {
                    // Works in place on the decoder's buffer, before the samples are widened to
                    // floats.
                    undoHorizontalPredictor(lzw.bytes(), rows, width, *depth == CV_16U ? 2 : 1);
                }
                // A view of the decoder's buffer, not a copy, so it is converted before the next
                // strip is decoded.
                decoded = cv::Mat(static_cast<int>(rows), static_cast<int>(width), *depth, lzw.bytes());
            } else if (TIFFReadEncodedStrip(reader, strip, samples.data, wanted) == wanted) {
                // Only a strip that delivered exactly the wanted bytes is taken; a short one fails
                // the band.
                decoded = samples.rowRange(0, static_cast<int>(rows));
            } else {
                failed[band] = 1;
                return;
            }
            const cv::Range range(static_cast<int>(firstRow), static_cast<int>(firstRow + rows));
            cv::Mat target = image.rowRange(range);
            // The target already has the right size and type, so the conversion writes into the
            // shared image instead of allocating. With a scale of 1/65535, sample 65535 becomes 1.
            decoded.convertTo(target, CV_32F, scale);
        }
    });
    if (std::find(failed.begin(), failed.end(), 1) != failed.end()) {
        return std::nullopt;
    }
    return image;
}

} // namespace Vostra::LibImageProcessing

#pragma once
// Decoding of channel images from untrusted bytes: the declared size is read from the
// header and refused before anything is decoded, and only unsigned grey levels pass.

#include "imageprocessing/Image.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace Vostra::LibImageProcessing {

// The largest image decoded: 2^26 pixels (8192 x 8192).
constexpr std::uint64_t largestDecodedPixelCount = std::uint64_t{1} << 26;

// The largest image file read: 1 GiB, twice an uncompressed 16-bit colour image of
// largestDecodedPixelCount pixels with an alpha channel.
constexpr std::uint64_t largestImageFileSize = std::uint64_t{1} << 30;

// The bytes of an encoded image, held by the caller.
struct EncodedBytes {
    const char* data = nullptr;
    std::size_t size = 0;
};

struct DeclaredSize {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};

// The width and height that the first image of a TIFF (classic or BigTIFF) or PNG header
// declares; nothing for another format or a header too short or too damaged to tell.
std::optional<DeclaredSize> declaredImageSize(const std::vector<char>& bytes);
std::optional<DeclaredSize> declaredImageSize(EncodedBytes bytes);

// Whether the header declares more pixels than are decoded (or none at all).
bool declaresTooManyPixels(const DeclaredSize& size);

// The bytes of an image file. Throws LibUtils::RuntimeError with the reason when the path is
// not a regular file (a folder, or a FIFO that would block the reader), is larger than
// largestImageFileSize or cannot be read.
std::vector<char> readImageFile(const std::filesystem::path& path);

// Decodes a channel image: 8- or 16-bit unsigned grey levels (colour is converted to grey),
// scaled to floats by 1/65535. Throws LibUtils::RuntimeError with the reason when the bytes
// are not a TIFF or PNG image, declare more than largestDecodedPixelCount pixels, cannot be
// decoded, or hold signed or floating-point samples.
Image decodeChannelImage(const std::vector<char>& bytes);
Image decodeChannelImage(EncodedBytes bytes);

// decodeChannelImage of readImageFile(path), with the same failures, the file's bytes held
// meanwhile in memory of LibUtils::allocateLargeBuffer: a chamber image's tens of MB go back
// (or to the next large buffer while a LibUtils::LargeBufferReuse lives) once decoded, instead
// of staying in the heap of the thread that read them.
Image readChannelImageFile(const std::filesystem::path& path);

} // namespace Vostra::LibImageProcessing

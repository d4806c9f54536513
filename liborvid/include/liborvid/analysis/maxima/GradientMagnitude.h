#pragma once
// The magnitude of the gradient of an 8-bit image smoothed by a recursive Gaussian (Deriche's
// fourth-order approximation, edges continued by their first and last pixel), saturated to
// 8 bits. The result is the one of ITK's GradientMagnitudeRecursiveGaussianImageFilter with a
// float output rounded and saturated to 8 bits, pixel for pixel: the same coefficients, the
// same double-precision arithmetic in the same order and the same float stores between the
// passes, computed on plain row-major buffers, a block of columns at a time.

#include <cstddef>
#include <cstdint>

namespace Vostra::LibOrvid::Analysis::Maxima {

// The working memory of the gradient magnitudes of images of one size, kept from one to the
// next: two float images, which a gradient would otherwise take afresh (and clear) each time.
// Not copyable.
class GradientMemory {
public:
    // The memory of images of `pixels` pixels, taken at once (none for 0).
    explicit GradientMemory(std::size_t pixels = 0);
    ~GradientMemory();
    GradientMemory(const GradientMemory&) = delete;
    GradientMemory& operator=(const GradientMemory&) = delete;

    // Both images, of `pixels` pixels at least (left as the last gradient wrote them).
    float* derived(std::size_t pixels);
    float* squares(std::size_t pixels);

private:
    void reserve(std::size_t pixels);
    void release() noexcept;

    std::size_t m_pixels = 0;
    float* m_derived = nullptr;
    float* m_squares = nullptr;
};

// `in` and `out` hold width * height grey levels, row-major, and must not overlap. `sigma`
// is in pixels and must be positive. Throws a RuntimeError when the image has fewer than
// four pixels along one of its axes (the recursion needs four).
void gradientMagnitude(const std::uint8_t* in, std::uint8_t* out, std::size_t width, std::size_t height,
                       double sigma);
// The same, working in `memory`.
void gradientMagnitude(const std::uint8_t* in, std::uint8_t* out, std::size_t width, std::size_t height,
                       double sigma, GradientMemory& memory);

// The same magnitude before its rounding: ITK's float output, bit for bit.
void gradientMagnitude(const std::uint8_t* in, float* out, std::size_t width, std::size_t height, double sigma);

} // namespace Vostra::LibOrvid::Analysis::Maxima

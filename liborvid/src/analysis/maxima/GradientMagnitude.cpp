#include "liborvid/analysis/maxima/GradientMagnitude.h"

#include "imageprocessing/Parallel.h"
#include "libutils/RuntimeError.h"

#include <itkImage.h>
#include <itkRecursiveGaussianImageFilter.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Vostra::LibOrvid::Analysis::Maxima {

namespace {

using GreyImage = itk::Image<unsigned char, 2>;
using RealImage = itk::Image<float, 2>;

// The coefficients of one recursive pass: the causal numerator (n) and the anticausal one
// (m), the common denominator (d) and the border terms of both directions (bn, bm).
struct RecursiveCoefficients {
    double n0, n1, n2, n3;
    double d1, d2, d3, d4;
    double m1, m2, m3, m4;
    double bn1, bn2, bn3, bn4;
    double bm1, bm2, bm3, bm4;
};

// ITK's own set-up of its recursive Gaussian gives the coefficients, so that the passes
// below multiply by the very same numbers.
template <typename InputImage>
class CoefficientSetUp : public itk::RecursiveGaussianImageFilter<InputImage, RealImage> {
public:
    using Self = CoefficientSetUp;
    using Pointer = itk::SmartPointer<Self>;
    itkNewMacro(Self)

    RecursiveCoefficients coefficients(double sigma, itk::GaussianOrderEnum order)
    {
        this->SetSigma(sigma);
        this->SetOrder(order);
        this->SetNormalizeAcrossScale(false);
        this->SetUp(1.0);
        return {this->m_N0,  this->m_N1,  this->m_N2,  this->m_N3,  this->m_D1,  this->m_D2,  this->m_D3,
                this->m_D4,  this->m_M1,  this->m_M2,  this->m_M3,  this->m_M4,  this->m_BN1, this->m_BN2,
                this->m_BN3, this->m_BN4, this->m_BM1, this->m_BM2, this->m_BM3, this->m_BM4};
    }
};

// Filters L interleaved lines of n >= 4 samples (sample i of line k at [i * L + k]) into
// `out`; `anti` is scratch of the same size. Every sample is computed with the operations
// and in the order of ITK's recursive separable filter, so that the lines of a block of
// columns are filtered side by side with the very results of one line at a time.
template <std::size_t L>
void filterLines(const RecursiveCoefficients& c, const double* x, double* out, double* anti, std::size_t n)
{
    for (std::size_t k = 0; k < L; ++k) {
        const double* d = x + k;
        double* s = out + k;
        const double v = d[0];
        s[0] = v * c.n0 + v * c.n1 + v * c.n2 + v * c.n3;
        s[L] = d[L] * c.n0 + v * c.n1 + v * c.n2 + v * c.n3;
        s[2 * L] = d[2 * L] * c.n0 + d[L] * c.n1 + v * c.n2 + v * c.n3;
        s[3 * L] = d[3 * L] * c.n0 + d[2 * L] * c.n1 + d[L] * c.n2 + v * c.n3;
        s[0] -= v * c.bn1 + v * c.bn2 + v * c.bn3 + v * c.bn4;
        s[L] -= s[0] * c.d1 + v * c.bn2 + v * c.bn3 + v * c.bn4;
        s[2 * L] -= s[L] * c.d1 + s[0] * c.d2 + v * c.bn3 + v * c.bn4;
        s[3 * L] -= s[2 * L] * c.d1 + s[L] * c.d2 + s[0] * c.d3 + v * c.bn4;
    }
    for (std::size_t i = 4; i < n; ++i) {
        const double* d = x + i * L;
        double* s = out + i * L;
        for (std::size_t k = 0; k < L; ++k) {
            double value = d[k] * c.n0 + d[k - L] * c.n1 + d[k - 2 * L] * c.n2 + d[k - 3 * L] * c.n3;
            value -= s[k - L] * c.d1 + s[k - 2 * L] * c.d2 + s[k - 3 * L] * c.d3 + s[k - 4 * L] * c.d4;
            s[k] = value;
        }
    }

    for (std::size_t k = 0; k < L; ++k) {
        const double* d = x + (n - 1) * L + k; // d[-j * L] is sample n - 1 - j
        double* a = anti + (n - 1) * L + k;
        const double v = d[0];
        a[0] = v * c.m1 + v * c.m2 + v * c.m3 + v * c.m4;
        a[-L] = d[0] * c.m1 + v * c.m2 + v * c.m3 + v * c.m4;
        a[-2 * L] = d[-L] * c.m1 + d[0] * c.m2 + v * c.m3 + v * c.m4;
        a[-3 * L] = d[-2 * L] * c.m1 + d[-L] * c.m2 + d[0] * c.m3 + v * c.m4;
        a[0] -= v * c.bm1 + v * c.bm2 + v * c.bm3 + v * c.bm4;
        a[-L] -= a[0] * c.d1 + v * c.bm2 + v * c.bm3 + v * c.bm4;
        a[-2 * L] -= a[-L] * c.d1 + a[0] * c.d2 + v * c.bm3 + v * c.bm4;
        a[-3 * L] -= a[-2 * L] * c.d1 + a[-L] * c.d2 + a[0] * c.d3 + v * c.bm4;
    }
    for (std::size_t i = n - 4; i > 0; --i) {
        const double* d = x + i * L;
        double* a = anti + (i - 1) * L;
        for (std::size_t k = 0; k < L; ++k) {
            double value = d[k] * c.m1 + d[k + L] * c.m2 + d[k + 2 * L] * c.m3 + d[k + 3 * L] * c.m4;
            value -= a[k + L] * c.d1 + a[k + 2 * L] * c.d2 + a[k + 3 * L] * c.d3 + a[k + 4 * L] * c.d4;
            a[k] = value;
        }
    }
    for (std::size_t i = 0; i < n * L; ++i) {
        out[i] += anti[i];
    }
}

// Working lines of one pass, kept by each task for all the lines it filters.
struct LineBuffers {
    explicit LineBuffers(std::size_t size) : in(size), out(size), anti(size) {}
    std::vector<double> in, out, anti;
};

constexpr std::size_t RowsPerTask = 32;
constexpr std::size_t BlockColumns = 16;

std::size_t tasksFor(std::size_t count, std::size_t perTask)
{
    return (count + perTask - 1) / perTask;
}

// Filters every row of `source` (width * height values, row-major) and hands each filtered
// row with its number to `store`.
template <typename T, typename Store>
void filterRows(const RecursiveCoefficients& c, const T* source, std::size_t width, std::size_t height,
                const Store& store)
{
    LibImageProcessing::parallelFor(tasksFor(height, RowsPerTask), [&](std::size_t task) {
        LineBuffers line(width);
        const std::size_t end = std::min(height, (task + 1) * RowsPerTask);
        for (std::size_t y = task * RowsPerTask; y < end; ++y) {
            const T* row = source + y * width;
            std::copy(row, row + width, line.in.begin());
            filterLines<1>(c, line.in.data(), line.out.data(), line.anti.data(), width);
            store(y, line.out.data());
        }
    });
}

// Filters every column of `source`, a block of columns side by side, and hands each filtered
// value to `store`(index, value). The columns beyond the width in the last block are zeros
// that are filtered and dropped.
template <typename T, typename Store>
void filterColumns(const RecursiveCoefficients& c, const T* source, std::size_t width, std::size_t height,
                   const Store& store)
{
    LibImageProcessing::parallelFor(tasksFor(width, BlockColumns), [&](std::size_t task) {
        LineBuffers block(height * BlockColumns);
        const std::size_t x0 = task * BlockColumns;
        const std::size_t columns = std::min(BlockColumns, width - x0);
        for (std::size_t y = 0; y < height; ++y) {
            const T* row = source + y * width + x0;
            std::copy(row, row + columns, block.in.begin() + static_cast<std::ptrdiff_t>(y * BlockColumns));
        }
        filterLines<BlockColumns>(c, block.in.data(), block.out.data(), block.anti.data(), height);
        for (std::size_t y = 0; y < height; ++y) {
            const double* filtered = block.out.data() + y * BlockColumns;
            for (std::size_t k = 0; k < columns; ++k) {
                store(y * width + x0 + k, filtered[k]);
            }
        }
    });
}

// The magnitude of each pixel in float, as ITK's filter stores it, handed to
// `store`(index, magnitude).
template <typename Store>
void computeGradientMagnitude(const std::uint8_t* in, std::size_t width, std::size_t height, double sigma,
                              const Store& store)
{
    if (width < 4 || height < 4) {
        throw LibUtils::RuntimeError(L"The gradient needs at least four pixels along each axis: the image has " +
                                     std::to_wstring(width) + L" x " + std::to_wstring(height));
    }
    const RecursiveCoefficients derivative =
        CoefficientSetUp<GreyImage>::New()->coefficients(sigma, itk::GaussianOrderEnum::FirstOrder);
    const RecursiveCoefficients smoothing =
        CoefficientSetUp<RealImage>::New()->coefficients(sigma, itk::GaussianOrderEnum::ZeroOrder);

    // Each pass stores floats, as the float images between ITK's filters do.
    const std::size_t count = width * height;
    std::vector<float> derived(count);
    std::vector<float> squares(count);

    // Along x: the derivative along the rows, smoothed along the columns, squared.
    filterRows(derivative, in, width, height, [&](std::size_t y, const double* row) {
        std::copy(row, row + width, derived.begin() + static_cast<std::ptrdiff_t>(y * width));
    });
    filterColumns(smoothing, derived.data(), width, height, [&](std::size_t i, double value) {
        const double smoothed = static_cast<float>(value);
        squares[i] = static_cast<float>(0.0f + smoothed * smoothed);
    });

    // Along y: the derivative along the columns, smoothed along the rows; the squares summed
    // and their root taken.
    filterColumns(derivative, in, width, height,
                  [&](std::size_t i, double value) { derived[i] = static_cast<float>(value); });
    filterRows(smoothing, derived.data(), width, height, [&](std::size_t y, const double* row) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::size_t i = y * width + x;
            const double smoothed = static_cast<float>(row[x]);
            const float sum = static_cast<float>(static_cast<double>(squares[i]) + smoothed * smoothed);
            store(i, static_cast<float>(std::sqrt(static_cast<double>(sum))));
        }
    });
}

} // namespace

void gradientMagnitude(const std::uint8_t* in, float* out, std::size_t width, std::size_t height, double sigma)
{
    computeGradientMagnitude(in, width, height, sigma, [out](std::size_t i, float magnitude) { out[i] = magnitude; });
}

void gradientMagnitude(const std::uint8_t* in, std::uint8_t* out, std::size_t width, std::size_t height, double sigma)
{
    computeGradientMagnitude(in, width, height, sigma, [out](std::size_t i, float magnitude) {
        out[i] = cv::saturate_cast<unsigned char>(magnitude);
    });
}

} // namespace Vostra::LibOrvid::Analysis::Maxima

#include "liborvid/analysis/maxima/GradientMagnitude.h"

#include "WorkerMemories.h"
#include "imageprocessing/LargeBuffer.h"
#include "imageprocessing/Parallel.h"
#include "libutils/LargeBuffer.h"
#include "libutils/RuntimeError.h"

#include <itkImage.h>
#include <itkRecursiveGaussianImageFilter.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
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

// Eight lines side by side. The operations on it are those on each of its numbers alone (no
// operation is fused or reordered), so that eight lines are filtered at once with the very
// results of one line at a time.
using Lanes = double __attribute__((vector_size(8 * sizeof(double))));
constexpr std::size_t LanesPerVector = 8;

// A block of lines filtered together: BlockLines lines of n >= 4 samples, sample i of line
// k at [i * BlockVectors + k / 8][k % 8].
constexpr std::size_t BlockVectors = 2;
constexpr std::size_t BlockLines = BlockVectors * LanesPerVector;

// Filters the block `x` into `out`. Every sample is computed with the operations and in the
// order of ITK's recursive separable filter: the causal pass is stored, and each anticausal
// value is added to it as soon as the backward pass reaches it (the last four kept in
// registers), as ITK adds its two passes sample by sample.
// Built for AVX and AVX-512 as well where the processor has them: two or four times the
// numbers per instruction, the same operations. Multiplications and additions are never
// contracted into fused multiply-adds, which round once instead of twice.
__attribute__((target_clones("avx512f", "avx", "default"), optimize("fp-contract=off"))) void
filterBlock(const RecursiveCoefficients& c, const Lanes* x, Lanes* out, std::size_t n)
{
    constexpr std::size_t L = BlockVectors;
    for (std::size_t k = 0; k < L; ++k) {
        const Lanes* d = x + k;
        Lanes* s = out + k;
        const Lanes v = d[0];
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
        const Lanes* d = x + i * L;
        Lanes* s = out + i * L;
        for (std::size_t k = 0; k < L; ++k) {
            Lanes value = d[k] * c.n0 + d[k - L] * c.n1 + d[k - 2 * L] * c.n2 + d[k - 3 * L] * c.n3;
            value -= s[k - L] * c.d1 + s[k - 2 * L] * c.d2 + s[k - 3 * L] * c.d3 + s[k - 4 * L] * c.d4;
            s[k] = value;
        }
    }

    // The anticausal values of samples i + 1 to i + 4 of each vector of lines (a1 nearest).
    Lanes a1[L], a2[L], a3[L], a4[L];
    for (std::size_t k = 0; k < L; ++k) {
        const Lanes* d = x + (n - 1) * L + k; // d[-j * L] is sample n - 1 - j
        const Lanes v = d[0];
        Lanes last = v * c.m1 + v * c.m2 + v * c.m3 + v * c.m4;
        Lanes second = d[0] * c.m1 + v * c.m2 + v * c.m3 + v * c.m4;
        Lanes third = d[-L] * c.m1 + d[0] * c.m2 + v * c.m3 + v * c.m4;
        Lanes fourth = d[-2 * L] * c.m1 + d[-L] * c.m2 + d[0] * c.m3 + v * c.m4;
        last -= v * c.bm1 + v * c.bm2 + v * c.bm3 + v * c.bm4;
        second -= last * c.d1 + v * c.bm2 + v * c.bm3 + v * c.bm4;
        third -= second * c.d1 + last * c.d2 + v * c.bm3 + v * c.bm4;
        fourth -= third * c.d1 + second * c.d2 + last * c.d3 + v * c.bm4;
        Lanes* s = out + (n - 1) * L + k;
        s[0] += last;
        s[-L] += second;
        s[-2 * L] += third;
        s[-3 * L] += fourth;
        a1[k] = fourth;
        a2[k] = third;
        a3[k] = second;
        a4[k] = last;
    }
    for (std::size_t i = n - 4; i > 0; --i) {
        const Lanes* d = x + i * L;
        Lanes* s = out + (i - 1) * L;
        for (std::size_t k = 0; k < L; ++k) {
            Lanes value = d[k] * c.m1 + d[k + L] * c.m2 + d[k + 2 * L] * c.m3 + d[k + 3 * L] * c.m4;
            value -= a1[k] * c.d1 + a2[k] * c.d2 + a3[k] * c.d3 + a4[k] * c.d4;
            s[k] += value;
            a4[k] = a3[k];
            a3[k] = a2[k];
            a2[k] = a1[k];
            a1[k] = value;
        }
    }
}

// The lines of an image along one axis: along x the rows (samples 1 apart, lines `width`
// apart), along y the columns (samples `width` apart, lines 1 apart).
struct LineLayout {
    std::size_t lines;
    std::size_t samples;
    std::size_t sampleStride;
    std::size_t lineStride;
};

LineLayout rowsOf(std::size_t width, std::size_t height)
{
    return {height, width, 1, width};
}

LineLayout columnsOf(std::size_t width, std::size_t height)
{
    return {width, height, width, 1};
}

// The samples of a block of lines before and after filtering (`capacity` vectors each): memory
// a worker keeps from block to block and from pass to pass, instead of fresh pages for each
// block. (Allocated by new[], which aligns the vectors.)
struct BlockMemory {
    std::size_t capacity = 0;
    std::unique_ptr<Lanes[]> in;
    std::unique_ptr<Lanes[]> out;
};
using BlockMemories = WorkerMemories<BlockMemory>;

// Filters the BlockLines columns from `first` on, which lie side by side in every row: each
// row's stretch of them is read and written in one go, numbers in the order of the lines.
template <typename T, typename Store>
void filterAdjacentColumns(const RecursiveCoefficients& c, const T* source, const LineLayout& layout,
                           std::size_t first, Lanes* in, Lanes* out, const Store& store)
{
    constexpr std::size_t fetchAhead = 16;
    const std::size_t n = layout.samples;
    for (std::size_t i = 0; i < n; ++i) {
        const T* row = source + i * layout.sampleStride + first;
        if (i + fetchAhead < n) {
            __builtin_prefetch(row + fetchAhead * layout.sampleStride);
        }
        double* values = &in[i * BlockVectors][0];
        for (std::size_t k = 0; k < BlockLines; ++k) {
            values[k] = static_cast<double>(row[k]);
        }
    }
    filterBlock(c, in, out, n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = i * layout.sampleStride + first;
        const double* values = &out[i * BlockVectors][0];
        for (std::size_t k = 0; k < BlockLines; ++k) {
            store(at + k, values[k]);
        }
    }
}

// Filters every line of `source` (row-major), a block of lines at a time on the worker
// pool, and hands each filtered value to `store`(pixel index, value). The last block is
// filled up with copies of its last line, filtered and dropped. The block's samples are read
// and stored sample by sample across its lines: along y, the lines of a block share the
// cache lines of each row, which are then fetched once.
template <typename T, typename Store>
void filterLines(const RecursiveCoefficients& c, const T* source, const LineLayout& layout, BlockMemories& memories,
                 const Store& store)
{
    const std::size_t blocks = (layout.lines + BlockLines - 1) / BlockLines;
    LibImageProcessing::parallelFor(blocks, [&](std::size_t block) {
        const std::size_t n = layout.samples;
        const std::size_t size = n * BlockVectors;
        std::unique_ptr<BlockMemory> memory = memories.take();
        if (memory->capacity < size) {
            memory->in.reset(new Lanes[size]);
            memory->out.reset(new Lanes[size]);
            memory->capacity = size;
        }
        Lanes* const in = memory->in.get();
        Lanes* const out = memory->out.get();
        const std::size_t first = block * BlockLines;
        const std::size_t lines = std::min(BlockLines, layout.lines - first);
        std::size_t line[BlockLines];
        for (std::size_t k = 0; k < BlockLines; ++k) {
            line[k] = (first + std::min(k, lines - 1)) * layout.lineStride;
        }
        // Along y, each sample of the block lies in a row of its own, too far from the last for
        // the processor to fetch ahead by itself.
        constexpr std::size_t fetchAhead = 16;
        const bool fetch = layout.sampleStride > 1;
        // A whole block of columns needs no table of its lines.
        if (layout.lineStride == 1 && lines == BlockLines) {
            filterAdjacentColumns(c, source, layout, first, in, out, store);
            memories.give(std::move(memory));
            return;
        }
        for (std::size_t i = 0; i < n; ++i) {
            const T* sample = source + i * layout.sampleStride;
            if (fetch && i + fetchAhead < n) {
                __builtin_prefetch(sample + fetchAhead * layout.sampleStride + line[0]);
                __builtin_prefetch(sample + fetchAhead * layout.sampleStride + line[lines - 1]);
            }
            Lanes* vectors = in + i * BlockVectors;
            for (std::size_t j = 0; j < BlockVectors; ++j) {
                const std::size_t* at = line + j * LanesPerVector;
                vectors[j] = Lanes{static_cast<double>(sample[at[0]]), static_cast<double>(sample[at[1]]),
                                   static_cast<double>(sample[at[2]]), static_cast<double>(sample[at[3]]),
                                   static_cast<double>(sample[at[4]]), static_cast<double>(sample[at[5]]),
                                   static_cast<double>(sample[at[6]]), static_cast<double>(sample[at[7]])};
            }
        }
        filterBlock(c, in, out, n);
        if (fetch) {
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t at = i * layout.sampleStride;
                const Lanes* vectors = out + i * BlockVectors;
                for (std::size_t k = 0; k < lines; ++k) {
                    store(line[k] + at, vectors[k / LanesPerVector][k % LanesPerVector]);
                }
            }
        } else {
            // Along x, line by line: each stores a stretch of its row.
            for (std::size_t k = 0; k < lines; ++k) {
                const Lanes* vectors = out + k / LanesPerVector;
                for (std::size_t i = 0; i < n; ++i) {
                    store(line[k] + i, vectors[i * BlockVectors][k % LanesPerVector]);
                }
            }
        }
        memories.give(std::move(memory));
    });
}

// The magnitude of each pixel in float, as ITK's filter stores it, handed to
// `store`(index, magnitude).
template <typename Store>
void computeGradientMagnitude(const std::uint8_t* in, std::size_t width, std::size_t height, double sigma,
                              GradientMemory& memory, const Store& store)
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
    float* const derived = memory.derived(count);
    float* const squares = memory.squares(count);
    BlockMemories memories;

    // Along x: the derivative along the rows, smoothed along the columns, squared.
    const LineLayout rows = rowsOf(width, height);
    const LineLayout columns = columnsOf(width, height);
    filterLines(derivative, in, rows, memories,
                [&](std::size_t i, double value) { derived[i] = static_cast<float>(value); });
    filterLines(smoothing, derived, columns, memories, [&](std::size_t i, double value) {
        const double smoothed = static_cast<float>(value);
        squares[i] = static_cast<float>(0.0f + smoothed * smoothed);
    });

    // Along y: the derivative along the columns, smoothed along the rows; the squares summed
    // and their root taken.
    filterLines(derivative, in, columns, memories,
                [&](std::size_t i, double value) { derived[i] = static_cast<float>(value); });
    filterLines(smoothing, derived, rows, memories, [&](std::size_t i, double value) {
        const double smoothed = static_cast<float>(value);
        const float sum = static_cast<float>(static_cast<double>(squares[i]) + smoothed * smoothed);
        store(i, static_cast<float>(std::sqrt(static_cast<double>(sum))));
    });
}

} // namespace

GradientMemory::GradientMemory(std::size_t pixels)
{
    reserve(pixels);
}

GradientMemory::~GradientMemory()
{
    release();
}

float* GradientMemory::derived(std::size_t pixels)
{
    reserve(pixels);
    return m_derived;
}

float* GradientMemory::squares(std::size_t pixels)
{
    reserve(pixels);
    return m_squares;
}

void GradientMemory::reserve(std::size_t pixels)
{
    if (pixels <= m_pixels) {
        return;
    }
    release();
    if (pixels > std::numeric_limits<std::size_t>::max() / sizeof(float)) {
        throw std::bad_array_new_length();
    }
    m_derived = static_cast<float*>(LibUtils::allocateLargeBuffer(pixels * sizeof(float)));
    m_squares = static_cast<float*>(LibUtils::allocateLargeBuffer(pixels * sizeof(float)));
    if (!m_derived || !m_squares) {
        release();
        throw std::bad_alloc();
    }
    m_pixels = pixels;
}

void GradientMemory::release() noexcept
{
    LibUtils::releaseLargeBuffer(m_derived, m_pixels * sizeof(float));
    LibUtils::releaseLargeBuffer(m_squares, m_pixels * sizeof(float));
    m_derived = nullptr;
    m_squares = nullptr;
    m_pixels = 0;
}

void gradientMagnitude(const std::uint8_t* in, float* out, std::size_t width, std::size_t height, double sigma)
{
    GradientMemory memory;
    computeGradientMagnitude(in, width, height, sigma, memory,
                             [out](std::size_t i, float magnitude) { out[i] = magnitude; });
}

void gradientMagnitude(const std::uint8_t* in, std::uint8_t* out, std::size_t width, std::size_t height, double sigma,
                       GradientMemory& memory)
{
    computeGradientMagnitude(in, width, height, sigma, memory, [out](std::size_t i, float magnitude) {
        out[i] = cv::saturate_cast<unsigned char>(magnitude);
    });
}

void gradientMagnitude(const std::uint8_t* in, std::uint8_t* out, std::size_t width, std::size_t height, double sigma)
{
    GradientMemory memory;
    gradientMagnitude(in, out, width, height, sigma, memory);
}

} // namespace Vostra::LibOrvid::Analysis::Maxima

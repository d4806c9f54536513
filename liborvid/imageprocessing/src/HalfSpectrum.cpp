#include "HalfSpectrum.h"

#include "imageprocessing/Parallel.h"
#include "libutils/Contract.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstring>

namespace Vostra::LibImageProcessing {

namespace {

// Rows per band of row transforms, and columns per gathered block: sixteen complex values, two
// cache lines of each row per pass down the columns (eight, one line, took more passes and time).
constexpr int kBandRows = 8;
constexpr int kBlockColumns = 16;

std::size_t partsOf(int length, int part)
{
    return static_cast<std::size_t>((length + part - 1) / part);
}

// [begin, end) of part i.
cv::Range partRange(std::size_t i, int part, int length)
{
    const int begin = static_cast<int>(i) * part;
    return {begin, std::min(length, begin + part)};
}

// Runs `work` on the caller with `alongside` (if given) beside it on the pool.
template <class Work> void withAlongside(const std::function<void()>& alongside, Work&& work)
{
    if (!alongside) {
        work();
        return;
    }
    BesideTask beside(alongside);
    work();
    beside.wait();
}

// The real transforms of the rows `rows` of `real` into the same rows of `spectrum`, which may
// hold the same pixels as `real` (then each band of rows is read before it is written). OpenCV
// writes each row packed (the real parts of the constant and of the highest frequency, the
// other columns' real and imaginary parts between them) into `band`; the values go one float
// on into the spectrum's row and get their imaginary parts 0.
void transformRows(const cv::Mat& real, cv::Mat& spectrum, const cv::Range& rows, cv::Mat& band)
{
    const int width = real.cols;
    cv::dft(real.rowRange(rows), band, cv::DFT_ROWS);
    for (int row = rows.start; row < rows.end; ++row) {
        const auto* packed = band.ptr<float>(row - rows.start);
        auto* values = spectrum.ptr<float>(row);
        values[0] = packed[0];
        values[1] = 0.0F;
        std::copy_n(packed + 1, width - 1, values + 2);
        if (width % 2 == 0) {
            values[width + 1] = 0.0F;
        }
    }
}

// The spectrum's columns in the image's own pixels, when no one else holds them (`image` is the
// only reference) and its rows have room for width / 2 + 1 complex values (a DftCanvas); else
// a fresh matrix.
cv::Mat spectrumColumns(const cv::Mat& image)
{
    const int columns = image.cols / 2 + 1;
    cv::Size whole;
    cv::Point offset;
    image.locateROI(whole, offset);
    if (image.u != nullptr && image.u->refcount == 1 && offset.x + 2 * columns <= whole.width) {
        cv::Mat wide = image;
        wide.adjustROI(0, 0, 0, 2 * columns - image.cols);
        return wide.reshape(2);
    }
    return cv::Mat(image.rows, columns, CV_32FC2);
}

// The columns [columns.start, columns.end) of `source` gathered into the rows of `block`, then
// transformed with `flags` (DFT_ROWS and maybe DFT_INVERSE) into `transformed`.
template <class Value>
void transformGathered(const cv::Range& columns, int height, const Value& value, int flags, cv::Mat& block,
                       cv::Mat& transformed)
{
    block.create(columns.size(), height, CV_32FC2);
    for (int row = 0; row < height; ++row) {
        for (int column = columns.start; column < columns.end; ++column) {
            block.at<cv::Vec2f>(column - columns.start, row) = value(row, column);
        }
    }
    cv::dft(block, transformed, flags);
}

void transformColumns(cv::Mat& spectrum, const std::function<void()>& alongside)
{
    const int height = spectrum.rows;
    const int columns = spectrum.cols;
    withAlongside(alongside, [&] {
        parallelFor(partsOf(columns, kBlockColumns), [&](std::size_t i) {
            const cv::Range range = partRange(i, kBlockColumns, columns);
            cv::Mat block;
            cv::Mat transformed;
            transformGathered(
                range, height, [&](int row, int column) { return spectrum.at<cv::Vec2f>(row, column); }, cv::DFT_ROWS,
                block, transformed);
            for (int row = 0; row < height; ++row) {
                auto* values = spectrum.ptr<cv::Vec2f>(row);
                for (int column = range.start; column < range.end; ++column) {
                    values[column] = transformed.at<cv::Vec2f>(column - range.start, row);
                }
            }
        });
    });
}

} // namespace

bool transformsInTwoPasses(const cv::Size& size)
{
    return size.width >= 2 && size.height >= 2;
}

std::vector<HalfSpectrum> halfSpectra(const std::vector<cv::Mat>& images,
                                      const std::function<void(const HalfSpectrum&)>& alongside)
{
    std::vector<HalfSpectrum> spectra;
    if (images.empty()) {
        return spectra;
    }
    const cv::Size size = images.front().size();
    VEXOR_EXPECTS(transformsInTwoPasses(size));
    for (const cv::Mat& image : images) {
        VEXOR_EXPECTS(image.type() == CV_32F && image.size() == size);
        spectra.push_back({spectrumColumns(image), size.width});
    }
    const std::size_t bands = partsOf(size.height, kBandRows);
    parallelFor(bands * images.size(), [&](std::size_t i) {
        cv::Mat band;
        transformRows(images[i / bands], spectra[i / bands].columns, partRange(i % bands, kBandRows, size.height),
                      band);
    });
    for (std::size_t i = 0; i < spectra.size(); ++i) {
        std::function<void()> besides;
        if (i > 0 && alongside) {
            besides = [&alongside, &complete = spectra[i - 1]] { alongside(complete); };
        }
        transformColumns(spectra[i].columns, besides);
    }
    return spectra;
}

cv::Mat fullSpectrum(const HalfSpectrum& spectrum)
{
    const cv::Mat& half = spectrum.columns;
    const int width = spectrum.width;
    const int height = half.rows;
    cv::Mat full(height, width, CV_32FC2);
    parallelForEach(static_cast<std::size_t>(height), kBandRows, [&](std::size_t y) {
        const int row = static_cast<int>(y);
        const auto* mirror = half.ptr<cv::Vec2f>(row == 0 ? 0 : height - row);
        auto* values = full.ptr<cv::Vec2f>(row);
        std::copy_n(half.ptr<cv::Vec2f>(row), half.cols, values);
        for (int column = half.cols; column < width; ++column) {
            values[column] = cv::Vec2f(mirror[width - column][0], -mirror[width - column][1]);
        }
    });
    return full;
}

double squaredMagnitudeSum(const HalfSpectrum& spectrum)
{
    const cv::Mat& half = spectrum.columns;
    const int width = spectrum.width;
    const int height = half.rows;
    double sum = 0.0;
    const auto add = [&sum](const cv::Vec2f& value) {
        const auto re = static_cast<double>(value[0]);
        const auto im = static_cast<double>(value[1]);
        sum += re * re + im * im;
    };
    for (int row = 0; row < height; ++row) {
        const auto* values = half.ptr<cv::Vec2f>(row);
        const auto* mirror = half.ptr<cv::Vec2f>(row == 0 ? 0 : height - row);
        for (int column = 0; column < half.cols; ++column) {
            add(values[column]);
        }
        for (int column = half.cols; column < width; ++column) {
            add(cv::Vec2f(mirror[width - column][0], -mirror[width - column][1]));
        }
    }
    return sum;
}

cv::Mat inverseToReal(const cv::Mat& a, const cv::Mat* b, int width, int rows, const std::function<void()>& alongside)
{
    const int height = a.rows;
    const int columns = width / 2 + 1;
    VEXOR_EXPECTS(transformsInTwoPasses({width, height}));
    VEXOR_EXPECTS(a.type() == CV_32FC2 && a.cols >= columns);
    VEXOR_EXPECTS(b == nullptr || (b->type() == CV_32FC2 && b->rows == height && b->cols >= columns));
    VEXOR_EXPECTS(rows >= 0 && rows <= height);
    // The inverted columns, packed into the rows as the rows' inverse reads them.
    cv::Mat result(rows, width, CV_32F);
    withAlongside(alongside, [&] {
        parallelFor(partsOf(columns, kBlockColumns), [&](std::size_t i) {
            const cv::Range range = partRange(i, kBlockColumns, columns);
            cv::Mat block;
            cv::Mat transformed;
            const auto value = [&](int row, int column) {
                const cv::Vec2f& x = a.at<cv::Vec2f>(row, column);
                return b == nullptr ? x : conjugateProduct(x, b->at<cv::Vec2f>(row, column));
            };
            transformGathered(range, height, value, cv::DFT_ROWS | cv::DFT_INVERSE, block, transformed);
            for (int row = 0; row < rows; ++row) {
                auto* values = result.ptr<float>(row);
                for (int column = range.start; column < range.end; ++column) {
                    const cv::Vec2f& x = transformed.at<cv::Vec2f>(column - range.start, row);
                    if (column == 0) {
                        values[0] = x[0];
                    } else if (2 * column == width) {
                        values[width - 1] = x[0];
                    } else {
                        values[2 * column - 1] = x[0];
                        values[2 * column] = x[1];
                    }
                }
            }
        });
    });
    parallelFor(partsOf(rows, kBandRows), [&](std::size_t i) {
        cv::Mat band = result.rowRange(partRange(i, kBandRows, rows));
        const uchar* const target = band.data;
        cv::dft(band, band, cv::DFT_ROWS | cv::DFT_INVERSE | cv::DFT_REAL_OUTPUT);
        VEXOR_ENSURES(band.data == target);
    });
    return result;
}

} // namespace Vostra::LibImageProcessing

#pragma once
// The 2-D transform of a real image, computed side by side on the worker pool with the values
// of cv::dft bit for bit.
//
// OpenCV transforms a real matrix of at least 2 x 2 in two passes of its 1-D transforms: every
// row (real to complex), then the columns 0 to width / 2 (complex, those of the constant and of
// the highest frequency from their real parts); the columns beyond width / 2 are the conjugates
// of their mirror images. The inverse to a real matrix takes the same columns, inverts them and
// packs them into the rows, then inverts every row. Here the rows go in bands and the columns
// in blocks gathered into rows, each through cv::dft with DFT_ROWS, which runs those same 1-D
// transforms on each row: the same arithmetic on the same values, in any order.
//
// A HalfSpectrum keeps the computed columns only: column x > width / 2 of row y is the conjugate
// of column width - x of row (height - y) % height.

#include <opencv2/core/mat.hpp>

#include <functional>
#include <vector>

namespace Vostra::LibImageProcessing {

struct HalfSpectrum {
    cv::Mat columns; // CV_32FC2, height x (width / 2 + 1)
    int width = 0;
};

// Whether the images of `size` are transformed in two passes (at least 2 x 2 pixels).
bool transformsInTwoPasses(const cv::Size& size);

// The spectra of real CV_32F images of one size (transformsInTwoPasses): the rows of all of
// them side by side, then the columns of one after the other. An image whose pixels no one else
// holds (its entry in `images` is their only reference) and whose rows have room for the
// spectrum, as a DftCanvas's have, becomes its spectrum in place: no fresh memory for it. `alongside(spectrum)`, if given,
// runs on the pool for each spectrum but the last, once it is complete, while the columns of
// the next one are transformed.
std::vector<HalfSpectrum> halfSpectra(const std::vector<cv::Mat>& images,
                                      const std::function<void(const HalfSpectrum&)>& alongside = {});

// The full spectrum, as cv::dft(image, DFT_COMPLEX_OUTPUT) gives it.
cv::Mat fullSpectrum(const HalfSpectrum& spectrum);

// The sum of |X|^2 over the full spectrum, added in its row-major order.
double squaredMagnitudeSum(const HalfSpectrum& spectrum);

// x * conj(y), in single precision.
inline cv::Vec2f conjugateProduct(const cv::Vec2f& x, const cv::Vec2f& y)
{
    const float re = x[0] * y[0] + x[1] * y[1];
    const float im = x[1] * y[0] - x[0] * y[1];
    return {re, im};
}

// The rows [0, rows) of cv::dft(s, DFT_INVERSE | DFT_REAL_OUTPUT) for the spectrum s of
// `width` columns (transformsInTwoPasses) given by its columns 0 to width / 2, the only ones
// read: s = a, or with b, s = conjugateProduct(a, b) pixel by pixel. `alongside`, if given,
// runs on the pool meanwhile.
cv::Mat inverseToReal(const cv::Mat& a, const cv::Mat* b, int width, int rows,
                      const std::function<void()>& alongside = {});

} // namespace Vostra::LibImageProcessing

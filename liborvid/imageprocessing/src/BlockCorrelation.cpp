#include "BlockCorrelation.h"

#include "imageprocessing/Parallel.h"
#include "libutils/Contract.h"

#include <opencv2/core/hal/hal.hpp>

#include <algorithm>

namespace Vostra::LibImageProcessing {

namespace {

// OpenCV's choice of the block: about 4.5 kernels, at least 256 samples of source window a
// side, widened to the window that fills the optimal DFT size.
constexpr double blockScale = 4.5;
constexpr int minimumWindow = 256;
// Below this many taps, filter2D of 16-bit images filters directly.
constexpr int minimumTaps = 50;

struct Layout {
    cv::Size block;     // output samples of a full block
    cv::Size transform; // the DFT size
    cv::Point anchor;   // the kernel's centre
    int columns = 0;    // blocks across
    int rows = 0;       // blocks down
};

int blockSide(int kernelSide, int outputSide)
{
    return std::min(std::max(cvRound(kernelSide * blockScale), minimumWindow - kernelSide + 1), outputSide);
}

Layout layoutFor(cv::Size image, cv::Size kernel)
{
    Layout l;
    l.block = {blockSide(kernel.width, image.width), blockSide(kernel.height, image.height)};
    l.transform = {std::max(cv::getOptimalDFTSize(l.block.width + kernel.width - 1), 2),
                   cv::getOptimalDFTSize(l.block.height + kernel.height - 1)};
    VEXOR_EXPECTS(l.transform.width > 0 && l.transform.height > 0);
    l.block = {std::min(l.transform.width - kernel.width + 1, image.width),
               std::min(l.transform.height - kernel.height + 1, image.height)};
    l.anchor = {kernel.width / 2, kernel.height / 2};
    l.columns = (image.width + l.block.width - 1) / l.block.width;
    l.rows = (image.height + l.block.height - 1) / l.block.height;
    return l;
}

// The kernel's spectrum at the DFT size: the kernel in double in the top left corner,
// transformed with only its own rows taken as non-zero.
cv::Mat kernelSpectrum(const cv::Mat& kernel, const Layout& l)
{
    cv::Mat spectrum = cv::Mat::zeros(l.transform, CV_64F);
    cv::Mat corner = spectrum(cv::Rect(0, 0, kernel.cols, kernel.rows));
    kernel.convertTo(corner, CV_64F);
    cv::hal::DFT2D::create(l.transform.width, l.transform.height, CV_64F, 1, 1, CV_HAL_DFT_IS_INPLACE, kernel.rows)
        ->apply(spectrum.data, spectrum.step, spectrum.data, spectrum.step);
    return spectrum;
}

// One worker's buffer and transforms of full-height blocks.
class BlockWorkspace {
public:
    BlockWorkspace(const Layout& l, cv::Size kernel)
        : m_window(l.transform, CV_64F),
          m_forward(cv::hal::DFT2D::create(l.transform.width, l.transform.height, CV_64F, 1, 1,
                                           CV_HAL_DFT_IS_INPLACE, l.block.height + kernel.height - 1)),
          m_inverse(cv::hal::DFT2D::create(l.transform.width, l.transform.height, CV_64F, 1, 1,
                                           CV_HAL_DFT_IS_INPLACE | CV_HAL_DFT_INVERSE | CV_HAL_DFT_SCALE,
                                           l.block.height))
    {
    }

    // The output block whose top left sample is at `at`.
    void correlate(const cv::Mat& levels, const cv::Mat& spectrum, const Layout& l, cv::Size kernel, cv::Point at,
                   cv::Mat& result)
    {
        const cv::Size out(std::min(l.block.width, levels.cols - at.x), std::min(l.block.height, levels.rows - at.y));
        const cv::Size window(out.width + kernel.width - 1, out.height + kernel.height - 1);
        // The source window, clipped to the image, and where it lies in the transform buffer.
        const cv::Point from = at - l.anchor;
        const int left = std::max(0, from.x);
        const int top = std::max(0, from.y);
        const int right = std::min(levels.cols, from.x + window.width);
        const int bottom = std::min(levels.rows, from.y + window.height);
        cv::Mat whole = m_window(cv::Rect(cv::Point(0, 0), window));
        cv::Mat inside = m_window(cv::Rect(left - from.x, top - from.y, right - left, bottom - top));

        m_window = cv::Scalar::all(0);
        levels(cv::Range(top, bottom), cv::Range(left, right)).convertTo(inside, CV_64F);
        if (inside.cols < window.width || inside.rows < window.height) {
            const int above = top - from.y;
            const int before = left - from.x;
            cv::copyMakeBorder(inside, whole, above, whole.rows - inside.rows - above, before,
                               whole.cols - inside.cols - before, cv::BORDER_REFLECT_101 | cv::BORDER_ISOLATED);
        }
        const bool fullHeight = out.height == l.block.height;
        if (fullHeight) {
            m_forward->apply(m_window.data, m_window.step, m_window.data, m_window.step);
        } else {
            cv::dft(m_window, m_window, 0, window.height);
        }
        cv::mulSpectrums(m_window, spectrum, m_window, 0, true);
        if (fullHeight) {
            m_inverse->apply(m_window.data, m_window.step, m_window.data, m_window.step);
        } else {
            cv::dft(m_window, m_window, cv::DFT_INVERSE + cv::DFT_SCALE, out.height);
        }
        cv::Mat target = result(cv::Rect(at, out));
        m_window(cv::Rect(cv::Point(0, 0), out)).convertTo(target, CV_16U, 1.0, 0.0);
    }

private:
    cv::Mat m_window;
    cv::Ptr<cv::hal::DFT2D> m_forward;
    cv::Ptr<cv::hal::DFT2D> m_inverse;
};

// Blocks are handed to the pool in runs of this many, each run with a workspace of its own.
constexpr int blocksPerRun = 2;

} // namespace

bool correlatesByBlocks(const cv::Mat& levels, const cv::Mat& kernel)
{
    return levels.type() == CV_16UC1 && !levels.empty() && !levels.isSubmatrix() && levels.dims == 2 &&
           kernel.type() == CV_32FC1 && kernel.dims == 2 && kernel.rows * kernel.cols >= minimumTaps;
}

void correlateByBlocks(const cv::Mat& levels, const cv::Mat& kernel, cv::Mat& result)
{
    VEXOR_EXPECTS(correlatesByBlocks(levels, kernel));
    result.create(levels.size(), CV_16UC1);
    VEXOR_EXPECTS(result.data != levels.data);
    const Layout l = layoutFor(levels.size(), kernel.size());
    const cv::Mat spectrum = kernelSpectrum(kernel, l);
    const int blocks = l.columns * l.rows;
    const int runs = (blocks + blocksPerRun - 1) / blocksPerRun;
    parallelFor(static_cast<std::size_t>(runs), [&](std::size_t run) {
        BlockWorkspace workspace(l, kernel.size());
        const int first = static_cast<int>(run) * blocksPerRun;
        for (int b = first; b < std::min(blocks, first + blocksPerRun); ++b) {
            const cv::Point at((b % l.columns) * l.block.width, (b / l.columns) * l.block.height);
            workspace.correlate(levels, spectrum, l, kernel.size(), at, result);
        }
    });
}

} // namespace Vostra::LibImageProcessing

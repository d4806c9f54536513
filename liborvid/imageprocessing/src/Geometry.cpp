#include "imageprocessing/ImageOperations.h"

#include "CvConversions.h"
#include "RowBands.h"
#include "SpareBuffer.h"

#include "imageprocessing/Parallel.h"
#include "libutils/Contract.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace Vostra::LibImageProcessing {

namespace {

// Rows per band of the copies made side by side.
constexpr std::size_t kCopyBandRows = 32;

} // namespace

Image resize(const Image& a, double factor)
{
    return resize(a, factor, Image());
}

Image resize(const Image& a, double factor, Image spare)
{
    // Each product truncated toward zero.
    const auto width = static_cast<int>(static_cast<double>(a.width()) * factor);
    const auto height = static_cast<int>(static_cast<double>(a.height()) * factor);
    cv::Mat result = spare.mat();
    spare = Image();
    keepUnlessShared(result);
    cv::resize(a.mat(), result, cv::Size(width, height), 0.0, 0.0, cv::INTER_LINEAR);
    return Image(result);
}

Image rotate90(const Image& a)
{
    Image result(cv::Mat(toCvInt(a.width()), toCvInt(a.height()), a.mat().type()));
    orientInto(a, true, false, result);
    return result;
}

void orientInto(const Image& a, bool turned, bool mirrored, Image& into)
{
    const cv::Mat& source = a.mat();
    const cv::Mat& target = into.mat();
    VEXOR_EXPECTS(target.size() == (turned ? cv::Size(source.rows, source.cols) : source.size()));
    VEXOR_EXPECTS(target.type() == source.type());
    if (!turned) {
        forEachRowBand(source.rows, kCopyBandRows, [&](const cv::Range& rows) {
            cv::Mat band = target.rowRange(rows);
            const uchar* const pixels = band.data;
            if (mirrored) {
                cv::flip(source.rowRange(rows), band, 1);
            } else {
                source.rowRange(rows).copyTo(band);
            }
            VEXOR_ENSURES(band.data == pixels);
        });
        return;
    }
    // A quarter turn about the centre of an S x S canvas, S the longer side, maps source (x, y)
    // to canvas (y, S - x); the result is the part of the canvas the source lands on. Result row
    // j is source column W - j: row 0 lies beyond the source and is 0, rows 1 to W - 1 are
    // columns W - 1 to 1, which is cv::rotate of the columns 1 to W - 1. (An interpolated warp
    // about that centre gives these pixels too, at many times the cost.) Mirroring reverses
    // each row, so row 0 stays 0.
    const int width = source.cols;
    const int height = source.rows;
    if (width <= 1 || height == 0) {
        into.mat().setTo(cv::Scalar::all(0));
        return;
    }
    into.mat().row(0).setTo(cv::Scalar::all(0));
    // Bands of turned rows side by side: rows [begin, end) of the turn are the columns
    // [W - 1 - end, W - 1 - begin) of the columns 1 to W - 1, turned.
    const cv::Mat columns = source.colRange(1, width);
    const int turnedRows = width - 1;
    parallelForBands(static_cast<std::size_t>(turnedRows), kCopyBandRows, [&](std::size_t first, std::size_t last) {
        const int begin = static_cast<int>(first);
        const int end = static_cast<int>(last);
        cv::Mat band = target.rowRange(1 + begin, 1 + end);
        const uchar* const pixels = band.data;
        const cv::Mat turnedColumns = columns.colRange(turnedRows - end, turnedRows - begin);
        if (mirrored) {
            cv::Mat turnedBand;
            cv::rotate(turnedColumns, turnedBand, cv::ROTATE_90_COUNTERCLOCKWISE);
            cv::flip(turnedBand, band, 1);
        } else {
            cv::rotate(turnedColumns, band, cv::ROTATE_90_COUNTERCLOCKWISE);
        }
        VEXOR_ENSURES(band.data == pixels);
    });
}

Image flipHorizontal(const Image& a)
{
    cv::Mat result;
    cv::flip(a.mat(), result, 1);
    return Image(result);
}

Image transpose(const Image& a)
{
    cv::Mat result;
    cv::transpose(a.mat(), result);
    return Image(result);
}

Image pad(const Image& a, std::size_t top, std::size_t bottom, std::size_t left, std::size_t right, double value)
{
    const int t = toCvInt(top);
    const int b = toCvInt(bottom);
    const int l = toCvInt(left);
    const int r = toCvInt(right);
    toCvInt(top + bottom);
    toCvInt(left + right);
    const cv::Mat& source = a.mat();
    cv::Mat result;
    if (source.empty() || source.isSubmatrix()) {
        // OpenCV borders a submatrix with the pixels around it where it has them.
        cv::copyMakeBorder(source, result, t, b, l, r, cv::BORDER_CONSTANT, cv::Scalar(value));
        return Image(result);
    }
    // Bands of rows side by side, each row as OpenCV's constant border writes it.
    result.create(source.rows + t + b, source.cols + l + r, source.type());
    const cv::Scalar border(value);
    parallelForBands(static_cast<std::size_t>(result.rows), kCopyBandRows, [&](std::size_t begin, std::size_t end) {
        for (int y = static_cast<int>(begin); y < static_cast<int>(end); ++y) {
            cv::Mat row = result.row(y);
            if (y < t || y >= t + source.rows) {
                row.setTo(border);
                continue;
            }
            row.colRange(0, l).setTo(border);
            source.row(y - t).copyTo(row.colRange(l, l + source.cols));
            row.colRange(l + source.cols, result.cols).setTo(border);
        }
    });
    return Image(result);
}

void padToSizeInto(const Image& a, BorderMode mode, Image& into)
{
    VEXOR_EXPECTS(into.width() >= a.width() && into.height() >= a.height() && into.type() == a.type());
    const int bottom = toCvInt(into.height() - a.height());
    const int right = toCvInt(into.width() - a.width());
    const uchar* const pixels = into.mat().data;
    cv::copyMakeBorder(a.mat(), into.mat(), 0, bottom, 0, right, static_cast<int>(mode), cv::Scalar(0));
    VEXOR_ENSURES(into.mat().data == pixels);
}

Image padToSize(const Image& a, const Image& reference, BorderMode mode)
{
    VEXOR_EXPECTS(reference.width() >= a.width() && reference.height() >= a.height());
    Image result(cv::Mat(reference.mat().size(), a.type()));
    padToSizeInto(a, mode, result);
    return result;
}

FramedImage framedImage(const SizePoint& size, const SizePoint& origin, const SizePoint& partSize)
{
    VEXOR_EXPECTS(origin.x() <= size.x() && partSize.x() <= size.x() - origin.x());
    VEXOR_EXPECTS(origin.y() <= size.y() && partSize.y() <= size.y() - origin.y());
    cv::Mat whole(toCvInt(size.y()), toCvInt(size.x()), CV_32F);
    const cv::Rect part(toCvInt(origin.x()), toCvInt(origin.y()), toCvInt(partSize.x()), toCvInt(partSize.y()));
    clearAround(whole, part);
    return {Image(whole), Image(whole(part))};
}

Image crop(const Image& a, const SizePoint& p1, const SizePoint& p2)
{
    VEXOR_EXPECTS(p1.x() <= a.width() && p2.x() <= a.width());
    VEXOR_EXPECTS(p1.y() <= a.height() && p2.y() <= a.height());
    const int left = toCvInt(std::min(p1.x(), p2.x()));
    const int right = toCvInt(std::max(p1.x(), p2.x()));
    const int top = toCvInt(std::min(p1.y(), p2.y()));
    const int bottom = toCvInt(std::max(p1.y(), p2.y()));
    return Image(a.mat()(cv::Rect(left, top, right - left, bottom - top)).clone());
}

} // namespace Vostra::LibImageProcessing

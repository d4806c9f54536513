// The chamber image view on a full-size generated chamber (three channels): a channel
// switch and a contrast step, each with the repaint of the view, and, for comparison, the
// same work done the direct way (per-pixel histogram, three-channel conversions).

#include "benchsupport/PeakMemory.h"
#include "benchsupport/QtBenchmarkMain.h"
#include "chambergen/ChamberGenerator.h"
#include "liborvidgui/imageview/ImageAdjustment.h"
#include "liborvidgui/imageview/ImageLabel.h"

#include <QPixmap>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <map>

using namespace Vostra;
using Vostra::LibOrvidGui::ImageLabel;

namespace {

// The generated chamber's channel pictures as 8-bit grey pixmaps, made once.
const std::map<std::size_t, QPixmap>& chamberPixmaps()
{
    // The lambda runs on the first call only. Benchmarks reach it while setting up their view or
    // image, so generating the chamber stays out of their timed loops.
    static const std::map<std::size_t, QPixmap> pixmaps = [] {
        const ChamberGen::GeneratedChamber chamber = ChamberGen::generateChamber(ChamberGen::fullSizeChamber(3));
        std::map<std::size_t, QPixmap> result;
        for (std::size_t channel = 0; channel < chamber.images.size(); ++channel) {
            cv::Mat grey;
            // Dividing by 256 brings 16-bit levels into the 8-bit range: 25600 becomes 100. The
            // top value 65535 gives 255.996, which rounds to 256 and is saturated to 255.
            chamber.images[channel].convertTo(grey, CV_8U, 1.0 / 256.0);
            // This image only wraps grey's buffer. The row length is passed explicitly because
            // QImage would otherwise assume rows aligned to 4 bytes.
            const QImage image(grey.data, grey.cols, grey.rows, static_cast<int>(grey.step), QImage::Format_Grayscale8);
            // The deep copy cuts the tie to grey, whose buffer is released at the end of this
            // round while the pixmap lives on in the map.
            result.emplace(channel, QPixmap::fromImage(image.copy()));
        }
        return result;
    }();
    return pixmaps;
}

// The picture of channel 0, the lowest key of the ordered map, converted back to an image once and
// shared by the direct benchmarks and the size counter.
const QImage& chamberImage()
{
    static const QImage image = chamberPixmaps().begin()->second.toImage();
    return image;
}

// A shown view holding the chamber, on a screen-sized window.
class ShownView {
public:
    // The first repaint happens here, after the pixmaps are set, so that the work of a first
    // painting is done before a benchmark starts its loop.
    ShownView()
    {
        view.resize(1200, 900);
        view.show();
        view.setChannelPixmaps(chamberPixmaps());
        view.viewport()->repaint();
    }
    void repaint() { view.viewport()->repaint(); }

    ImageLabel view;
};

void addPictureSize(benchmark::State& state)
{
    // One factor is converted to double first, so the product is not computed in int. A picture of
    // 5000 x 4000 pixels is reported as 20.
    state.counters["megapixels"] = chamberImage().width() * static_cast<double>(chamberImage().height()) / 1e6;
    BenchSupport::reportPeakMemory(state);
}

// stateSteps selects what is done to channels 0 and 1 before timing: 0 leaves them as first
// displayed, 1 calls autoAdjust() and 2 calls moreContrast(). Each channel is displayed before its
// adjustment, and both get the same one, so the timed switches go between two channels prepared
// alike.
void BM_ChannelSwitch(benchmark::State& state, int stateSteps)
{
    ShownView shown;
    for (std::size_t channel = 0; channel < 2; ++channel) {
        shown.view.displayChannelPixmap(channel);
        if (stateSteps == 1) {
            shown.view.autoAdjust();
        } else if (stateSteps == 2) {
            shown.view.moreContrast();
        }
    }
    std::size_t channel = 0;
    for (auto _ : state) {
        channel = 1 - channel;
        shown.view.displayChannelPixmap(channel);
        shown.repaint();
    }
    addPictureSize(state);
}
BENCHMARK_CAPTURE(BM_ChannelSwitch, Original, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChannelSwitch, Auto, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChannelSwitch, Custom, 2)->Unit(benchmark::kMillisecond);

// Steps up and down alternate, so the contrast stays near its starting point however many rounds
// the library chooses to run, instead of climbing further with each one.
void BM_ContrastStep(benchmark::State& state)
{
    ShownView shown;
    bool up = true;
    for (auto _ : state) {
        if (up) {
            shown.view.moreContrast();
        } else {
            shown.view.lessContrast();
        }
        up = !up;
        shown.repaint();
    }
    addPictureSize(state);
}
BENCHMARK(BM_ContrastStep)->Unit(benchmark::kMillisecond);

void BM_AutoAdjust(benchmark::State& state)
{
    ShownView shown;
    for (auto _ : state) {
        shown.view.autoAdjust();
        shown.repaint();
    }
    addPictureSize(state);
}
BENCHMARK(BM_AutoAdjust)->Unit(benchmark::kMillisecond);

// The pixmaps are already built, so a round covers handing the map to the view and repainting, not
// generating or converting the pictures.
void BM_NewChamber(benchmark::State& state)
{
    ShownView shown;
    for (auto _ : state) {
        shown.view.setChannelPixmaps(chamberPixmaps());
        shown.repaint();
    }
    addPictureSize(state);
}
BENCHMARK(BM_NewChamber)->Unit(benchmark::kMillisecond);

// The direct way, for comparison: the histogram through QImage::pixel and the contrast
// through a three-channel copy, a colour conversion and a scaled conversion.
void BM_DirectHistogram(benchmark::State& state)
{
    const QImage& image = chamberImage();
    for (auto _ : state) {
        std::vector<float> bins(256, 0.0F);
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                // pixel() returns a 32-bit colour whose lowest byte is blue. In a grey picture
                // that equals the grey level, and the mask keeps the index within the 256 bins.
                bins[image.pixel(x, y) & 0xff] += 1.0F;
            }
        }
        benchmark::DoNotOptimize(bins.data());
    }
    addPictureSize(state);
}
BENCHMARK(BM_DirectHistogram)->Unit(benchmark::kMillisecond);

void BM_DirectContrast(benchmark::State& state)
{
    const QImage& image = chamberImage();
    for (auto _ : state) {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        // The matrix shares rgb's pixels and is only read; the cast is there because cv::Mat takes
        // a non-const pointer. The stride must come from bytesPerLine(), since QImage pads rows to
        // 4 bytes: 1001 pixels take 3003 bytes but occupy 3004.
        const cv::Mat wrapped(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()),
            static_cast<std::size_t>(rgb.bytesPerLine()));
        cv::Mat bgr;
        cv::cvtColor(wrapped, bgr, cv::COLOR_RGB2BGR);
        cv::Mat out;
        // A gain of 1.6 without offset, saturated at the top: 100 becomes 160, and everything from
        // 160 upwards ends at 255.
        bgr.convertTo(out, CV_8UC3, 1.6, 0.0);
        // out holds its channels as BGR while the image reads them as RGB, so the swap restores
        // the order. The QImage does not own out's buffer, so out has to stay alive while it is in
        // use.
        const QImage result = QImage(out.data, out.cols, out.rows, static_cast<int>(out.step), QImage::Format_RGB888)
                                  .rgbSwapped();
        benchmark::DoNotOptimize(QPixmap::fromImage(result).cacheKey());
    }
    addPictureSize(state);
}
BENCHMARK(BM_DirectContrast)->Unit(benchmark::kMillisecond);

void BM_LookupTableContrast(benchmark::State& state)
{
    // The conversion to grey levels is done once outside the loop, so the rounds time only the
    // adjustment, with the same 1.6 and 0.0 as the direct way, and the conversion to a pixmap.
    const QImage image = LibOrvidGui::greyLevels(chamberImage()); // as the view keeps it
    for (auto _ : state) {
        const QImage result = LibOrvidGui::adjustContrastBrightness(image, 1.6, 0.0);
        benchmark::DoNotOptimize(QPixmap::fromImage(result).cacheKey());
    }
    addPictureSize(state);
}
BENCHMARK(BM_LookupTableContrast)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return BenchSupport::runWithApplication(argc, argv);
}

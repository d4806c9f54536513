// Writing a long PDF document: 450 dot-plot pictures (886 x 591 PNG, three a page) and 100
// two-column tables of 80 rows, as a large experiment's report holds them. Time is wall-clock
// time on the calling thread; peak_MiB the process's peak resident memory.
#include "benchsupport/PeakMemory.h"

#include "libpdfgenerator/PdfDocument.h"
#include "libpdfgenerator/PdfTableModels.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using namespace Vostra::LibPdfGenerator;

// A white plot of scattered coloured dots, saved as the plot exporter saves its images.
QString plotPicture(const QTemporaryDir& folder, int index)
{
    QImage picture(886, 591, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QRandomGenerator random(static_cast<quint32>(index + 1));
    const QColor colours[] = {QColor("#1f77b4"), QColor("#ff7f0e"), QColor("#2ca02c"), QColor("#d62728")};
    for (int dot = 0; dot < 20000; ++dot) {
        painter.setPen(colours[dot % 4]);
        painter.drawPoint(60 + random.bounded(800), 20 + random.bounded(520));
    }
    painter.setPen(Qt::black);
    painter.drawRect(60, 20, 800, 520);
    painter.end();
    const QString path = folder.filePath(QString("plot%1.png").arg(index));
    picture.save(path, "PNG");
    return path;
}

PdfTableArrayModel<2> keyValueTable(int table)
{
    const PdfFont key{L"Liberation Sans", 9.0, PdfRgbColor{1.0, 1.0, 1.0}, true, false};
    const PdfFont value{L"Liberation Sans", 9.0, PdfRgbColor{0.07, 0.2, 0.33}, false, false};
    PdfTableArrayModel<2> model{{}, PdfRgbColor{0.22, 0.35, 0.51}, 0.5};
    for (int row = 0; row < 80; ++row) {
        model.rows.push_back({PdfTableCell{L"Criterion " + std::to_wstring(row), PdfAlignment::Left, key,
                                           PdfRgbColor{0.22, 0.35, 0.51}},
                              PdfTableCell{L"Value " + std::to_wstring(table * 80 + row) + L" cp/μL",
                                           PdfAlignment::Left, value, std::nullopt}});
    }
    return model;
}

// Arguments: the number of pictures and of tables; the whole document has 450 and 100.
void BM_LongDocument(benchmark::State& state)
{
    const int pictureCount = static_cast<int>(state.range(0));
    const int tableCount = static_cast<int>(state.range(1));
    QTemporaryDir folder;
    const std::vector<QString> pictures = {plotPicture(folder, 0), plotPicture(folder, 1), plotPicture(folder, 2)};
    const std::wstring path = folder.filePath("report.pdf").toStdWString();
    const double widths[2] = {200.0, 325.0};
    Vostra::BenchSupport::resetPeakResident();
    for (auto _ : state) {
        PdfDocument pdf(path, 40.0, 30.0, 72.0, 72.0, L"bench", L"Long document", 4, 0);
        int tablesDrawn = 0;
        for (int step = 0; step < std::max(pictureCount, tableCount * 9 / 2); ++step) {
            if (step < pictureCount) {
                pdf.addImage(pictures[static_cast<std::size_t>(step % 3)].toStdWString(), std::nullopt, 232.67, true,
                             PdfAlignment::Center);
            }
            // Two tables after every ninth picture, as a sample's results follow its plots.
            for (int table = 0; table < 2 && step % 9 == 8 && tablesDrawn < tableCount; ++table, ++tablesDrawn) {
                PdfTableArrayModelPoDoFoAdapter<2> adapter(
                    keyValueTable(tablesDrawn), [&pdf](const std::optional<PdfFont>& style) { return pdf.getFont(style); });
                pdf.addTable(adapter, 2, 80, widths);
            }
        }
        pdf.close();
    }
    Vostra::BenchSupport::reportPeakMemory(state);
}
BENCHMARK(BM_LongDocument)->Args({450, 100})->Args({450, 0})->Args({0, 100})->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

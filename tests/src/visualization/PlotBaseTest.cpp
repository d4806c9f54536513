#include "visualization/ImageFileNames.h"
#include "visualization/dotplots/QwtDotplot.h"
#include "visualization/dotplots/RedrawBatch.h"

#include "gui/helpers/DialogDirectory.h"
#include "gui/helpers/FileDialogs.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "guitestsupport/ModalWatcher.h"
#include "testsupport/LogCapture.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace Vostra::Gui::Visualization {
namespace {

using Dotplots::QwtDotplot;
using LibOrvid::Index;
using LibOrvidQt::Data::ExperimentDataSet;

// Answers every save dialog with a set text and keeps what the dialog was asked.
class ScriptedDialogs : public FileDialogs
{
public:
    QString answer;
    QString askedPath;
    QString askedFilter;
    int asked = 0;

    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return answer; }
    QString saveFileName(QWidget*, const QString&, const QString& path, const QString& filter) override
    {
        ++asked;
        askedPath = path;
        askedFilter = filter;
        return answer;
    }
};

class TestPlot : public QwtDotplot
{
public:
    using QwtDotplot::QwtDotplot;
    int redraws = 0;
    QString plotKind() const override { return QStringLiteral("2Dplot_Blue_Green"); }
    void redraw() override
    {
        ++redraws;
        clearDirty();
    }
};

class PlotBase : public ::testing::Test
{
protected:
    PlotBase() : dataSet(std::make_unique<ExperimentDataSet>())
    {
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        setFileDialogs(std::move(scripted));
        lastDialogDirectory() = folder.path();
    }
    ~PlotBase() override { setFileDialogs(nullptr); }

    void load(const std::wstring& name, std::size_t chambers)
    {
        auto experiment = TestSupport::ExperimentBuilder().chambers(chambers).dropletsPerChamber(4).channels({0}).build();
        experiment.setName(name);
        LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
        dataSet->setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
    }

    QTemporaryDir folder;
    std::unique_ptr<ExperimentDataSet> dataSet;
    ScriptedDialogs* dialogs = nullptr;
};

TEST_F(PlotBase, DefaultFileNames)
{
    ExperimentDataSet* holder = dataSet.get();
    const QString kind = QStringLiteral("2Dplot_Blue_Green");
    EXPECT_EQ(defaultImageFileName(holder, {Index(0)}, kind, ".png"), QString()) << "empty pipeline";

    load(L"Run 12*", 3);
    const struct {
        std::vector<Index> selection;
        QString kind;
        QString expected;
    } cases[] = {
        {{Index(0)}, kind, "Run 12_C1-A1_S1_2Dplot_Blue_Green.png"},
        {{Index(0), Index(2)}, kind, "Run 12_selection_2Dplot_Blue_Green.png"},
        {{}, kind, "Run 12_2Dplot_Blue_Green.png"},
        {{Index(0)}, QString(181, 'k'), "Run 12_" + QString(181, 'k') + ".png"}, // 201 with the chamber
        {{Index(0)}, QString(180, 'k'), "Run 12_C1-A1_S1_" + QString(180, 'k') + ".png"}, // exactly 200
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(defaultImageFileName(holder, entry.selection, entry.kind, ".png"), entry.expected);
    }

    load(L"a/b\\c\td", 1);
    EXPECT_EQ(defaultImageFileName(holder, {Index(0)}, kind, ".svg"), "a_b_c_d_C1-A1_S1_2Dplot_Blue_Green.svg");
}

TEST_F(PlotBase, TypedNamesCarryTheSuffixOnce)
{
    EXPECT_EQ(withImageSuffix("x", ".png"), "x.png");
    EXPECT_EQ(withImageSuffix("x.png", ".png"), "x.png");
    EXPECT_EQ(withImageSuffix("x.PNG", ".png"), "x.PNG.png");
    EXPECT_EQ(withImageSuffix("x", ".svg"), "x.svg");
}

TEST_F(PlotBase, SaveAsksTheDialogAndWritesThePng)
{
    load(L"Run 12*", 2);
    TestPlot plot(dataSet.get(), false, nullptr);
    plot.resize(300, 200);
    plot.onChamberSelectionChanged({Index(0)});

    dialogs->answer = QString();
    plot.saveAsImage();
    EXPECT_EQ(dialogs->askedPath, folder.path() + "/Run 12_C1-A1_S1_2Dplot_Blue_Green.png");
    EXPECT_EQ(dialogs->askedFilter, "*.png");

    dialogs->answer = folder.filePath("x");
    plot.saveAsImage();
    EXPECT_TRUE(QFileInfo(folder.filePath("x.png")).size() > 0);
    dialogs->answer = folder.filePath("v");
    plot.saveAsVectorImage();
    EXPECT_TRUE(QFileInfo(folder.filePath("v.svg")).size() > 0);
}

TEST_F(PlotBase, EmptyPipelineOpensTheDialogOnTheDefaultDirectory)
{
    TestPlot plot(dataSet.get(), false, nullptr);
    plot.saveAsImage();
    EXPECT_EQ(dialogs->askedPath, folder.path() + "/");
}

TEST_F(PlotBase, UnwritableFolderIsLoggedAndShownForBothFormats)
{
    load(L"Run 12", 1);
    TestPlot plot(dataSet.get(), false, nullptr);
    plot.resize(300, 200);
    for (const QString& suffix : {QStringLiteral(".png"), QStringLiteral(".svg")}) {
        const QString path = folder.filePath("missing/plot") + suffix;
        dialogs->answer = path;
        LogCapture log;
        bool shown = false;
        TestSupport::whenModalOpens(
            [&](QWidget* modal) {
                shown = true;
                modal->close();
            },
            3000, [] {});
        suffix == ".png" ? plot.saveAsImage() : plot.saveAsVectorImage();
        EXPECT_EQ(log.count(L"[4] Unable to write into " + path.toStdWString()), 1u) << suffix.toStdString();
        EXPECT_TRUE(shown) << suffix.toStdString();
        EXPECT_FALSE(QFile::exists(path));
    }
}

// Draws a red square in its top left corner and nothing else.
class CornerWidget : public QWidget, public OrvidGui::Vexor::Visualization::WidgetImageRenderer<CornerWidget>
{
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(0, 0, 10, 10, Qt::red); }
};

TEST_F(PlotBase, RenderedImageIsTransparentWhereNothingIsDrawn)
{
    CornerWidget widget;
    widget.resize(40, 30);
    const QImage image = widget.renderAsImage();
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(image.size(), QSize(40, 30));
    EXPECT_EQ(image.pixel(5, 5), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(image.pixel(30, 20)), 0);
}

TEST_F(PlotBase, ClipboardTakesTheImageOfTheWidgetsSize)
{
    TestPlot plot(dataSet.get(), false, nullptr);
    plot.resize(240, 160);
    plot.copyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(240, 160));
}

TEST_F(PlotBase, HiddenPlotRedrawsOnceWhenShown)
{
    load(L"Run 12", 2);
    TestPlot plot(dataSet.get(), false, nullptr);
    plot.onChamberSelectionChanged({Index(0), Index(1)});
    EXPECT_EQ(plot.redraws, 0);
    EXPECT_TRUE(plot.isDirty());
    EXPECT_EQ(plot.property("currentSelectionSize").toInt(), 2);
    int chamber = -1;
    QMetaObject::invokeMethod(&plot, "index", Q_RETURN_ARG(int, chamber), Q_ARG(int, 1));
    EXPECT_EQ(chamber, 1);
    plot.show();
    plot.requestRedraw();
    EXPECT_EQ(plot.redraws, 1);
    EXPECT_FALSE(plot.isDirty());
}

// A batch holds the redraws of the visible plots asked in it, then gives each plot one turn of
// the event loop, once however often it was asked; a plot hidden or destroyed meanwhile waits
// for its show or leaves the queue.
TEST_F(PlotBase, ARedrawBatchRedrawsItsVisiblePlotsOnePerTurn)
{
    load(L"Run 12", 2);
    TestPlot first(dataSet.get(), false, nullptr);
    TestPlot second(dataSet.get(), false, nullptr);
    TestPlot hiddenSince(dataSet.get(), false, nullptr);
    auto gone = std::make_unique<TestPlot>(dataSet.get(), false, nullptr);
    for (TestPlot* plot : {&first, &second, &hiddenSince, gone.get()}) {
        plot->show();
    }
    {
        const Dotplots::RedrawBatch batch;
        {
            const Dotplots::RedrawBatch inner;
            first.onChamberSelectionChanged({Index(0), Index(1)});
            second.requestRedraw();
        }
        first.requestRedraw();
        hiddenSince.requestRedraw();
        gone->requestRedraw();
        QApplication::processEvents();
        EXPECT_EQ(first.redraws + second.redraws + hiddenSince.redraws + gone->redraws, 0) << "not while a batch is open";
        EXPECT_TRUE(first.isDirty());
        EXPECT_TRUE(Dotplots::RedrawBatch::isQueued(gone.get()));
    }
    hiddenSince.hide();
    const TestPlot* goneAddress = gone.get();
    gone.reset();
    EXPECT_FALSE(Dotplots::RedrawBatch::isQueued(goneAddress));
    EXPECT_EQ(first.redraws, 0) << "the batch's end leaves the redraws to the event loop";

    QApplication::processEvents();
    EXPECT_EQ(first.redraws + second.redraws, 1) << "one plot per turn";
    EXPECT_TRUE(TestSupport::waitUntil([&] { return second.redraws == 1; }, 2000));
    QApplication::processEvents();
    EXPECT_EQ(first.redraws, 1);
    EXPECT_EQ(first.currentSelectionSize(), 2);
    EXPECT_FALSE(first.isDirty());
    EXPECT_EQ(hiddenSince.redraws, 0);
    EXPECT_TRUE(hiddenSince.isDirty()) << "it redraws when shown";
    EXPECT_FALSE(Dotplots::RedrawBatch::isQueued(&hiddenSince));

    first.requestRedraw();
    EXPECT_EQ(first.redraws, 2) << "without a batch a visible plot redraws at once";
}

TEST_F(PlotBase, ClampToAxis)
{
    TestPlot plot(dataSet.get(), false, nullptr);
    plot.setAxisScale(QwtPlot::xBottom, 10, 20);
    plot.updateAxes();
    EXPECT_EQ(plot.clampToAxis(25, QwtPlot::xBottom), 20);
    EXPECT_EQ(plot.clampToAxis(5, QwtPlot::xBottom), 10);
    EXPECT_EQ(plot.clampToAxis(12.5, QwtPlot::xBottom), 12.5);
}

} // namespace
} // namespace Vostra::Gui::Visualization

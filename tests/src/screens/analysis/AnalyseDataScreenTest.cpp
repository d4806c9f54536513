// The analysis screen: its five tabs, the selection from the chamber list through the data set
// to every page, forwarding by slot name, the plot sets each page gets and the permission.

#include "screens/analysis/AnalyseDataPlotsWidget.h"
#include "screens/analysis/AnalyseDataWidget.h"
#include "screens/dotplots/Dotplot1dWidget.h"
#include "screens/dotplots/Dotplot2dWidget.h"
#include "screens/dotplots/Dotplot3dWidget.h"
#include "screens/dotplots/HistogramPlotsWidget.h"
#include "screens/plotexport/PlotExporter.h"
#include "screens/populations/PopulationEditor.h"
#include "screens/zoning/ZoningWidget.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/ServiceSession.h"
#include "gui/style/ApplicationFont.h"
#include "gui/widgets/LeftMenu.h"
#include "liborvidgui/data/DataSetAccess.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/experimentmvc/ChamberNameFilterModel.h"
#include "liborvidqt/zoning/Zoning.h"
#include "testsupport/LogCapture.h"

#include <qwt_plot.h>
#include <qwt_scale_div.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace Vostra::Gui {
namespace {

using LibOrvidQt::AxisParameter;
using LibOrvidQt::Data::ExperimentDataSet;
using LibOrvidQt::ExperimentMvc::SortedIndex;

// A page with the three forwarded slots; it notes, at each call, what it got and the data
// set's selection at that moment.
class RecordingPage : public QWidget {
    Q_OBJECT

public:
    explicit RecordingPage(const ExperimentDataSet& dataSet) : m_data_set(dataSet) {}

    QList<LibOrvid::Index> chambers;
    QList<SortedIndex> dataSetSelectionWhenCalled;
    QList<AxisParameter> axes;
    QList<AxisParameter> channels;
    int selectionCalls = 0;

public slots:
    void onChamberSelectionChanged(QList<LibOrvid::Index> indexes)
    {
        ++selectionCalls;
        chambers = indexes;
        dataSetSelectionWhenCalled = m_data_set.currentSelection();
    }
    void updateAxis(QList<LibOrvidQt::AxisParameter> parameters) { axes = parameters; }
    void processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters) { channels = parameters; }

private:
    const ExperimentDataSet& m_data_set;
};

class AnalyseDataScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto experiment = TestSupport::ExperimentBuilder().channels({0, 2, 4}).chambers(4).dropletsPerChamber(50).build();
        LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
        dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
        screen = std::make_unique<AnalyseDataWidget>(&dataSet, &exporter);
        plots = screen->plotsWidget();
    }

    QStringList tabTitles() const
    {
        QStringList titles;
        for (int tab = 0; tab < plots->tabBar()->count(); ++tab) {
            titles << plots->tabBar()->tabText(tab);
        }
        return titles;
    }

    RecordingPage* addRecordingPage()
    {
        auto* page = new RecordingPage(dataSet);
        plots->addTab(QStringLiteral("Recorder"), page);
        return page;
    }

    ExperimentDataSet dataSet;
    PlotExporter exporter{&dataSet};
    std::unique_ptr<AnalyseDataWidget> screen;
    AnalyseDataPlotsWidget* plots = nullptr;
};

TEST_F(AnalyseDataScreenTest, FiveTabsInOrderWithTheOneDimensionalPlotsCurrent)
{
    EXPECT_EQ(screen->objectName(), "AnalyseDataWidget");
    EXPECT_EQ(plots->objectName(), "AnalyseDataPlotsWidget");
    EXPECT_EQ(tabTitles(), QStringList({"Histogram", "1D dot plot", "2D dot plot", "3D dot plot", "Population Editor"}));
    EXPECT_EQ(plots->currentWidget(), plots->pages().at(1));
    EXPECT_EQ(plots->pages().at(0), plots->histogramPage());
    EXPECT_EQ(plots->pages().at(3)->objectName(), "Dotplot3dWidget");
    EXPECT_EQ(plots->pages().at(4), plots->populationEditor());
    EXPECT_EQ(plots->pages().at(1), plots->dotplot1dPage());
    EXPECT_EQ(plots->pages().at(2), plots->dotplot2dPage());

    // The 1-D and 2-D pages' long work reaches the screen's signals.
    QSignalSpy started(screen.get(), &AnalyseDataWidget::heavyProcessingStarted);
    QSignalSpy finished(screen.get(), &AnalyseDataWidget::heavyProcessingFinished);
    emit plots->dotplot1dPage()->heavyProcessingStarted();
    emit plots->dotplot2dPage()->heavyProcessingStarted();
    emit plots->dotplot2dPage()->heavyProcessingFinished();
    EXPECT_EQ(started.count(), 2);
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(AnalyseDataScreenTest, ShowEachPlotTabMakesEveryTabCurrentInTurnAndEndsOnThePopulationEditor)
{
    std::vector<std::size_t> shown;
    QObject::connect(plots, &TabWidget::currentIndexChanged, [&](std::size_t index) { shown.push_back(index); });
    plots->setCurrentIndex(4);
    shown.clear();
    screen->showEachPlotTab();
    EXPECT_EQ(shown, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(plots->currentWidget(), plots->populationEditor());
}

TEST_F(AnalyseDataScreenTest, TheListsSelectionReachesTheDataSetFirstAndThePagesGetItsChambers)
{
    dataSet.createPooling({LibOrvid::Index(1), LibOrvid::Index(3)});
    auto* page = addRecordingPage();
    // The pooled chambers share one row of the list.
    const int rows = dataSet.chamberNameFilterModel()->rowCount();
    ASSERT_EQ(rows, 3);
    int pooledRow = -1;
    int plainRow = -1;
    for (int row = 0; row < rows; ++row) {
        (dataSet.chambersOf({SortedIndex(row)}).size() == 2 ? pooledRow : plainRow) = row;
    }
    ASSERT_GE(pooledRow, 0);
    screen->leftMenu()->setChamberSelection({SortedIndex(plainRow), SortedIndex(pooledRow)});
    EXPECT_EQ(page->selectionCalls, 1);
    EXPECT_EQ(page->dataSetSelectionWhenCalled, dataSet.currentSelection());
    ASSERT_EQ(dataSet.currentSelection().size(), 2);
    // The pooled row stands for all its chambers: the pages get chamber indexes, not rows.
    const auto expected = dataSet.selectedChambers();
    EXPECT_EQ(page->chambers, QList<LibOrvid::Index>(expected.begin(), expected.end()));
    EXPECT_EQ(page->chambers.size(), 3);
    EXPECT_TRUE(page->chambers.contains(LibOrvid::Index(1)) && page->chambers.contains(LibOrvid::Index(3)));
    const auto histogram = plots->histogramPage()->plot({0U, 0U})->selection();
    EXPECT_EQ(QList<LibOrvid::Index>(histogram.begin(), histogram.end()), page->chambers);
    EXPECT_EQ(plots->populationEditor()->chamberSelection(), page->chambers);
    const auto shown = plots->dotplot1dPage()->plot({0U, 0U})->selection();
    EXPECT_EQ(QList<LibOrvid::Index>(shown.begin(), shown.end()), page->chambers);

    // A selection handed to the screen by the shell shows in the list and reaches the pages once.
    screen->setChamberSelection({SortedIndex(plainRow)});
    EXPECT_EQ(page->selectionCalls, 2);
    EXPECT_EQ(page->chambers.size(), 1);
    EXPECT_EQ(dataSet.currentSelection(), QList<SortedIndex>{SortedIndex(plainRow)});
}

TEST_F(AnalyseDataScreenTest, AxesAndChannelsReachEveryPageWithTheSlotAndAPageWithoutItIsSkipped)
{
    auto* page = addRecordingPage();
    auto* silent = new QWidget;
    plots->addTab(QStringLiteral("Silent"), silent);
    const auto axes = LibOrvidQt::Data::axisParametersOf(&dataSet);
    LogCapture log;
    screen->onAxisUpdated(axes);
    screen->processNewChannelConfiguration(axes.mid(0, 2));
    EXPECT_EQ(page->axes, axes);
    EXPECT_EQ(page->channels, axes.mid(0, 2));
    // The histograms take the data set's channels in turn, scaled by the parameters given.
    const auto* histogram = plots->histogramPage()->plot({0U, 1U});
    EXPECT_EQ(histogram->yChannel(), axes[1].channel_id);
    EXPECT_EQ(histogram->axisScaleDiv(QwtPlot::yLeft).upperBound(), static_cast<double>(axes[1].maximum));
    EXPECT_EQ(plots->populationEditor()->channelConfiguration(), axes.mid(0, 2));
    EXPECT_EQ(log.count(L"[4]"), 0u);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(AnalyseDataScreenTest, EachPageGetsOnlyItsOwnPlotSets)
{
    const auto defaults = LibOrvidQt::Data::makeDefaultPlotSets({0, 2, 4});
    std::vector<LibOrvidQt::Data::HistogramPage> histograms(2, defaults.histogramSets().front());
    histograms[1].begin()->second.y_channel = 4;
    screen->loadNewPlotSets(
        LibOrvidQt::Data::PlotSets(histograms, defaults.dotplot1DSets(), defaults.dotplot2DSets()));
    ASSERT_EQ(plots->histogramPage()->pages().size(), 2u);
    EXPECT_EQ(plots->histogramPage()->pages()[1].begin()->second.y_channel, 4u);
    ASSERT_EQ(plots->dotplot1dPage()->pages().size(), 1u);
    for (const auto& [cell, entry] : plots->dotplot1dPage()->pages()[0]) {
        EXPECT_EQ(entry.y_channel, defaults.dotplot1DSets()[0].at(cell).y_channel);
    }
    ASSERT_EQ(plots->dotplot2dPage()->pages().size(), 1u);
    for (const auto& [cell, entry] : plots->dotplot2dPage()->pages()[0]) {
        EXPECT_EQ(entry.x_channel, defaults.dotplot2DSets()[0].at(cell).x_channel);
        EXPECT_EQ(entry.y_channel, defaults.dotplot2DSets()[0].at(cell).y_channel);
    }
}

TEST_F(AnalyseDataScreenTest, WithoutTheAnalysePermissionZoningAndPopulationEditingAreDisabled)
{
    const auto strategyEnabled = [](QWidget* page) {
        auto* zoning = page->findChild<ZoningWidget*>();
        return zoning->findChild<QComboBox*>(QStringLiteral("zoningwidget_zoning_cb"))->isEnabled();
    };
    auto session = TestSupport::ServiceSession::regulated();
    session.loginWithoutPermissions(L"reader");
    auto experiment = TestSupport::ExperimentBuilder().channels({0, 2, 4}).chambers(2).dropletsPerChamber(50).build();
    LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
    dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
    ASSERT_FALSE(dataSet.experiment().hasPermission(LibElectronicRecords::Permission::AnalyseExperiment));
    screen->checkPermissions();
    EXPECT_FALSE(strategyEnabled(plots->histogramPage()));
    EXPECT_FALSE(strategyEnabled(plots->dotplot1dPage()));
    EXPECT_FALSE(strategyEnabled(plots->dotplot2dPage()));
    EXPECT_FALSE(plots->populationEditor()->isEditionEnabled());
    // The plots still show.
    EXPECT_FALSE(plots->dotplot1dPage()->plot({0U, 0U})->isHidden());

    session.loginWithAllPermissions(L"admin");
    screen->checkPermissions();
    EXPECT_TRUE(strategyEnabled(plots->histogramPage()));
    EXPECT_TRUE(strategyEnabled(plots->dotplot1dPage()));
    EXPECT_TRUE(strategyEnabled(plots->dotplot2dPage()));
    EXPECT_TRUE(plots->populationEditor()->isEditionEnabled());
}

// After an open the host grants edition to every zoning panel: Apply and Cancel stay greyed until
// something is pending, and a user without the right never sees them on.
TEST_F(AnalyseDataScreenTest, TheZoningPanelsOfferApplyAndCancelOnlyWithSomethingPending)
{
    auto session = TestSupport::ServiceSession::regulated();
    session.loginWithAllPermissions(L"admin");
    auto experiment = TestSupport::ExperimentBuilder().channels({0, 2, 4}).chambers(2).dropletsPerChamber(50).build();
    LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
    dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
    screen->checkPermissions();
    const std::vector<QWidget*> pages{plots->histogramPage(), plots->dotplot1dPage(), plots->dotplot2dPage()};
    // Apply and Cancel of both panels of every page that are enabled.
    const auto offered = [&pages] {
        int count = 0;
        for (auto* page : pages) {
            for (auto* button : page->findChild<ZoningWidget*>()->findChildren<QPushButton*>()) {
                const bool pending = button->text() == QStringLiteral("Apply") || button->text() == QStringLiteral("Cancel");
                count += pending && button->isEnabled() ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_EQ(offered(), 0);

    auto* field = pages.front()->findChild<ZoningWidget*>()->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("1234"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(offered(), 12) << "Apply and Cancel of both panels on all three pages";

    for (auto* button : pages.back()->findChild<ZoningWidget*>()->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Cancel") && button->isVisibleTo(pages.back())) {
            button->click();
            break;
        }
    }
    EXPECT_EQ(offered(), 0);

    session.loginWithoutPermissions(L"reader");
    screen->checkPermissions();
    LibOrvidQt::Zoning::applyThresholdChange(dataSet.experiment().temporaryZoning(),
                                             LibOrvidQt::ThresholdChange(0, LibOrvid::Index(0), 4321));
    EXPECT_EQ(offered(), 0);
}

// The 3-D page makes its scene window when first shown; until then it keeps the channels a new
// configuration gives, which fewer than three channels fill in turn.
// The separate runs of ink along a direction: projected on `horizontal` columns (or rows) of the
// band, runs of inked lines apart by at least `gap` blank ones.
int inkRuns(const QImage& image, const QRect& band, bool horizontal, int gap)
{
    const QRgb background = image.pixel(band.topLeft());
    const int length = horizontal ? band.width() : band.height();
    int runs = 0;
    int blank = gap;
    for (int along = 0; along < length; ++along) {
        bool inked = false;
        const int across = horizontal ? band.height() : band.width();
        for (int i = 0; i < across && !inked; ++i) {
            const QPoint at = horizontal ? QPoint(band.left() + along, band.top() + i)
                                         : QPoint(band.left() + i, band.top() + along);
            inked = std::abs(qGray(image.pixel(at)) - qGray(background)) > 100;
        }
        if (inked) {
            if (blank >= gap) {
                ++runs;
            }
            blank = 0;
        } else {
            ++blank;
        }
    }
    return runs;
}

// Each tick label of the axis stands apart in the axis's picture: as many runs of ink along the
// axis as labels in its scale, none run into its neighbour.
::testing::AssertionResult labelsStandApart(QwtPlot& plot, int axis)
{
    QwtScaleWidget* widget = plot.axisWidget(axis);
    const QImage picture = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QwtScaleDraw* draw = widget->scaleDraw();
    const QwtInterval range = plot.axisScaleDiv(axis).interval();
    QRect band;
    int labels = 0;
    for (const double tick : plot.axisScaleDiv(axis).ticks(QwtScaleDiv::MajorTick)) {
        if (!range.contains(tick) || draw->label(tick).isEmpty()) {
            continue;
        }
        ++labels;
        band |= draw->boundingLabelRect(widget->font(), tick);
    }
    band = band.intersected(picture.rect());
    if (labels == 0 || band.isEmpty()) {
        return ::testing::AssertionFailure() << "no labels on [" << range.minValue() << ", " << range.maxValue()
                                             << "], " << plot.axisScaleDiv(axis).ticks(QwtScaleDiv::MajorTick).size()
                                             << " major ticks, " << plot.metaObject()->className();
    }
    const bool horizontal = axis == QwtPlot::xBottom || axis == QwtPlot::xTop;
    const int runs = inkRuns(picture, band, horizontal, horizontal ? 4 : 2);
    if (runs != labels) {
        return ::testing::AssertionFailure() << runs << " separate labels drawn of " << labels;
    }
    return ::testing::AssertionSuccess();
}

// The screen as the main window shows it: in the font the application gives every widget, and
// laid out at the size the window leaves it, which may be less than its pages ask for.
class AnalyseDataScreenInTheWindow : public AnalyseDataScreenTest {
protected:
    void SetUp() override
    {
        m_font = QApplication::font();
        installApplicationFont();
        AnalyseDataScreenTest::SetUp();
        screen->setParent(&m_window);
    }
    void TearDown() override
    {
        screen.reset();
        QApplication::setFont(m_font);
    }

    // The screen's size in a window of 1920 x 1080 or 1366 x 768 pixels, below the main
    // window's title and stage bars.
    static QSize screenSizeIn(const QSize& window) { return window - QSize(0, 80); }

    void showAt(const QSize& size)
    {
        m_window.resize(size);
        screen->setGeometry(QRect(QPoint(0, 0), size));
        m_window.show();
        QApplication::processEvents();
    }

private:
    QFont m_font;
    QWidget m_window;
};

// The histogram, 1-D and 2-D pages as the window gives them at 1920 x 1080 and at 1366 x 768: no
// two tick labels of a plot's axis meet in its picture. The histograms' axes scale themselves to
// the bars, as after a new selection.
TEST_F(AnalyseDataScreenInTheWindow,
       TheTickLabelsOfTheHistogramsAndTheOneAndTwoDimensionalPlotsStandApartAtBothResolutions)
{
    // As the central screen sets up a loaded experiment's pages, with axes as wide as a
    // chamber's full 16-bit range, whose labels are the widest.
    auto axes = LibOrvidQt::Data::axisParametersOf(&dataSet);
    for (auto& axis : axes) {
        axis.minimum = 0;
        axis.maximum = 70000;
    }
    screen->processNewChannelConfiguration(axes);
    screen->onAxisUpdated(axes);
    screen->onChamberSelectionChanged({SortedIndex(0), SortedIndex(1), SortedIndex(2), SortedIndex(3)});
    for (const QSize window : {QSize(1920, 1080), QSize(1366, 768)}) {
        const QSize size = screenSizeIn(window);
        showAt(size);
        for (QWidget* page : {static_cast<QWidget*>(plots->histogramPage()), static_cast<QWidget*>(plots->dotplot1dPage()),
                              static_cast<QWidget*>(plots->dotplot2dPage())}) {
            plots->setCurrentIndex(static_cast<std::size_t>(plots->pages().indexOf(page)));
            QApplication::processEvents();
            int checked = 0;
            for (auto* plot : page->findChildren<QwtPlot*>()) {
                if (!plot->isVisible()) {
                    continue;
                }
                ++checked;
                SCOPED_TRACE(std::to_string(size.width()) + " window, a plot of " + std::to_string(plot->width()) +
                             " x " + std::to_string(plot->height()));
                EXPECT_TRUE(labelsStandApart(*plot, QwtPlot::xBottom));
                EXPECT_TRUE(labelsStandApart(*plot, QwtPlot::yLeft));
            }
            EXPECT_EQ(checked, 3) << size.width();
            if (page == plots->histogramPage()) {
                EXPECT_TRUE(plots->histogramPage()->plot({0U, 0U})->axisAutoScale(QwtPlot::xBottom));
            }
        }
    }
}

// The zoning panel of the histogram, 1-D and 2-D pages in windows of 1920 x 1080 and 1366 x
// 768: each of its buttons (Auto, Apply, Cancel, the colour modes, the page navigation) as wide
// as its text and icon need, or as its fixed width, and wholly on the page.
TEST_F(AnalyseDataScreenInTheWindow, TheZoningPanelsButtonsAreWholeAtBothResolutions)
{
    screen->processNewChannelConfiguration(LibOrvidQt::Data::axisParametersOf(&dataSet));
    screen->onChamberSelectionChanged({SortedIndex(0), SortedIndex(1)});
    for (const QSize window : {QSize(1920, 1080), QSize(1366, 768)}) {
        showAt(screenSizeIn(window));
        for (QWidget* page : {static_cast<QWidget*>(plots->histogramPage()), static_cast<QWidget*>(plots->dotplot1dPage()),
                              static_cast<QWidget*>(plots->dotplot2dPage())}) {
            plots->setCurrentIndex(static_cast<std::size_t>(plots->pages().indexOf(page)));
            QApplication::processEvents();
            SCOPED_TRACE(std::to_string(window.width()) + " window, " + page->objectName().toStdString());
            const auto* zoning = page->findChild<ZoningWidget*>();
            ASSERT_NE(zoning, nullptr);
            int checked = 0;
            for (const auto* button : zoning->findChildren<QPushButton*>()) {
                if (!button->isVisibleTo(page)) {
                    continue;
                }
                ++checked;
                const QRect onPage(button->mapTo(page, QPoint(0, 0)), button->size());
                // A button of fixed width (the round page arrows) is whole at that width.
                const bool fixed = button->minimumWidth() == button->maximumWidth();
                const int needed = fixed ? button->minimumWidth() : button->minimumSizeHint().width();
                EXPECT_GE(button->width(), needed) << button->objectName().toStdString()
                                                                               << " \"" << button->text().toStdString() << "\"";
                EXPECT_TRUE(page->rect().contains(onPage)) << button->objectName().toStdString();
            }
            EXPECT_GE(checked, 3);
        }
    }
}

TEST(Dotplot3dPageChannels, FewerThanThreeChannelsFillTheAxesInTurn)
{
    const struct {
        std::vector<std::size_t> channels;
        std::size_t x, y, z;
    } cases[] = {{{0, 1, 2, 3, 4, 5}, 0, 1, 2}, {{1, 2, 3, 4, 5}, 1, 2, 3}, {{0, 4}, 0, 4, 0}, {{3}, 3, 3, 3}};
    for (const auto& c : cases) {
        ExperimentDataSet dataSet;
        auto experiment = TestSupport::ExperimentBuilder().channels(c.channels).chambers(1).dropletsPerChamber(10).build();
        LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
        dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
        QWidget host;
        Dotplot3dWidget page(&dataSet, &host);
        page.processNewChannelConfiguration(LibOrvidQt::Data::axisParametersOf(&dataSet));
        EXPECT_FALSE(page.hasPlot());
        EXPECT_EQ(page.xChannel(), c.x) << c.channels.size();
        EXPECT_EQ(page.yChannel(), c.y) << c.channels.size();
        EXPECT_EQ(page.zChannel(), c.z) << c.channels.size();
    }
}

} // namespace
} // namespace Vostra::Gui

#include "AnalyseDataScreenTest.moc"

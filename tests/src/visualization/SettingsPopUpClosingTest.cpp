#include "visualization/dotplots/Dotplot1d.h"
#include "visualization/dotplots/Dotplot2d.h"
#include "visualization/dotplots/HistogramPlot.h"
#include "visualization/resultplots/ConcentrationPlotBar.h"

#include "datamodelsupport/DataSets.h"
#include "datamodelsupport/ServiceSession.h"
#include "guitestsupport/ModalWatcher.h"
#include "gui/resources/ResourcePaths.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "visualization/dotplots/PlotSettingsWidget.h"

#include <qwt_plot.h>
#include <qwt_scale_widget.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QTranslator>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace Vostra::Gui::Visualization::Dotplots {
namespace {

// A window as the user sees it: the plot, and a button beside it that shows whether the
// window takes clicks.
struct PlotWindow {
    QWidget window;
    QPushButton* probe = nullptr;

    explicit PlotWindow(const std::function<QWidget*(QWidget*)>& makePlot)
    {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(makePlot(&window));
        probe = new QPushButton(QStringLiteral("probe"), &window);
        layout->addWidget(probe);
        window.resize(900, 500);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // A press and release on the probe through the window system's path, as a user's click.
    void clickProbe()
    {
        const QPoint at = probe->mapTo(&window, probe->rect().center());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
    }
};

struct PlotKind {
    const char* name;
    std::function<QWidget*(LibOrvidQt::Data::ExperimentDataSet*, QWidget*)> make;
    std::function<QPushButton*(QWidget*)> settingsButton;
};

// The four kinds of plot with a settings button.
std::vector<PlotKind> plotKinds()
{
    return {
        {"1-D", [](auto* data, QWidget* parent) { return new Dotplot1d(data, 0, parent); },
         [](QWidget* plot) { return static_cast<Dotplot1d*>(plot)->settingsButton(); }},
        {"2-D", [](auto* data, QWidget* parent) { return new Dotplot2d(data, 0, 1, parent, true, false); },
         [](QWidget* plot) { return static_cast<Dotplot2d*>(plot)->settingsButton(); }},
        {"histogram", [](auto* data, QWidget* parent) { return new HistogramPlot(data, 0, parent); },
         [](QWidget* plot) { return static_cast<HistogramPlot*>(plot)->settingsButton(); }},
        {"concentration", [](auto* data, QWidget* parent) { return new ConcentrationPlotBar(data, parent); },
         [](QWidget* plot) { return static_cast<ConcentrationPlotBar*>(plot)->settingsButton(); }},
    };
}

struct ClosingWay {
    const char* name;
    std::function<void(LibOrvidGui::PopUpWidget&, PlotWindow&)> close;
};

TEST(PlotSettingsPopUp, EveryPlotsPopUpClosesOnEscapeItsCloseBarAndAClickOutsideAndTheWindowTakesClicksAgain)
{
    const auto session = TestSupport::ServiceSession::research();
    const auto dataSet = TestSupport::dataSetWithDropletCounts({0, 1, 2}, {12, 8});
    const auto kinds = plotKinds();
    const ClosingWay ways[] = {
        {"Escape", [](LibOrvidGui::PopUpWidget& popUp, PlotWindow&) { QTest::keyClick(&popUp, Qt::Key_Escape); }},
        {"close bar",
         [](LibOrvidGui::PopUpWidget& popUp, PlotWindow&) {
             ASSERT_NE(popUp.closeAction(), nullptr);
             popUp.closeAction()->trigger();
         }},
        {"click outside", [](LibOrvidGui::PopUpWidget&, PlotWindow& window) { window.clickProbe(); }},
    };
    for (const auto& kind : kinds) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(kind.name) + ", " + way.name);
            QWidget* plot = nullptr;
            PlotWindow window([&](QWidget* parent) { return plot = kind.make(dataSet.get(), parent); });
            QSignalSpy probed(window.probe, &QPushButton::clicked);
            bool opened = false;
            bool stillOpen = true;
            TestSupport::whenModalOpens([&](QWidget* modal) {
                auto* popUp = qobject_cast<LibOrvidGui::PopUpWidget*>(modal);
                ASSERT_NE(popUp, nullptr);
                opened = true;
                // The panel has the room it needs.
                const QSize needed = popUp->content()->minimumSizeHint();
                EXPECT_GE(popUp->content()->width(), needed.width());
                EXPECT_GE(popUp->content()->height(), needed.height());
                way.close(*popUp, window);
                stillOpen = popUp->isVisible();
                // Closed or not, the run must end for the test to go on.
                popUp->done(0);
            });
            kind.settingsButton(plot)->click();
            ASSERT_TRUE(opened);
            EXPECT_FALSE(stillOpen);
            // The window takes clicks again.
            const int before = probed.size();
            window.clickProbe();
            EXPECT_EQ(probed.size(), before + 1);
        }
    }
}

TEST(PlotTeardown, AShownPlotGoesWithThePointerOverItsAxis)
{
    const auto session = TestSupport::ServiceSession::research();
    const auto dataSet = TestSupport::dataSetWithDropletCounts({0, 1, 2}, {12, 8});
    for (const auto& kind : plotKinds()) {
        SCOPED_TRACE(kind.name);
        auto window = std::make_unique<PlotWindow>([&](QWidget* parent) { return kind.make(dataSet.get(), parent); });
        auto* plot = window->window.findChild<QwtPlot*>();
        ASSERT_NE(plot, nullptr);
        // The pointer rests on the left axis, as when the user closes the window from there.
        QWidget* axis = plot->axisWidget(QwtPlot::yLeft);
        const QPoint onAxis = axis->mapTo(&window->window, axis->rect().center());
        QTest::mouseMove(window->window.windowHandle(), onAxis);
        QCoreApplication::processEvents();
        // The plot goes while shown, as when its page is rebuilt, and then its window.
        delete plot;
        window.reset();
    }
}

TEST(PlotSettingsButton, ThePlotsImageLeavesTheButtonOutAndTheScreenKeepsIt)
{
    const auto session = TestSupport::ServiceSession::research();
    const auto dataSet = TestSupport::dataSetWithDropletCounts({0, 1, 2}, {12, 8});
    PlotWindow window([&](QWidget* parent) { return new Dotplot2d(dataSet.get(), 0, 1, parent, true, false); });
    auto* plot = window.window.findChild<Dotplot2d*>();
    ASSERT_NE(plot, nullptr);
    QPushButton* button = plot->settingsButton();
    ASSERT_TRUE(button->isVisible());
    const QImage image = plot->renderAsImage();
    EXPECT_TRUE(button->isVisible());

    button->hide();
    QImage without(plot->size(), QImage::Format_ARGB32);
    without.fill(Qt::transparent);
    plot->render(&without, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
    button->show();
    QImage with(plot->size(), QImage::Format_ARGB32);
    with.fill(Qt::transparent);
    plot->render(&with, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
    // The button draws where it stands, and the image has the plot there instead.
    const QRect place = button->geometry();
    EXPECT_NE(with.copy(place), without.copy(place));
    EXPECT_EQ(image.copy(place), without.copy(place));
}

// Where the settings button stands, the dot plot drawn without it shows nothing: no tick label,
// title or axis lies under the button, on plots as small and as large as the analysis pages make
// them.
TEST(PlotSettingsButton, CoversNoLabelOrAxisOfItsDotPlot)
{
    const auto session = TestSupport::ServiceSession::research();
    const auto dataSet = TestSupport::dataSetWithDropletCounts({0, 1, 2}, {12, 8});
    auto kinds = plotKinds();
    kinds.pop_back();
    for (const auto& kind : kinds) {
        for (const QSize size : {QSize(260, 170), QSize(420, 260), QSize(900, 500)}) {
            SCOPED_TRACE(std::string(kind.name) + " at " + std::to_string(size.width()) + " x " +
                         std::to_string(size.height()));
            QWidget* plot = kind.make(dataSet.get(), nullptr);
            std::unique_ptr<QWidget> owner(plot);
            plot->resize(size);
            plot->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(plot));
            if (auto* qwt = qobject_cast<QwtPlot*>(plot)) {
                // Bounds with labels as wide as the experiments' own.
                qwt->setAxisScale(QwtPlot::yLeft, 5000, 30000);
                qwt->replot();
            }
            QCoreApplication::processEvents();
            QPushButton* button = kind.settingsButton(plot);
            const QRect place = button->geometry();
            ASSERT_TRUE(plot->rect().contains(place));
            button->hide();
            QImage without(plot->size(), QImage::Format_RGB32);
            plot->render(&without, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
            button->show();
            const QRgb background = without.pixel(place.topLeft());
            int inked = 0;
            for (int y = place.top(); y <= place.bottom(); ++y) {
                for (int x = place.left(); x <= place.right(); ++x) {
                    if (std::abs(qGray(without.pixel(x, y)) - qGray(background)) > 40) {
                        ++inked;
                    }
                }
            }
            EXPECT_EQ(inked, 0);
        }
    }
}

// The panel of a 1-D plot shows the English catalogue's texts, not its source texts.
TEST(PlotSettingsPanel, ShowsTheTextsOfTheEnglishCatalogue)
{
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(applicationCataloguePath));
    QCoreApplication::installTranslator(&catalogue);
    PlotSettingsParameters parameters;
    parameters.channelTitles = {QStringLiteral("Blue"), QStringLiteral("Teal")};
    parameters.yChannelTitle = QStringLiteral("Blue");
    parameters.dotSize = 3;
    parameters.dotAlpha = 120;
    parameters.displayMode = QStringLiteral("Random");
    parameters.displayModes = QVector<QString>{QStringLiteral("Random")};
    PlotSettingsWidget panel(parameters);
    QCoreApplication::removeTranslator(&catalogue);
    QStringList texts;
    for (const auto* label : panel.findChildren<QLabel*>()) {
        texts << label->text();
    }
    for (const char* shown : {"Population Axis", "Dot opacity", "Droplet ordering"}) {
        EXPECT_TRUE(texts.contains(QString::fromLatin1(shown))) << shown << ": " << texts.join(", ").toStdString();
    }
    for (const char* source : {"Channel Source", "Dot Transparency valiue", "Droplet Ordering"}) {
        EXPECT_FALSE(texts.contains(QString::fromLatin1(source))) << source;
    }
}

} // namespace
} // namespace Vostra::Gui::Visualization::Dotplots

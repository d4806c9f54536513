#include "visualization/dotplots/ClickableSlider.h"
#include "visualization/dotplots/CompensationDotplot2d.h"
#include "visualization/dotplots/PlotSettingsWidget.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "guitestsupport/ModalWatcher.h"

#include <qwt_scale_div.h>
#include <qwt_text.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace Vostra::Gui::Visualization::Dotplots {
namespace {

QStringList labelsOf(const QWidget& panel)
{
    QStringList texts;
    for (const auto* label : panel.findChildren<QLabel*>()) {
        texts << label->text();
    }
    return texts;
}

TEST(PlotSettingsWidget, OnlyTheRecordsPartsShow)
{
    PlotSettingsParameters bounds;
    bounds.yLowerBound = 5;
    bounds.yUpperBound = 900;
    const PlotSettingsWidget boundsOnly(bounds);
    EXPECT_EQ(labelsOf(boundsOnly), (QStringList{"Vertical Axis", "Upper bound", "Lower bound"}));
    const auto boxes = boundsOnly.findChildren<QDoubleSpinBox*>();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boundsOnly.findChild<QDoubleSpinBox*>("y_up_bound")->value(), 900);
    EXPECT_EQ(boundsOnly.findChild<QDoubleSpinBox*>("y_low_bound")->value(), 5);
    EXPECT_EQ(boundsOnly.findChild<QDoubleSpinBox*>("y_low_bound")->minimum(), -1);
    EXPECT_TRUE(boundsOnly.findChildren<QComboBox*>().isEmpty());
    EXPECT_TRUE(boundsOnly.findChildren<QSpinBox*>().isEmpty());
    EXPECT_TRUE(boundsOnly.findChildren<QCheckBox*>().isEmpty());
    EXPECT_TRUE(boundsOnly.findChildren<QSlider*>().isEmpty());

    // What a 1-D plot gives.
    PlotSettingsParameters single = bounds;
    single.channelTitles = {"Blue", "Green"};
    single.yChannelTitle = QStringLiteral("Green");
    single.dotSize = 3;
    single.dotAlpha = 130;
    single.displayMode = QStringLiteral("Spatial");
    single.displayModes = QVector<QString>{"Shuffled", "Spatial"};
    const PlotSettingsWidget oneD(single);
    EXPECT_EQ(oneD.findChild<QComboBox*>("y_channel_source")->currentText(), QStringLiteral("Green"));
    EXPECT_EQ(oneD.findChild<QComboBox*>("x_channel_source"), nullptr);
    EXPECT_EQ(oneD.findChild<QCheckBox*>("y_scale_linear_onoff"), nullptr);
    EXPECT_EQ(oneD.findChild<QCheckBox*>("heatmap_onoff"), nullptr);
    EXPECT_FALSE(labelsOf(oneD).contains("Horizontal Axis"));
    EXPECT_TRUE(labelsOf(oneD).contains("Droplet Ordering"));
    const auto spins = oneD.findChildren<QSpinBox*>();
    ASSERT_EQ(spins.size(), 2);
    EXPECT_EQ(spins[0]->value(), 3);
    EXPECT_EQ(spins[1]->value(), 130);
    EXPECT_EQ(spins[1]->singleStep(), 20);
    EXPECT_EQ(spins[1]->minimum(), 10);
}

TEST(PlotSettingsWidget, ControlsEmitAtOnce)
{
    PlotSettingsParameters parameters;
    parameters.channelTitles = {"Blue", "Teal", "Green"};
    parameters.yChannelTitle = QStringLiteral("Teal");
    parameters.xChannelTitle = QStringLiteral("Blue");
    parameters.xBounds = std::make_pair(0.0, 100.0);
    parameters.logScale = true;
    parameters.heatmapSettings = HeatmapSettings{false, 4};
    PlotSettingsWidget panel(parameters);
    QSignalSpy linear(&panel, &PlotSettingsWidget::scaleIsLinear);
    QSignalSpy channel(&panel, &PlotSettingsWidget::newXChannel);
    QSignalSpy upper(&panel, &PlotSettingsWidget::newXUpperBound);
    QSignalSpy heatmap(&panel, &PlotSettingsWidget::heatmapModeChanged);

    auto* linearBox = panel.findChild<QCheckBox*>("y_scale_linear_onoff");
    EXPECT_FALSE(linearBox->isChecked());
    linearBox->setChecked(true);
    ASSERT_EQ(linear.size(), 1);
    EXPECT_TRUE(linear.front().front().toBool());

    panel.findChild<QComboBox*>("x_channel_source")->setCurrentIndex(2);
    ASSERT_EQ(channel.size(), 1);
    EXPECT_EQ(channel.front().front().value<size_t>(), 2u);
    panel.findChild<QDoubleSpinBox*>("x_up_bound")->setValue(42);
    ASSERT_EQ(upper.size(), 1);
    EXPECT_EQ(upper.front().front().toDouble(), 42);

    panel.findChild<QCheckBox*>("heatmap_onoff")->setChecked(true);
    ASSERT_EQ(heatmap.size(), 1);
    EXPECT_EQ(heatmap.front().front().value<HeatmapSettings>(), (HeatmapSettings{true, 4}));
}

TEST(ClickableSlider, AClickSelectsTheValueUnderTheMouse)
{
    PlotSettingsParameters parameters;
    parameters.heatmapSettings = HeatmapSettings{true, 1};
    PlotSettingsWidget panel(parameters);
    auto* slider = panel.findChild<ClickableSlider*>("heatmap_scale");
    ASSERT_NE(slider, nullptr);
    slider->setFixedWidth(200);
    slider->resize(200, 30);
    QSignalSpy heatmap(&panel, &PlotSettingsWidget::heatmapModeChanged);

    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
    EXPECT_EQ(slider->value(), 1) << "a press alone does not move the slider";
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
    EXPECT_EQ(slider->value(), 6) << "1 + round(100 / 200 x 9)";
    ASSERT_FALSE(heatmap.isEmpty());
    EXPECT_EQ(heatmap.back().front().value<HeatmapSettings>(), (HeatmapSettings{true, 6}));

    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(-20, 10));
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(-20, 10));
    EXPECT_EQ(slider->value(), 1);
}

std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> dataSetOver(const std::vector<std::size_t>& channels)
{
    auto dataSet = std::make_unique<LibOrvidQt::Data::ExperimentDataSet>();
    dataSet->setExperiment(LibOrvidQt::Data::ExperimentContent(
        TestSupport::experimentWithDropletCounts(channels, {4}),
        LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(channels.size())}, {}));
    return dataSet;
}

TEST(Dotplot2dBase, AxisTitlesShrinkFromThirtySixCharacters)
{
    const auto dataSet = dataSetOver({0, 2});
    CompensationDotplot2d plot(dataSet.get(), 0, 2, nullptr);
    const QString shortTitle(35, QChar('a'));
    const QString longTitle(36, QChar('b'));
    plot.updateAxis({LibOrvidQt::AxisParameter{0, shortTitle, "F0", 0, 5000},
                     LibOrvidQt::AxisParameter{2, longTitle, "F2", 10, 9000}});
    plot.updateAxes();
    const QFont x = plot.axisTitle(QwtPlot::xBottom).font();
    const QFont y = plot.axisTitle(QwtPlot::yLeft).font();
    EXPECT_EQ(x.pointSize(), 11);
    EXPECT_EQ(x.weight(), 63);
    EXPECT_EQ(y.pointSize(), 10);
    EXPECT_EQ(y.weight(), 50);
    EXPECT_TRUE(plot.axisTitle(QwtPlot::xBottom).renderFlags() & Qt::TextWrapAnywhere);
    EXPECT_EQ(plot.axisScaleDiv(QwtPlot::yLeft).upperBound(), 9000);
    EXPECT_EQ(plot.xChannelName(), shortTitle);

    // A list without either channel leaves the axes as they are.
    plot.updateAxis({LibOrvidQt::AxisParameter{1, "Teal", "F1", 0, 10}});
    plot.updateAxes();
    EXPECT_EQ(plot.axisScaleDiv(QwtPlot::yLeft).upperBound(), 9000);
}

TEST(Dotplot2dBase, SettingsPopUpShowsAnInvertedRangeInOrderAndChangesChannels)
{
    const auto dataSet = dataSetOver({0, 1, 2});
    CompensationDotplot2d plot(dataSet.get(), 0, 2, nullptr);
    plot.resize(400, 300);
    plot.updateAxis(dataSet->axisParameters());
    plot.show();
    QSignalSpy changed(&plot, &AbstractDotplot2d::channelHasChanged);
    QSignalSpy stored(&plot, &AbstractDotplot2d::plotSetShouldUpdate);
    bool opened = false;
    TestSupport::whenModalOpens([&](QWidget* modal) {
        opened = true;
        auto* lower = modal->findChild<QDoubleSpinBox*>("y_low_bound");
        auto* upper = modal->findChild<QDoubleSpinBox*>("y_up_bound");
        ASSERT_NE(lower, nullptr);
        lower->setValue(800);
        upper->setValue(300);
        modal->findChild<QComboBox*>("y_channel_source")->setCurrentIndex(1);
        modal->findChild<QSpinBox*>()->setValue(7);
        qobject_cast<QDialog*>(modal)->reject();
    });
    plot.openSettings();
    ASSERT_TRUE(opened);
    EXPECT_EQ(plot.yChannel(), 1u);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(stored.size(), 1);
    EXPECT_EQ(plot.m_dot_size, 7u);
    EXPECT_EQ(plot.yChannelName(), dataSet->axisParameters()[1].title);

    TestSupport::whenModalOpens([&](QWidget* modal) {
        modal->findChild<QDoubleSpinBox*>("y_low_bound")->setValue(800);
        modal->findChild<QDoubleSpinBox*>("y_up_bound")->setValue(300);
        qobject_cast<QDialog*>(modal)->reject();
    });
    plot.openSettings();
    const QwtScaleDiv& y = plot.axisScaleDiv(QwtPlot::yLeft);
    EXPECT_EQ(y.lowerBound(), 300);
    EXPECT_EQ(y.upperBound(), 800);
}

} // namespace
} // namespace Vostra::Gui::Visualization::Dotplots

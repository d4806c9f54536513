// Casting by name (qt_metacast): a class's own name, the names of its meta-object ancestors
// and the further bases its row lists succeed; a private base, an unknown name and a null
// name give null.

#include "MetaObjectContract.h"

#include "shell/CentralScreen.h"

#include "gui/experimentmvc/ChamberListWidget.h"
#include "screens/plotexport/PlotExporter.h"
#include "visualization/chamberviews/ChamberWithAnnotationsWidget.h"
#include "visualization/dotplots/CompensationDotplot2d.h"

#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vostra::Gui {
namespace {

using MetaObjectContract::findRow;

// The names a by-name cast of `object` must accept: every class of its meta-object chain and
// the further bases that the rows of the application's own classes in that chain list.
std::vector<std::string> castableNames(const QObject& object)
{
    std::vector<std::string> names;
    for (const QMetaObject* meta = object.metaObject(); meta != nullptr; meta = meta->superClass()) {
        names.emplace_back(meta->className());
        if (const auto* row = findRow(meta->className())) {
            names.insert(names.end(), row->furtherBases.begin(), row->furtherBases.end());
        }
    }
    return names;
}

class CastByNameTest : public ::testing::Test {
protected:
    void expectCasts(QObject& object, const std::vector<std::string>& refused = {})
    {
        SCOPED_TRACE(object.metaObject()->className());
        for (const auto& name : castableNames(object)) {
            EXPECT_NE(object.qt_metacast(name.c_str()), nullptr) << name;
        }
        for (const auto& name : refused) {
            EXPECT_EQ(object.qt_metacast(name.c_str()), nullptr) << name;
        }
        EXPECT_EQ(object.qt_metacast("Vostra::Gui::NoSuchClass"), nullptr);
        EXPECT_EQ(object.qt_metacast(nullptr), nullptr);
    }

    LibOrvidQt::Data::ExperimentDataSet dataSet;
};

TEST_F(CastByNameTest, TheCentralScreenIsItsTabWidgetAndAWidget)
{
    PlotExporter exporter(&dataSet);
    CentralScreen central(&dataSet, &exporter);
    const auto names = castableNames(central);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"Vostra::Gui::CentralScreen", "Vostra::Gui::CentralTabWidget::CentralTabWidget",
                                        "QWidget"}));
    expectCasts(central);
    EXPECT_EQ(central.qt_metacast("Vostra::Gui::CentralTabWidget::CentralTabWidget"),
              static_cast<void*>(static_cast<CentralTabWidget::CentralTabWidget*>(&central)));
}

TEST_F(CastByNameTest, FurtherBasesOfViewsAndPlotsAreCastableAndPrivateOnesAreNot)
{
    QStandardItemModel model;
    ExperimentMvc::ChamberListWidget list(QStringLiteral("list"), &model);
    expectCasts(list);
    EXPECT_NE(list.qt_metacast("CurrentSelectionHolder"), nullptr);

    Visualization::ChamberWidgets::ChamberWithAnnotationsWidget chamber(&dataSet, true, nullptr);
    expectCasts(chamber, {"AbstractPlot", "OrvidGui::Vexor::Visualization::ExclusionHandler", "ExclusionHandler"});

    Visualization::Dotplots::CompensationDotplot2d plot(&dataSet, 0, 1, nullptr);
    expectCasts(plot);
    for (const char* name : {"AbstractPlot", "SavableAsImage<QwtDotplot>", "PlotWithSettingsPopup",
                             "Vostra::Gui::Visualization::Dotplots::QwtDotplot"}) {
        EXPECT_NE(plot.qt_metacast(name), nullptr) << name;
    }
}

} // namespace
} // namespace Vostra::Gui

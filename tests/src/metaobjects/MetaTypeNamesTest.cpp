// The meta-type names of the start-up: each name stands for its type, the containers can be
// iterated through QVariant, and every parameter type that the contract's signatures spell
// is known, so that no queued call fails for an unknown type.

#include "MetaObjectContract.h"

#include "shell/startup/MetaTypes.h"

#include "gui/experimentmvc/IndexList.h"
#include "visualization/dotplots/PlotSettingsWidget.h"

#include "imageprocessing/Image.h"
#include "liborvidqt/compensation/Compensation.h"
#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/dataset/AxisParameter.h"
#include "liborvidqt/experimentmvc/SortedIndex.h"
#include "liborvidqt/population/Population.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <QMetaType>
#include <QPersistentModelIndex>
#include <QAssociativeIterable>
#include <QSequentialIterable>

#include <qwt_legend_data.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Vostra::Gui {
namespace {

class MetaTypeNamesTest : public ::testing::Test {
protected:
    // The data model registers its position types as its models are built; the start-up
    // names come on top.
    static void SetUpTestSuite()
    {
        LibOrvidQt::ExperimentMvc::registerPositionMetaTypes();
        registerMetaTypes();
    }
};

TEST_F(MetaTypeNamesTest, StartUpNamesStandForTheirDeclaredTypes)
{
    const struct {
        const char* name;
        int type;
    } names[] = {
        {"LibOrvid::RoundedThresholdContainer_t", qMetaTypeId<LibOrvid::RoundedThresholdContainer_t>()},
        {"OrvidQt::AxisParameter", qMetaTypeId<LibOrvidQt::AxisParameter>()},
        {"QList<LibOrvidQt::AxisParameter>", qMetaTypeId<QList<LibOrvidQt::AxisParameter>>()},
        {"LibOrvid::Index", qMetaTypeId<LibOrvid::Index>()},
        {"OrvidQt::ExperimentMvc::SortedIndex", qMetaTypeId<LibOrvidQt::ExperimentMvc::SortedIndex>()},
        {"LibOrvid::CompensationWithName", qMetaTypeId<LibOrvid::CompensationWithName>()},
        {"LibOrvid::Compensation", qMetaTypeId<LibOrvid::Compensation>()},
        {"Population::Index", qMetaTypeId<LibOrvidQt::Population::Index>()},
        {"Qt::SortOrder", qMetaTypeId<Qt::SortOrder>()},
        {"QList<QPersistentModelIndex>", qMetaTypeId<QList<QPersistentModelIndex>>()},
        {"QAbstractItemModel::LayoutChangeHint", qMetaTypeId<QAbstractItemModel::LayoutChangeHint>()},
        {"std::size_t", qMetaTypeId<std::size_t>()},
        {"QList<Vostra::LibOrvid::Index>", qMetaTypeId<QList<LibOrvid::Index>>()},
        // The signatures' spellings of the same types.
        {"LibOrvidQt::AxisParameter", qMetaTypeId<LibOrvidQt::AxisParameter>()},
        {"LibOrvidQt::ExperimentMvc::SortedIndex", qMetaTypeId<LibOrvidQt::ExperimentMvc::SortedIndex>()},
        {"QList<LibOrvidQt::ExperimentMvc::SortedIndex>", qMetaTypeId<IndexList_t>()},
        {"IndexList_t", qMetaTypeId<IndexList_t>()},
        {"LibOrvidQt::Population::Index", qMetaTypeId<LibOrvidQt::Population::Index>()},
        {"size_t", qMetaTypeId<std::size_t>()},
    };
    for (const auto& entry : names) {
        EXPECT_EQ(QMetaType::type(entry.name), entry.type) << entry.name;
    }
    // Types without a declared meta-type get their own under the start-up name.
    const int image = QMetaType::type("Image");
    ASSERT_NE(image, QMetaType::UnknownType);
    EXPECT_EQ(QMetaType::sizeOf(image), static_cast<int>(sizeof(LibImageProcessing::Image)));
    EXPECT_NE(QMetaType::type("QwtPlotRenderer*"), QMetaType::UnknownType);
    const int legend = QMetaType::type("QList<QwtLegendData>");
    ASSERT_NE(legend, QMetaType::UnknownType);
    EXPECT_EQ(QMetaType::sizeOf(legend), static_cast<int>(sizeof(QList<QwtLegendData>)));
    EXPECT_EQ(QMetaType::type("Vostra::LibOrvid::ZoneContainer_t"), QMetaType::type("LibOrvid::ZoneContainer_t"));
    EXPECT_EQ(QMetaType::type("QList<LibOrvid::Index>"), QMetaType::UnknownType);
}

// The settings panel of the plots registers "size_t" for its own signals; after the start-up's
// names it agrees with them and Qt has nothing to say.
TEST_F(MetaTypeNamesTest, TheSettingsPanelRegistersSizeTAsTheStartUpDoes)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { warnings << message; });
    { Visualization::Dotplots::PlotSettingsWidget panel{Visualization::Dotplots::PlotSettingsParameters{}}; }
    qInstallMessageHandler(previous);
    for (const QString& warning : warnings) {
        EXPECT_FALSE(warning.contains(QStringLiteral("registerTypedef"))) << warning.toStdString();
    }
    EXPECT_EQ(QMetaType::type("size_t"), qMetaTypeId<std::size_t>());
}

TEST_F(MetaTypeNamesTest, ContainersIterateThroughAVariant)
{
    QList<LibOrvid::Index> chambers{LibOrvid::Index{}, LibOrvid::Index{}};
    const QVariant variant = QVariant::fromValue(chambers);
    ASSERT_TRUE(variant.canConvert<QVariantList>());
    EXPECT_EQ(variant.value<QSequentialIterable>().size(), 2);
    EXPECT_TRUE(QVariant::fromValue(QList<LibOrvidQt::AxisParameter>{}).canConvert<QVariantList>());
    const QVariant thresholds = QVariant::fromValue(LibOrvid::RoundedThresholdContainer_t{{0, 1200}, {2, 900}});
    ASSERT_TRUE(thresholds.canConvert<QVariantMap>());
    const auto iterable = thresholds.value<QAssociativeIterable>();
    EXPECT_EQ(iterable.size(), 2);
    EXPECT_EQ(iterable.value(QVariant::fromValue(std::size_t{2})).value<LibOrvid::Fluorescence_t>(), 900u);
}

// Types the contract spells whose classes are not built yet; the item selection, which the
// tree view's meta-object code registers itself; and the short spelling of the chamber list,
// which must stay unknown so that by-name calls keep it apart from the qualified one.
const std::set<std::string> notRegisteredAtStartUp = {
    "DataCollection", "DisplayMode", "HeatmapSettings", "PlotSets_t", "LibOrvid::Fluorescence_t",
    "QList<ZoningEditor::PlotItemAbstract*>", "QItemSelection", "QList<LibOrvid::Index>",
};

TEST_F(MetaTypeNamesTest, EveryParameterTypeOfTheContractIsKnown)
{
    std::set<std::string> unknown;
    for (const auto& row : MetaObjectContract::contractTable()) {
        for (const auto& method : row.methods) {
            for (const auto& type : MetaObjectContract::parameterTypes(method.declaration)) {
                const QByteArray normalized = QMetaObject::normalizedType(type.c_str());
                if (notRegisteredAtStartUp.count(normalized.toStdString()) == 0 &&
                    QMetaType::type(normalized.constData()) == QMetaType::UnknownType) {
                    unknown.insert(normalized.toStdString());
                }
            }
        }
    }
    EXPECT_TRUE(unknown.empty()) << [&] {
        std::string list;
        for (const auto& type : unknown) {
            list += type + " ";
        }
        return list;
    }();
}

} // namespace
} // namespace Vostra::Gui

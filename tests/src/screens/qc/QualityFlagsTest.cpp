// The quality flags of a chamber: one box per row of its record in the order of the row
// names, the flag icon by its text and size, and what an empty or unknown selection leaves.

#include "screens/qc/QualityFlagGroupBox.h"
#include "screens/qc/QualityFlagsWidget.h"

#include "../../visualization/chamberviews/ChamberViewTestSupport.h"

#include "datamodelsupport/ServiceSession.h"
#include "liborvidqt/dataset/DataSetMetaTypes.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace Vostra::Gui {
namespace {

using LibOrvid::Index;
using LibOrvid::Analysis::ChamberQuality;
using LibOrvidQt::Data::ExperimentDataSet;

// The rows the analysis writes, given out of order, and one flag text without a picture.
const ChamberQuality analysedQuality{L"Yellow",
                                     {{L"Nb Saturated Objects", {L"Green", L"3"}},
                                      {L"Image Sharpness", {L"Gray", L"0.82"}},
                                      {L"Nb Analyzable Droplets", {L"Blue", L"19876"}}}};

struct ShownBox {
    QString title;
    QString value;
    QSize icon; // empty without a picture
};

std::vector<ShownBox> shownBoxes(const QualityFlagsWidget& flags)
{
    std::vector<ShownBox> result;
    for (const QualityFlagGroupBox* box : flags.boxes()) {
        const auto labels = box->findChildren<QLabel*>();
        ShownBox shown{box->title(), QString(), QSize()};
        for (const QLabel* label : labels) {
            if (label->pixmap() != nullptr && !label->pixmap()->isNull()) {
                shown.icon = label->pixmap()->size();
            } else if (!label->text().isEmpty()) {
                shown.value = label->text();
            }
        }
        result.push_back(shown);
    }
    return result;
}

class QualityFlags : public ::testing::Test {
protected:
    QualityFlags()
    {
        LibOrvidQt::Data::registerDataSetMetaTypes();
        dataSet.setExperiment(
            ChamberViewTests::experiment(2, LibOrvid::Analysis::ChipType::Morvanth, {}, analysedQuality));
    }

    TestSupport::ServiceSession session = TestSupport::ServiceSession::research();
    ExperimentDataSet dataSet;
};

TEST_F(QualityFlags, TheRowsAreShownInTheOrderOfTheirNamesWithIconsBySize)
{
    for (const bool small : {false, true}) {
        QualityFlagsWidget flags(&dataSet);
        if (small) {
            flags.setSmallFlags();
        }
        flags.onChamberSelectionChanged({Index(1)});
        const QSize icon = small ? QSize(20, 20) : QSize(30, 30);
        const auto boxes = shownBoxes(flags);
        ASSERT_EQ(boxes.size(), 3u);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Image Sharpness"));
        EXPECT_EQ(boxes[0].value, QStringLiteral("0.82"));
        EXPECT_EQ(boxes[0].icon, icon) << "Gray has its flag";
        EXPECT_EQ(boxes[1].title, QStringLiteral("Nb Analyzable Droplets"));
        EXPECT_EQ(boxes[1].value, QStringLiteral("19876")) << "the value stays";
        EXPECT_TRUE(boxes[1].icon.isEmpty()) << "Blue has no flag";
        EXPECT_EQ(boxes[2].title, QStringLiteral("Nb Saturated Objects"));
        EXPECT_EQ(boxes[2].value, QStringLiteral("3"));
        EXPECT_EQ(boxes[2].icon, icon);
        EXPECT_EQ(flags.boxes()[0]->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    }
}

TEST_F(QualityFlags, AnEmptySelectionKeepsTheBoxesAndAnotherChamberReplacesThem)
{
    QualityFlagsWidget flags(&dataSet);
    flags.onChamberSelectionChanged({});
    EXPECT_TRUE(flags.boxes().isEmpty()) << "nothing before a chamber";

    flags.onChamberSelectionChanged({Index(0)});
    ASSERT_EQ(flags.boxes().size(), 3);
    const QualityFlagGroupBox* first = flags.boxes().front();
    flags.onChamberSelectionChanged({});
    ASSERT_EQ(flags.boxes().size(), 3);
    EXPECT_EQ(flags.boxes().front(), first);

    // A rebuild leaves exactly one box per row in the column.
    flags.onChamberSelectionChanged({Index(1)});
    flags.updateFlagsValues();
    EXPECT_EQ(flags.findChildren<QualityFlagGroupBox*>().size(), 3);

    // A chamber without rows leaves the column empty, as does one the experiment lacks.
    ExperimentDataSet plain;
    plain.setExperiment(ChamberViewTests::experiment());
    QualityFlagsWidget plainFlags(&plain);
    plainFlags.onChamberSelectionChanged({Index(0)});
    EXPECT_TRUE(plainFlags.boxes().isEmpty());
    flags.onChamberSelectionChanged({Index(7)});
    EXPECT_TRUE(flags.boxes().isEmpty());
    EXPECT_TRUE(flags.findChildren<QualityFlagGroupBox*>().isEmpty());
}

} // namespace
} // namespace Vostra::Gui

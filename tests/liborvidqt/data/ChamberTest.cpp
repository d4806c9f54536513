#include "liborvidqt/data/Chamber.h"

#include "datamodelsupport/ChamberBuilder.h"

#include <gtest/gtest.h>

namespace {

using Vostra::LibOrvidQt::Data::Chamber;
using Vostra::LibOrvidQt::Data::fileNameComponent;
using Vostra::LibOrvidQt::Data::fileNameComponentMaxLength;
using Vostra::TestSupport::ChamberBuilder;

TEST(Chamber, NamesDerivedFromTheIdentityTexts)
{
    struct Case {
        std::wstring sample;
        std::wstring context;
        std::wstring fullId;
        std::wstring displayName;
        std::wstring sampleLabel;
    };
    const Case cases[] = {
        {L"S7", L"", L"C1-A2", L"C1-A2_S7", L"S7"},
        {L"S7", L"rep2", L"C1-A2_rep2", L"C1-A2_S7_rep2", L"S7_rep2"},
        {L"", L"", L"C1-A2", L"C1-A2_", L""},
    };
    for (const auto& testCase : cases) {
        const Chamber chamber =
            ChamberBuilder().ids(L"C1", L"A2").sample(testCase.sample).context(testCase.context).build();
        EXPECT_EQ(chamber.fullId(), testCase.fullId);
        EXPECT_EQ(chamber.displayName(), testCase.displayName);
        EXPECT_EQ(chamber.sampleLabel(), testCase.sampleLabel);
    }
    EXPECT_NE(ChamberBuilder().context(L"a").build().fullId(), ChamberBuilder().context(L"b").build().fullId());
}

TEST(Chamber, ImagesGoToTheChannelsInAscendingOrder)
{
    const Chamber chamber = ChamberBuilder({4, 0, 2}).withImages().build();
    // The builder fills the images in the order it was given the channels (4, 0, 2); the
    // chamber hands them out in ascending channel order (0, 2, 4).
    EXPECT_EQ(qGray(chamber.image(0).pixel(0, 0)), 50);
    EXPECT_EQ(qGray(chamber.image(2).pixel(0, 0)), 10);
    EXPECT_EQ(qGray(chamber.image(4).pixel(0, 0)), 30);
    EXPECT_EQ(chamber.position(), 0U);
    EXPECT_EQ(chamber.subPosition(), 0U);
    EXPECT_EQ(chamber.validity(), 0);
}

TEST(Chamber, ShortImageListLeavesTheLastChannelsWithoutImage)
{
    QImage image(2, 2, QImage::Format_Grayscale8);
    image.fill(7);
    Chamber chamber(L"C", L"A", L"S", L"", {}, {{0, {}}, {1, {}}, {2, {}}}, {}, {image}, L"", {}, {});
    EXPECT_TRUE(chamber.hasImage(0));
    EXPECT_FALSE(chamber.hasImage(1));
    EXPECT_FALSE(chamber.hasImage(2));
}

TEST(ChamberDeathTest, AskingForAMissingImageEndsTheProcess)
{
    const Chamber chamber = ChamberBuilder({0, 1, 2}).build();
    EXPECT_FALSE(chamber.hasImage(0));
    EXPECT_DEATH(chamber.image(0), "precondition");
    Chamber editable = ChamberBuilder({0, 1, 2}).build();
    EXPECT_DEATH(editable.setChannelSample(3, {}), "precondition");
}

TEST(FileNameComponent, ReplacesWhatAFileSystemRefuses)
{
    struct Case {
        std::wstring text;
        std::wstring safe;
    };
    const Case cases[] = {
        {L"C1-A2_S7_rep2", L"C1-A2_S7_rep2"},
        {L"a/b\\c:d*e?f\"g<h>i|j", L"a_b_c_d_e_f_g_h_i_j"},
        {L"..\\..\\evil", L"___.._evil"},
        {L"...hidden.name", L"___hidden.name"},
        {L"tab\there\nnew\x7f", L"tab_here_new_"},
        {L"", L""},
        {L"Probe \u00e9t\u00e9 5%", L"Probe \u00e9t\u00e9 5%"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(fileNameComponent(testCase.text), testCase.safe);
    }
    EXPECT_EQ(fileNameComponent(std::wstring(500, L'x')), std::wstring(fileNameComponentMaxLength, L'x'));
}

} // namespace

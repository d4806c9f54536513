// The positivity selector: the zone codes that the clicked per-channel choices give, zone codes
// shown back as choices (with the warning for a list that per-channel choices cannot show),
// and the rows of the channels the experiment does not use.

#include "PopulationEditorFixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>

namespace Vostra::Gui::Populations::Tests {
namespace {

// Fixture around a selector in a shown window. A zone code is read as bits: bit 0 belongs to the
// first channel the experiment uses, bit 1 to the second and so on, whatever the channel numbers
// are.
class ZonesPosititySelectorTest : public ::testing::Test {
protected:
    // As the application's start-up registers it.
    ZonesPosititySelectorTest() { qRegisterMetaType<LibOrvid::ZoneContainer_t>("ZoneCollection"); }

    // The experiment must be loaded before the rows are updated from it. The window is shown and
    // its events processed so that mouse clicks reach the boxes and isVisible() can be true.
    void build(const std::vector<std::size_t>& channels)
    {
        loadThresholdExperiment(dataSet, channels);
        selector = new ZonesPosititySelector(&dataSet, &window);
        selector->updateCheckBoxList();
        window.resize(700, 600);
        window.show();
        QApplication::processEvents();
    }

    // The names carry the channel number, not the row's position, so channel 4 is asked for as 4
    // even when it is the third one used. The result is null when no child has the name.
    QCheckBox* box(const char* prefix, std::size_t channel) const
    {
        return selector->findChild<QCheckBox*>(QString::fromLatin1(prefix) + QString::number(channel));
    }
    QCheckBox* positive(std::size_t channel) const { return box("positive_box_channel_", channel); }
    QCheckBox* negative(std::size_t channel) const { return box("negative_box_channel_", channel); }
    QCheckBox* undefined(std::size_t channel) const { return box("undef_box_channel_", channel); }

    // "P", "N", "U" or "-" (nothing checked) for the channel's row.
    char shownChoice(std::size_t channel) const
    {
        // The three booleans add up to the number of checked boxes. Two or more give '!', which
        // matches no expected choice, so a row that lost its exclusivity fails the comparison.
        const int checked = positive(channel)->isChecked() + negative(channel)->isChecked() + undefined(channel)->isChecked();
        if (checked > 1) {
            return '!';
        }
        return positive(channel)->isChecked()   ? 'P'
               : negative(channel)->isChecked() ? 'N'
               : undefined(channel)->isChecked() ? 'U'
                                                 : '-';
    }

    // Reads the codes from the first argument of the newest signal. The spy must hold at least one
    // signal, as last() may not be called on an empty list.
    static ZoneContainer_t lastCodes(const QSignalSpy& spy)
    {
        return spy.last().at(0).value<ZoneCollection>();
    }

    TestSupport::ServiceSession session = TestSupport::ServiceSession::research();
    ExperimentDataSet dataSet;
    QWidget window;
    // The window is passed as its parent, so no test deletes it. The window is declared after the
    // data set and is therefore destroyed first, while the data set the selector points to still
    // exists.
    ZonesPosititySelector* selector = nullptr;
};

TEST_F(ZonesPosititySelectorTest, ClickedChoicesGiveTheMatchingCodesWithEveryChange)
{
    build({0, 2, 4});
    // Choices per channel 0, 2, 4: 'P', 'N', 'U' or '-' for none.
    const struct {
        // With channels 0, 2 and 4 as bits 0, 1 and 2, "PN-" asks for bit 0 set and bit 1 clear
        // and leaves bit 2 open, which gives 1 (001) and 5 (101). "U" leaves a bit open just as no
        // choice does: "UPN" gives 2 and 3.
        const char* choices;
        ZoneContainer_t codes;
    } cases[] = {
        {"PN-", {1, 5}},
        {"NNN", {0}},
        {"UUU", {0, 1, 2, 3, 4, 5, 6, 7}},
        {"UPN", {2, 3}},
        {"-P-", {2, 3, 6, 7}},
    };
    const std::size_t channels[] = {0, 2, 4};
    for (const auto& c : cases) {
        // Clears what the previous case left checked. It comes before the spy is created, so the
        // spy counts only what follows the reset.
        selector->displayZones({});
        QSignalSpy emitted(selector, &ZonesPosititySelector::classesChanged);
        int clicks = 0;
        for (int i = 0; i < 3; ++i) {
            QCheckBox* chosen = c.choices[i] == 'P'   ? positive(channels[i])
                                : c.choices[i] == 'N' ? negative(channels[i])
                                : c.choices[i] == 'U' ? undefined(channels[i])
                                                      : nullptr;
            if (chosen != nullptr) {
                QTest::mouseClick(chosen, Qt::LeftButton);
                ++clicks;
            }
        }
        // More than one signal per click is accepted. Only the last one is compared, since the
        // earlier ones describe choices that are still incomplete.
        ASSERT_GE(emitted.count(), clicks) << c.choices;
        if (clicks > 0) {
            EXPECT_EQ(lastCodes(emitted), c.codes) << c.choices;
        }
    }

    // No choice at all: every code; a change of mind in one row unchecks the other choice.
    selector->displayZones({});
    QSignalSpy emitted(selector, &ZonesPosititySelector::classesChanged);
    // Nothing is clicked here, so the call itself has to emit the codes. Three open bits give all
    // eight, 0 to 7.
    selector->recomputeCheckedElements();
    EXPECT_EQ(lastCodes(emitted), (ZoneContainer_t{0, 1, 2, 3, 4, 5, 6, 7}));
    QTest::mouseClick(positive(0), Qt::LeftButton);
    QTest::mouseClick(negative(0), Qt::LeftButton);
    EXPECT_EQ(shownChoice(0), 'N');
    // Only bit 0 is fixed, to clear, which leaves the even codes.
    EXPECT_EQ(lastCodes(emitted), (ZoneContainer_t{0, 2, 4, 6}));
}

TEST_F(ZonesPosititySelectorTest, DisplayedCodesBecomeChoicesWithoutAnySignal)
{
    build({0, 2});
    QSignalSpy emitted(selector, &ZonesPosititySelector::classesChanged);
    auto* warning = selector->findChild<QLabel*>(QStringLiteral("positivity_warning"));
    ASSERT_NE(warning, nullptr);

    // With two channels, 1 is 01 and 3 is 11. Bit 0 is set in both, so channel 0 is positive; bit
    // 1 differs, so channel 2 is undefined.
    selector->displayZones({1, 3});
    EXPECT_EQ(shownChoice(0), 'P');
    EXPECT_EQ(shownChoice(2), 'U');
    EXPECT_TRUE(warning->isVisible());

    // 2 is 10 in binary: bit 0 is clear and bit 1 is set.
    selector->displayZones({2});
    EXPECT_EQ(shownChoice(0), 'N');
    EXPECT_EQ(shownChoice(2), 'P');
    EXPECT_FALSE(warning->isVisible());

    selector->displayZones({});
    // Covers the unused channels too, so the boxes of all six rows must exist even though only two
    // rows belong to the experiment.
    for (std::size_t channel = 0; channel < 6; ++channel) {
        EXPECT_EQ(shownChoice(channel), '-') << channel;
    }
    EXPECT_EQ(emitted.count(), 0);
}

TEST_F(ZonesPosititySelectorTest, OnlyTheRowsOfTheExperimentsChannelsAreShown)
{
    build({0, 2, 4});
    // Collects the channels whose label is not hidden and checks that the "Positive" box agrees.
    // isHidden() asks for the widget's own state, whatever its parents are. The checks are EXPECT
    // because ASSERT cannot be used in a lambda that returns a value.
    const auto shownRows = [&] {
        std::vector<std::size_t> shown;
        for (std::size_t channel = 0; channel < 6; ++channel) {
            auto* label = selector->findChild<QLabel*>(QStringLiteral("lbl_channel_") + QString::number(channel));
            EXPECT_EQ(label->isHidden(), positive(channel)->isHidden()) << channel;
            if (!label->isHidden()) {
                EXPECT_EQ(label->text(), dataSet.channelName(channel));
                shown.push_back(channel);
            }
        }
        return shown;
    };
    EXPECT_EQ(shownRows(), (std::vector<std::size_t>{0, 2, 4}));
    QTest::mouseClick(positive(0), Qt::LeftButton);

    loadThresholdExperiment(dataSet, {1, 3});
    selector->updateCheckBoxList();
    EXPECT_EQ(shownRows(), (std::vector<std::size_t>{1, 3}));
    // A hidden row plays no part: channel 0's "Positive" is not consulted.
    QSignalSpy emitted(selector, &ZonesPosititySelector::classesChanged);
    QTest::mouseClick(positive(3), Qt::LeftButton);
    // Channel 3 is now the second channel in use, so its choice sets bit 1, while channel 1 has no
    // choice and leaves bit 0 open: 2 (10) and 3 (11).
    EXPECT_EQ(lastCodes(emitted), (ZoneContainer_t{2, 3}));
}

} // namespace
} // namespace Vostra::Gui::Populations::Tests

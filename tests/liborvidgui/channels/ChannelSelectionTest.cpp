/*
 * Checks the row of coloured channel buttons, the list of entries it is built from, and the base
 * class for editors with one row per channel. The entries carry colour, name and channel id, and
 * the selector reports a click by that id. For the editors, updateValues decides whether rows must
 * be rebuilt before the values are filled in, and clearLayout removes old rows, including nested
 * ones.
 */
#include "liborvidgui/channels/ChannelButton.h"
#include "liborvidgui/channels/ChannelEntries.h"
#include "liborvidgui/channels/ChannelDependentParameterWidget.h"
#include "liborvidgui/channels/ChannelSelectionWidget.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace Vostra::LibOrvidGui {
namespace {

using Entry = ChannelSelectionWidget::ChannelEntry;

// The ids 0, 2 and 4 leave gaps, so a position in the list cannot be mistaken for a channel id:
// Green is at position 1 but has the id 2.
const QList<Entry> blueGreenRed{
    {QColor("#FF2f39c0"), "Blue(FAM)", 0}, {QColor("#FF188818"), "Green(HEX)", 2}, {QColor("#FFc12a22"), "Red(Cy5)", 4}};

// The pointers still belong to the selector and are valid only as long as it lives.
std::vector<ChannelButton*> buttonsOf(const ChannelSelectionWidget& selector)
{
    const QList<ChannelButton*> found = selector.findChildren<ChannelButton*>();
    return {found.begin(), found.end()};
}

TEST(ChannelSelection, ButtonsAreNamedAndNumberedByChannelIdAndTheFirstIsChecked)
{
    ChannelSelectionWidget selector(blueGreenRed);
    const auto* group = selector.findChild<QButtonGroup*>();
    ASSERT_NE(group, nullptr);
    // The number in a button's name is the channel id plus one, so id 2 gives "ChannelButton3",
    // while the button group uses the id itself.
    const std::vector<std::pair<QString, int>> expected{{"ChannelButton1", 0}, {"ChannelButton3", 2}, {"ChannelButton5", 4}};
    for (const auto& [name, id] : expected) {
        auto* button = selector.findChild<ChannelButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        EXPECT_EQ(group->id(button), id);
        // The button for channel 0 is the first in the list, and it alone starts checked.
        EXPECT_EQ(button->isChecked(), id == 0);
        EXPECT_TRUE(button->isCheckable());
        EXPECT_TRUE(button->text().isEmpty());
        EXPECT_EQ(button->sizeHint(), QSize(32, 32));
    }
    EXPECT_EQ(selector.findChild<ChannelButton*>("ChannelButton3")->toolTip(), "Green(HEX)");
}

TEST(ChannelSelection, AClickReportsTheChannelIdAndMovesTheCheck)
{
    ChannelSelectionWidget selector(blueGreenRed);
    QSignalSpy changes(&selector, &ChannelSelectionWidget::channelChanged);
    auto* green = selector.findChild<ChannelButton*>("ChannelButton3");
    QTest::mouseClick(green, Qt::LeftButton);
    // ASSERT is needed because front() on the next line requires at least one recorded signal.
    ASSERT_EQ(changes.count(), 1);
    // The signal carries the channel id 2, not the list position 1.
    EXPECT_EQ(changes.front().front().toInt(), 2);
    EXPECT_TRUE(green->isChecked());
    // Checking one button releases the other, so one channel is selected at a time.
    EXPECT_FALSE(selector.findChild<ChannelButton*>("ChannelButton1")->isChecked());
}

TEST(ChannelSelection, AnEmptyListGivesNoButton)
{
    ChannelSelectionWidget selector({});
    EXPECT_TRUE(buttonsOf(selector).empty());
}

TEST(ChannelSelection, NamesAreRenewedOnlyFromAListOfTheSameLength)
{
    ChannelSelectionWidget selector(blueGreenRed);
    QList<Entry> renamed = blueGreenRed;
    renamed[1].name = "Green(VIC)";
    // The shortened list does contain the new name for Green, but its two entries do not match the
    // three buttons, so the whole update is ignored and the old name stays.
    selector.updateChannelNames(renamed.mid(0, 2));
    EXPECT_EQ(selector.findChild<ChannelButton*>("ChannelButton3")->toolTip(), "Green(HEX)");
    selector.updateChannelNames(renamed);
    EXPECT_EQ(selector.findChild<ChannelButton*>("ChannelButton3")->toolTip(), "Green(VIC)");
    EXPECT_EQ(selector.findChild<ChannelButton*>("ChannelButton5")->toolTip(), "Red(Cy5)");
}

TEST(ChannelSelection, EntriesComeFromTheChannelMapInIdOrder)
{
    LibOrvidQt::Data::ChannelMap channels;
    // Channel 4 is put in before channel 0 on purpose. The entries must still come out by
    // ascending id, whatever the order of insertion.
    channels[4] = {L"Cy5", L"target-2", L"#FFc12a22", L"Red"};
    channels[0] = {L"FAM", L"target-1", L"#FF2f39c0", L"Blue"};
    const QList<Entry> entries = channelEntries(channels);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].id, 0U);
    // The name is made from the last field and the first one, "Blue" and "FAM", and the target
    // name is left out.
    EXPECT_EQ(entries[0].name, "Blue(FAM)");
    EXPECT_EQ(entries[0].color, QColor(0x2f, 0x39, 0xc0));
    EXPECT_EQ(entries[1].id, 4U);
    EXPECT_EQ(entries[1].name, "Red(Cy5)");
    // An eight-digit colour text starts with the alpha value in Qt, so FF means opaque and the
    // remaining digits are red, green and blue.
    EXPECT_EQ(entries[1].color.alpha(), 255);
}

TEST(ChannelSelection, TheButtonDrawsADotInItsColourAtItsCentre)
{
    ChannelButton button(QColor(200, 0, 0));
    button.resize(40, 40);
    const QImage image = button.grab().toImage();
    // In a 40 x 40 button, (21, 21) is next to the centre and must lie inside the dot. (3, 3) is
    // near the corner and must lie outside it.
    EXPECT_EQ(image.pixelColor(21, 21), QColor(200, 0, 0));
    EXPECT_NE(image.pixelColor(3, 3), QColor(200, 0, 0));
}

// An editor whose rows are one label per channel.
class ChannelRowsEditor : public ChannelDependentParameterWidget {
public:
    std::vector<int> channels{0, 2};
    // Holds the channels of the rows last built. It starts empty and so differs from the wanted
    // channels, which makes the first update build the rows.
    std::vector<int> shownChannels;
    // Records the calls in sequence, so a test can check their order as well as whether they
    // happened.
    std::vector<std::string> calls;

    bool channelConfigurationChanged() override { return channels != shownChannels; }
    void clearChannelRows() override
    {
        calls.push_back("clear");
        shownChannels.clear();
    }
    void buildChannelRows() override
    {
        calls.push_back("build");
        // From here on both lists are equal, so configuration changes are no longer reported until
        // a test alters the wanted channels.
        shownChannels = channels;
    }
    void fillValues() override { calls.push_back("fill"); }
};

TEST(ChannelDependentParameterWidget, RowsAreRebuiltOnlyWhenTheChannelsChanged)
{
    ChannelRowsEditor editor;
    editor.updateValues();
    // The old rows must go before new ones are built, and values can be filled in only once the
    // rows exist.
    EXPECT_EQ(editor.calls, (std::vector<std::string>{"clear", "build", "fill"}));
    editor.calls.clear();
    editor.updateValues();
    EXPECT_EQ(editor.calls, (std::vector<std::string>{"fill"}));
    editor.calls.clear();
    // The number of channels stays at two and only an id changes, so comparing the count alone
    // would miss it.
    editor.channels = {0, 4};
    editor.updateValues();
    EXPECT_EQ(editor.calls, (std::vector<std::string>{"clear", "build", "fill"}));
}

TEST(ChannelDependentParameterWidget, ClearLayoutEmptiesNestedLayoutsAndDeletesTheirWidgets)
{
    QWidget owner;
    auto* layout = new QVBoxLayout(&owner);
    // A QPointer turns null when its object is deleted, which lets the end of the test see the
    // deletion without touching freed memory.
    QPointer<QLabel> top = new QLabel("top");
    layout->addWidget(top);
    auto* nested = new QHBoxLayout();
    layout->addLayout(nested);
    QPointer<QLabel> inner = new QLabel("inner");
    nested->addWidget(inner);
    // Stretches are layout items without a widget, so clearing must also cope with items that have
    // no widget to delete.
    nested->addStretch(1);
    layout->addStretch(1);
    // A child of a window that is not shown is invisible anyway, so without this call the checks
    // for hidden labels would prove nothing.
    owner.show();

    clearLayout(layout);
    EXPECT_EQ(layout->count(), 0);
    // The nested layout is read after the call, so its object must still exist at this point,
    // emptied of its items.
    EXPECT_EQ(nested->count(), 0);
    // Not drawn any more while they wait for their deletion.
    EXPECT_FALSE(top->isVisible());
    EXPECT_FALSE(inner->isVisible());
    // No event loop runs in this test, so the postponed deletions are carried out by hand. Up to
    // here the labels still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(top.isNull());
    EXPECT_TRUE(inner.isNull());
}

} // namespace
} // namespace Vostra::LibOrvidGui

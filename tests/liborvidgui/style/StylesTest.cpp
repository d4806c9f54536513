/*
 * Pins down the style sheet texts and colours that widgets share. The button sheets are compared
 * as exact text, so a changed space or a reordered declaration fails here even if the button looks
 * the same. The palettes are checked by size and by chosen entries, because other code picks
 * colours by index.
 */
#include "liborvidgui/style/Palette.h"
#include "liborvidgui/style/Styles.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <vector>

namespace Vostra::LibOrvidGui {
namespace {

// A width of 0 means that none is declared, not a button of zero width.
TEST(SmallButtonStyle, WithoutWidthHasNoWidthDeclaration)
{
    QPushButton button;
    setSmallButtonStyleSheet(&button, 0);
    EXPECT_EQ(button.styleSheet().toStdString(),
              "QPushButton{ font: 11px; padding-left: 4px; padding-right: 4px; padding-bottom: 4px; padding-top: "
              "4px; border: 1px solid #395A83;background-color: white ; }QPushButton:hover { background-color: "
              "#90b4cb; }QPushButton:disabled { background-color: #e6e6e6; border-color:gray}QPushButton:pressed { "
              "background-color: #395A83; }QPushButton:checked { background-color: #90b4cb; }");
}

// Compares only the first rule, where the width is inserted; the rules after it are covered by the
// full comparison above.
TEST(SmallButtonStyle, WidthIsDeclaredAfterTheBorder)
{
    QPushButton button;
    setSmallButtonStyleSheet(&button, 200);
    EXPECT_TRUE(button.styleSheet().startsWith(
        QStringLiteral("QPushButton{ font: 11px; padding-left: 4px; padding-right: 4px; padding-bottom: 4px; "
                       "padding-top: 4px; border: 1px solid #395A83;width:200;;background-color: white ; }")))
        << button.styleSheet().toStdString();
}

TEST(LargeButtonStyle, SameTextFromEveryCallAndThread)
{
    const std::string expected =
        "QPushButton{border: none;  color: white; background-color: #395A83;color: white;font-family:Familiar Pro; "
        "font-weight : 600; font-size: 11pt;min-height:60px;min-width:160px}QPushButton:pressed{background-color: "
        "#123255}QPushButton:hover{background-color: #B39864}QPushButton:disabled{background-color: #8692a5}";
    std::vector<std::future<QString>> firstCalls;
    for (int thread = 0; thread < 8; ++thread) {
        // launch::async forces separate threads. With the default policy a call could be put off
        // until get() and run on this thread, and nothing would run at the same time.
        firstCalls.push_back(std::async(std::launch::async, [] { return largeButtonStyleSheet(); }));
    }
    for (auto& text : firstCalls) {
        EXPECT_EQ(text.get().toStdString(), expected);
    }
    EXPECT_EQ(largeButtonStyleSheet().toStdString(), expected);
}

// Without a parent the label belongs to the caller, hence the unique_ptr.
TEST(BoldLabel, ThemeColouredBoldWithoutParent)
{
    const std::unique_ptr<QLabel> label(createBoldLabel(QStringLiteral("Role")));
    EXPECT_EQ(label->text(), QStringLiteral("Role"));
    EXPECT_EQ(label->parent(), nullptr);
    EXPECT_EQ(label->styleSheet(), QStringLiteral("QLabel{color:#395A83;font-weight: bold}"));
}

// Three channels, each positive or negative, give 2 x 2 x 2 = 8 entries. First and third positive,
// for example, is 1 + 4 = 5.
TEST(Palette, FullColourDotsAreIndexedByPositiveChannels)
{
    // Index = 1 (first channel positive) + 2 (second) + 4 (third).
    ASSERT_EQ(fullColorDotPalette.size(), 8);
    EXPECT_EQ(fullColorDotPalette[0], QColor(0x4B, 0x4F, 0x5D));       // all negative
    EXPECT_EQ(fullColorDotPalette[1 + 4], QColor(0xA6, 0x53, 0x9B));   // first and third
    EXPECT_EQ(fullColorDotPalette[2 + 4], QColor(0xF3, 0xE6, 0x00));   // second and third
    EXPECT_EQ(fullColorDotPalette[1 + 2 + 4], multiPositiveDotQColor); // all positive
}

TEST(Palette, ChannelColoursAreOpaqueAlphaFirst)
{
    // The expected QColor values are written red, green, blue, alpha, so the 0xff at the end is
    // the opacity, which the comparison includes.
    ASSERT_EQ(channelColors.size(), 6u);
    const QColor blue(channelColors.at(0));
    EXPECT_EQ(blue, QColor(0x2f, 0x39, 0xc0, 0xff));
    const QColor infraRed(channelColors.at(5));
    EXPECT_EQ(infraRed, QColor(0x68, 0x09, 0x2f, 0xff));
}

} // namespace
} // namespace Vostra::LibOrvidGui

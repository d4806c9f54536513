/*
 * Pins down the look and the input rules that the styling helpers give to plain Qt widgets. Each
 * test applies one helper to a widget that is never shown and compares the outcome with literal
 * values, so a style sheet text here has to match its helper character for character. The
 * threshold test also types into its field key by key, which brings the validator and the length
 * limit into play.
 */
#include "gui/helpers/WidgetStyling.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace Vostra::Gui {
namespace {

TEST(WidgetStyling, IconButtonSheetCarriesTheSizeAndTheIconFitsIt)
{
    QPushButton button;
    setupIconButton(&button, QStringLiteral(":/images/close.png"), QSize(40, 24));
    EXPECT_EQ(button.styleSheet(),
              QStringLiteral("QPushButton{padding-left: 5px; padding-right: 5px; padding-bottom: 5px; padding-top: 5px; "
                             "border: 1px solid #395A83;background-color: white ; width: 40; height:24;max-width: 100; "
                             "max-height:100;}QPushButton:hover { background-color: #E6CB94;}QPushButton:disabled { "
                             "background-color: #e6e6e6; border-color:gray;}QPushButton:pressed { background-color: "
                             "#395A83; }QPushButton:checked { background-color: #90b4cb; }"));
    EXPECT_EQ(button.iconSize(), QSize(40, 24));
    ASSERT_FALSE(button.icon().isNull());
    // An icon without sizes yields the invalid size -1 x -1 here, which passes the upper bound
    // below but fails the check that one side reaches its limit.
    const QSize drawn = button.icon().availableSizes().value(0);
    EXPECT_TRUE(drawn.width() <= 40 && drawn.height() <= 24) << drawn.width() << "x" << drawn.height();
    // One side has to reach the limit, so an image left too small fails as well. A square picture,
    // for example, would have to be drawn 24 x 24.
    EXPECT_TRUE(drawn.width() == 40 || drawn.height() == 24) << "scaled to fit, keeping its aspect ratio";
}

TEST(WidgetStyling, ProgressBarSheetHoldsItsTab)
{
    QProgressBar bar;
    setupProgressBarStyle(&bar);
    EXPECT_EQ(bar.styleSheet(), QStringLiteral("QProgressBar {border: 2px solid #395A83;\tborder-radius: 5px;"
                                               "text-align: center;}QProgressBar::chunk {background-color:#90b4cb;"
                                               "width: 10px;margin: 0.5px;}"));
}

TEST(WidgetStyling, IconButtonStyleSheetIsTheSharedText)
{
    EXPECT_EQ(iconButtonStyleSheet(),
              QStringLiteral("QPushButton{border:none;min-width:50;min-height:50;background-color:transparent;border: "
                             "1px solid white;}QPushButton:hover{border: 1px solid#90b4cb; background-color:white;"
                             "border-radius: 5px;}QPushButton:pressed{border: 1px solid#395A83; background-color: "
                             "#90b4cb;border-radius: 5px;}"));
    // Compares addresses, not texts: each call has to return a reference to the same string
    // object.
    EXPECT_EQ(&iconButtonStyleSheet(), &iconButtonStyleSheet());
}

// Typing goes through the validator and the length limit as a user's keys would.
TEST(WidgetStyling, ThresholdFieldTakesSixteenBitValuesOnly)
{
    // The field comes without a parent, so this pointer is its sole owner and deletes it.
    const std::unique_ptr<QLineEdit> edit(createThresholdLineEdit());
    EXPECT_EQ(edit->parent(), nullptr);
    EXPECT_EQ(edit->maxLength(), 5);
    EXPECT_EQ(edit->width(), 100);
    EXPECT_EQ(edit->minimumWidth(), 100);
    EXPECT_EQ(edit->maximumWidth(), 100);
    EXPECT_EQ(edit->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(edit->styleSheet(), QStringLiteral("font-size: 16px; font: bold; margin-left: 10px; margin-right: 25px;"));

    // 65536 stays in the field as an unfinished entry but is never acceptable input.
    const struct {
        const char* typed;
        const char* kept;
        bool acceptable;
    } cases[] = {{"65535", "65535", true}, {"0", "0", true},     {"65536", "65536", false},
                 {"123456", "12345", true}, {"12a", "12", true}, {"-1", "1", true}};
    for (const auto& entry : cases) {
        edit->clear();
        // One character per insert, because a validator refuses an insert as a whole: "12a" in one
        // piece would leave nothing, while here only the "a" is dropped.
        for (const QChar c : QString::fromLatin1(entry.typed)) {
            edit->insert(QString(c));
        }
        EXPECT_EQ(edit->text(), QString::fromLatin1(entry.kept)) << entry.typed;
        EXPECT_EQ(edit->hasAcceptableInput(), entry.acceptable) << entry.typed;
    }
}

} // namespace
} // namespace Vostra::Gui

/*
 * Checks constants that the screens share: the display mode names, the histogram bin width and the
 * check box style sheets. The sheet is compared as text, then searched for the pictures it names,
 * and finally rebuilt from the narrower variant to show that the two differ in one width only.
 */
#include "gui/constants/ScreenConstants.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QTranslator>

#include <gtest/gtest.h>

namespace Vostra::Gui {
namespace {

// Translates every text, as a foreign catalogue would.
class EveryTextTranslated : public QTranslator {
public:
    // A QTranslator with nothing loaded reports itself empty, and installTranslator() returns
    // false for an empty one, so the test needs this override.
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char*, int) const override
    {
        return QStringLiteral("<") + QString::fromUtf8(source) + QStringLiteral(">");
    }
};

TEST(ScreenConstants, DisplayModesKeepTheirSourceTexts)
{
    EveryTextTranslated catalogue;
    ASSERT_TRUE(QCoreApplication::installTranslator(&catalogue));
    ASSERT_EQ(QObject::tr("Shuffled"), QStringLiteral("<Shuffled>")) << "the catalogue is in force";
    // A list that called tr() when read would hold "<Shuffled>" at this point.
    EXPECT_EQ(Visualization::Dotplots::displayModeNames, QStringList({QStringLiteral("Shuffled"), QStringLiteral("Spatial")}));
    QCoreApplication::removeTranslator(&catalogue);
}

TEST(ScreenConstants, EightyBinsCoverTheSixteenBitRange)
{
    const double width = Visualization::Dotplots::histogramBinWidth;
    // Exact comparison is sound because 819.1875 is 819 + 3/16, which a double holds without
    // rounding. 80 bins end at 65535, and the last one starts at 79 * 819.1875 = 64715.8125.
    EXPECT_EQ(width, 819.1875);
    EXPECT_EQ(80 * width, 65535.0);
    EXPECT_EQ(79 * width, 64715.8125);
}

TEST(ScreenConstants, CheckBoxSheetReadsExactlyAndItsPicturesExist)
{
    EXPECT_EQ(linearLogCheckBoxStyleSheet,
              QStringLiteral("QCheckBox::indicator {width: 60px; height: 20px;}QCheckBox::indicator:unchecked{ image: "
                             "url(:/images/Global_Check_unchecked.png);}QCheckBox::indicator:unchecked:hover{ image: "
                             "url(:/images/Global_Uncheck_hover.png);}QCheckBox::indicator:unchecked:pressed{ image: "
                             "url(:/images/Global_Uncheck_hover.png);}QCheckBox::indicator:unchecked:disabled{ image: "
                             "url(:/images/Global_Check_unchecked_disable.png);}QCheckBox::indicator:checked{ image: "
                             "url(:/images/Global_Check.png); }QCheckBox::indicator:checked:hover{ image: "
                             "url(:/images/Global_Check_hover.png);}QCheckBox::indicator:checked:pressed{ image: "
                             "url(:/images/Global_Check_hover.png);}QCheckBox::indicator:checked:disabled{ image: "
                             "url(:/images/Global_Check_disable.png);}QCheckBox::indicator:indeterminate:hover{ image: "
                             "url(:/images/Global_Check_disable.png);}"));
    const QRegularExpression url(QStringLiteral("url\\(([^)]*)\\)"));
    auto matches = url.globalMatch(linearLogCheckBoxStyleSheet);
    int pictures = 0;
    while (matches.hasNext()) {
        const QString path = matches.next().captured(1);
        EXPECT_FALSE(QPixmap(path).isNull()) << path.toStdString();
        ++pictures;
    }
    // Nine rules name a picture, some of them the same one. Without this count, an expression that
    // matched nothing would let the loop pass.
    EXPECT_EQ(pictures, 9);
}

TEST(ScreenConstants, CheckBoxSheetsDifferOnlyInTheIndicatorWidth)
{
    const QString boxSheet = checkBoxIndicatorStyleSheet(20);
    EXPECT_TRUE(boxSheet.startsWith(QStringLiteral("QCheckBox::indicator {width: 20px; height: 20px;}QCheckBox::")));
    QString widened = boxSheet;
    // The brace in the pattern limits the replacement to the opening rule; the other rules start
    // with "{ image".
    widened.replace(QStringLiteral("{width: 20px;"), QStringLiteral("{width: 60px;"));
    EXPECT_EQ(widened, linearLogCheckBoxStyleSheet);
}

} // namespace
} // namespace Vostra::Gui

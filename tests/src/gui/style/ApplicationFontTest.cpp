#include "gui/style/ApplicationFont.h"

#include <QApplication>
#include <QDateTime>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStyle>
#include <QTableView>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace Vostra::Gui {
namespace {

TEST(ApplicationFont, TheInstalledFaceIsUsed)
{
    EXPECT_EQ(QFontInfo(applicationFont()).family(), QStringLiteral("DejaVu Sans Condensed"))
        << "scripts/setup installs the DejaVu fonts";
}

// The widest forms: a time stamp with a zone offset, and two broad bold initials.
TEST(ApplicationFont, FixedSizeTextsFitTheirPlaces)
{
    const QFont font = applicationFont();
    const QDateTime stamp(QDate(2026, 12, 16), QTime(21, 44, 55), QTimeZone(3600));
    const QString text = stamp.toString(Qt::ISODate);
    ASSERT_EQ(text, QStringLiteral("2026-12-16T21:44:55+01:00"));
    QTableView table;
    const int textMargin = table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1;
    EXPECT_LE(QFontMetrics(font).horizontalAdvance(text), 147 - 1 - 2 * textMargin);

    QFont bold = font;
    bold.setBold(true);
    // The ring is 30 pixels across with a 2-pixel border; the letters keep 2 pixels from it.
    EXPECT_LE(QFontMetrics(bold).horizontalAdvance(QStringLiteral("WM")), 30 - 2 * 2 - 2 * 2);
    EXPECT_LE(QFontMetrics(bold).height(), 30 - 2 * 2);
}

TEST(ApplicationFont, InstallingMakesItTheDefault)
{
    const QFont before = QApplication::font();
    installApplicationFont();
    EXPECT_EQ(QApplication::font().family(), applicationFont().family());
    EXPECT_EQ(QApplication::font().pixelSize(), 10);
    QApplication::setFont(before);
}

} // namespace
} // namespace Vostra::Gui

/*
 * Checks that pictures named by resource path are present in the program and can be decoded by Qt.
 */
#include <QImageReader>
#include <QMovie>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// Widgets and style sheets name these pictures; each must load from the resources.
TEST(Resources, EveryPictureLoads)
{
    const char* const names[] = {
        ":/images/close.png",         ":/images/Global_Close_1.png", ":/images/Global_Check.png",
        ":/images/login_out.png",     ":/images/btn_down.png",       ":/images/btn_up.png",
        ":/images/btn_down_hover.png", ":/images/btn_up_hover.png",  ":/images/Visibily2_on.png",
        ":/images/red-flag.png",      ":/images/yellow-flag.png",    ":/images/green-flag.png",
        ":/images/gray-flag.png",     ":/images/zephralreader/wait.png"};
    for (const char* name : names) {
        // QPixmap reports a missing or undecodable picture only by being null, so a wrong path
        // would otherwise go unnoticed until a widget appeared without it.
        const QPixmap pixmap(QString::fromLatin1(name));
        EXPECT_FALSE(pixmap.isNull()) << name;
    }
}

TEST(Resources, WaitingAnimationHasSeveralFrames)
{
    QMovie movie(QStringLiteral(":/images/waiting.gif"));
    ASSERT_TRUE(movie.isValid());
    EXPECT_GT(movie.frameCount(), 1);
    // Decodes the first frame without starting the movie, so that currentPixmap() has something to
    // return.
    EXPECT_TRUE(movie.jumpToFrame(0));
    EXPECT_FALSE(movie.currentPixmap().isNull());
}

} // namespace

// The pop-up frame's cached drop shadow against Qt's own effect: the same picture, for the
// first paint, after the content changed and after the frame was resized.
#include "liborvidgui/effects/CachedDropShadowEffect.h"

#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace Vostra::LibOrvidGui {
namespace {

// A grey field with a white frame in its middle, the frame holding a label.
struct FramedLabel {
    explicit FramedLabel(const std::function<QGraphicsEffect*(QWidget*)>& effectFor)
    {
        field.resize(420, 320);
        field.setAutoFillBackground(true);
        field.setStyleSheet(QStringLiteral("QWidget{background-color: #c0c0c0;}"));
        frame = new QWidget(&field);
        frame->setGeometry(110, 80, 200, 150);
        frame->setAutoFillBackground(true);
        frame->setStyleSheet(QStringLiteral("QWidget{background-color: white;}"));
        auto* layout = new QVBoxLayout(frame);
        label = new QLabel(QStringLiteral("first text"), frame);
        layout->addWidget(label);
        frame->setGraphicsEffect(effectFor(frame));
    }
    QImage picture() { return field.grab().toImage().convertToFormat(QImage::Format_ARGB32); }

    QWidget field;
    QWidget* frame = nullptr;
    QLabel* label = nullptr;
};

QGraphicsEffect* qtShadow(QWidget* frame)
{
    auto* shadow = new QGraphicsDropShadowEffect(frame);
    shadow->setBlurRadius(80);
    shadow->setColor(QColor(0, 0, 0, 120));
    shadow->setOffset(10, 10);
    return shadow;
}

QGraphicsEffect* cachedShadow(QWidget* frame)
{
    return new CachedDropShadowEffect(80, QColor(0, 0, 0, 120), QPointF(10, 10), frame);
}

// The largest difference of one colour channel between two pictures of one size.
int largestDifference(const QImage& first, const QImage& second)
{
    EXPECT_EQ(first.size(), second.size());
    int largest = 0;
    for (int y = 0; y < std::min(first.height(), second.height()); ++y) {
        for (int x = 0; x < std::min(first.width(), second.width()); ++x) {
            const QRgb a = first.pixel(x, y);
            const QRgb b = second.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        }
    }
    return largest;
}

TEST(CachedDropShadowEffect, PaintsWhatQtsEffectPaintsBeforeAndAfterTheContentChanges)
{
    FramedLabel qt(qtShadow);
    FramedLabel cached(cachedShadow);
    const QImage bare = FramedLabel([](QWidget*) { return nullptr; }).picture();
    const QImage first = qt.picture();
    ASSERT_GT(largestDifference(first, bare), 20) << "the shadow shows";
    EXPECT_LE(largestDifference(cached.picture(), first), 2);

    // A repaint of the content shows the new content, over the shadow drawn before.
    qt.label->setText(QStringLiteral("a much longer second text"));
    cached.label->setText(QStringLiteral("a much longer second text"));
    const QImage second = qt.picture();
    ASSERT_GT(largestDifference(second, first), 20);
    EXPECT_LE(largestDifference(cached.picture(), second), 2);
}

TEST(CachedDropShadowEffect, FollowsTheFramesNewSize)
{
    FramedLabel qt(qtShadow);
    FramedLabel cached(cachedShadow);
    cached.picture();
    qt.frame->resize(260, 120);
    cached.frame->resize(260, 120);
    EXPECT_LE(largestDifference(cached.picture(), qt.picture()), 2);
}

} // namespace
} // namespace Vostra::LibOrvidGui

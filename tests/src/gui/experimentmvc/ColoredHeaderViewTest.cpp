#include "PaintRecorder.h"
#include "TableModels.h"

#include "gui/experimentmvc/ColoredHeaderView.h"

#include <QApplication>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace Vostra::Gui {
namespace {

using ExperimentMvc::ColoredHeaderView;
using TestSupport::PaintRecorder;

// A view of four columns of 100 pixels under the header, shown.
class ColoredHeaderViewTest : public ::testing::Test {
protected:
    ColoredHeaderViewTest()
    {
        header = new ColoredHeaderView(Qt::Horizontal, &view, &view);
        view.setHeader(header);
        header->setDefaultSectionSize(100);
        header->setFixedHeight(60);
        view.resize(500, 300);
        view.show();
        QApplication::processEvents();
    }

    // The drawn header: texts and pictures.
    std::unique_ptr<PaintRecorder> rendered()
    {
        auto recorder = std::make_unique<PaintRecorder>();
        header->render(recorder.get());
        return recorder;
    }

    // Whether the sort arrow is drawn, and where it points: true for down.
    struct Arrow {
        QRectF target;
        bool pointsDown;
    };
    std::optional<Arrow> drawnArrow()
    {
        const auto recorder = rendered();
        if (recorder->pictures().empty()) {
            return std::nullopt;
        }
        EXPECT_EQ(recorder->pictures().size(), 1u);
        const auto picture = recorder->pictures().front();
        const QImage image = picture.image.convertToFormat(QImage::Format_ARGB32);
        // How wide the ink spreads in a band of rows: a down arrow is wide at the top.
        const auto inkWidth = [&](int firstRow, int lastRow) {
            int left = image.width();
            int right = -1;
            for (int y = firstRow; y <= lastRow; ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (qAlpha(image.pixel(x, y)) > 40) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
                }
            }
            return right - left;
        };
        const int half = image.height() / 2;
        return Arrow{picture.target, inkWidth(0, half - 1) > inkWidth(half, image.height() - 1)};
    }

    TestSupport::NoticeModel model{3, 4};
    QTreeView view;
    ColoredHeaderView* header = nullptr;
};

TEST_F(ColoredHeaderViewTest, TheModelsSortShowsTheArrowOnItsColumnDownForDescendingAndTurnedForAscending)
{
    view.setModel(&model);
    EXPECT_FALSE(drawnArrow()) << "hidden until a click or a sort";

    header->onModelSorted(2, Qt::DescendingOrder);
    auto arrow = drawnArrow();
    ASSERT_TRUE(arrow);
    EXPECT_TRUE(arrow->pointsDown);
    EXPECT_EQ(arrow->target.size(), QSizeF(6, 4));
    EXPECT_EQ(arrow->target.x(), (200 + 299) / 2 - 3) << "centred on section 2";
    EXPECT_GE(arrow->target.y(), 60 - 4 - 10) << "at the bottom";

    header->onModelSorted(2, Qt::AscendingOrder);
    arrow = drawnArrow();
    ASSERT_TRUE(arrow);
    EXPECT_FALSE(arrow->pointsDown);

    header->onModelSorted(-1, Qt::AscendingOrder);
    EXPECT_FALSE(drawnArrow());
}

TEST_F(ColoredHeaderViewTest, AClickShowsTheArrowOnTheClickedSection)
{
    // As the tables set it up: sorting on, arrow hidden.
    view.setModel(&model);
    view.setSortingEnabled(true);
    header->setSortIndicatorShown(false);
    QApplication::processEvents();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(150, 30));
    EXPECT_TRUE(header->isSortIndicatorShown());
    const auto arrow = drawnArrow();
    ASSERT_TRUE(arrow);
    EXPECT_TRUE(QRectF(100, 0, 100, 60).contains(arrow->target));
}

TEST_F(ColoredHeaderViewTest, EachSectionShowsItsGroupTitleAboveItsTitleInTheModelsColourOrBlack)
{
    model.setHeaderData(1, Qt::Horizontal, QColor(Qt::red), Qt::ForegroundRole);
    model.setHeaderData(1, Qt::Horizontal, "P1", Qt::UserRole + 3);
    model.setHeaderData(2, Qt::Horizontal, QBrush(Qt::blue), Qt::ForegroundRole);
    model.setHeaderData(3, Qt::Horizontal, "not a colour", Qt::ForegroundRole);
    view.setModel(&model);
    const auto recorder = rendered();
    const auto textAt = [&](const QString& text) {
        for (const auto& drawn : recorder->texts()) {
            if (drawn.text == text) {
                return drawn;
            }
        }
        ADD_FAILURE() << "not drawn: " << text.toStdString();
        return TestSupport::DrawnText{};
    };
    EXPECT_EQ(textAt("h0").color, QColor(Qt::black)) << "no foreground data";
    EXPECT_EQ(textAt("h1").color, QColor(Qt::red));
    EXPECT_EQ(textAt("h2").color, QColor(Qt::blue));
    EXPECT_EQ(textAt("h3").color, QColor(Qt::black)) << "data that is no colour";
    const auto groupTitle = textAt("P1");
    EXPECT_EQ(groupTitle.color, QColor(Qt::red));
    EXPECT_LT(groupTitle.position.y(), 30) << "upper half";
    EXPECT_GT(textAt("h1").position.y(), 30) << "lower half";
    EXPECT_GE(groupTitle.position.x(), 100);
    EXPECT_LT(groupTitle.position.x(), 200);
}

// A title wider than its 100-pixel section stays within it: wrapped when it holds blanks, else
// shortened; the sections beside it, without titles, stay blank.
TEST_F(ColoredHeaderViewTest, ATitleWiderThanItsSectionStaysWithinIt)
{
    const struct {
        QString title;
        bool wrapped;
    } table[] = {
        {QStringLiteral("Relative Uncertainty (CI 95%)"), true},
        {QStringLiteral("Supercalifragilistic_concentration"), false},
    };
    header->setFixedHeight(150);
    view.setModel(&model);
    for (const int column : {0, 2, 3}) {
        model.setHeaderData(column, Qt::Horizontal, QString(), Qt::DisplayRole);
    }
    for (const auto& row : table) {
        model.setHeaderData(1, Qt::Horizontal, row.title, Qt::DisplayRole);
        ASSERT_GT(header->fontMetrics().horizontalAdvance(row.title), 100) << "wider than the section";
        const QImage picture = header->grab().toImage();
        int inkInside = 0;
        int inkOutside = 0;
        for (int y = 75; y < 140; ++y) { // the lower half, above the bottom line
            for (int x = 0; x < 400; ++x) {
                const bool ink = qGray(picture.pixel(x, y)) < 160;
                (x >= 100 && x < 200 ? inkInside : inkOutside) += ink ? 1 : 0;
            }
        }
        EXPECT_GT(inkInside, 0) << row.title.toStdString();
        EXPECT_EQ(inkOutside, 0) << row.title.toStdString();

        PaintRecorder recorder;
        header->render(&recorder);
        const QString drawn = recorder.textList().join(QLatin1Char(' '));
        if (row.wrapped) {
            EXPECT_EQ(drawn, row.title) << "every word, on more lines";
            EXPECT_GT(recorder.texts().size(), 1u);
        } else {
            EXPECT_TRUE(drawn.contains(QChar(0x2026))) << drawn.toStdString();
        }
    }
}

TEST(ColoredHeaderViewDeathTest, AHeaderWithoutViewEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(ColoredHeaderView(Qt::Horizontal, nullptr), "");
}

} // namespace
} // namespace Vostra::Gui

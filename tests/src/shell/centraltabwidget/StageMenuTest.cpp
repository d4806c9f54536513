/*
 * Checks the geometry, fonts, mouse handling and painting of the stage menu and the pages it
 * opens. The fixture fills a widget with stages, and the tests send mouse events straight to the
 * graphics scene in scene coordinates. At full scale a normal stage is 190 wide, an open or
 * hovered one 260, and stages start 170 apart, so each expanded stage pushes the later ones 70 to
 * the right. Sub-tab cells get their rectangles during painting, so a test paints before it clicks
 * on a cell or reads one.
 */
#include "shell/centraltabwidget/CentralTabWidget.h"
#include "shell/centraltabwidget/GraphicSceneWithClick.h"
#include "shell/centraltabwidget/Menu.h"
#include "shell/centraltabwidget/TabItem.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace Vostra::Gui::CentralTabWidget {
namespace {

// Five stages as the central screen builds them: two, two, three, two and one sub-tab.
class StageMenuTest : public ::testing::Test {
protected:
    StageMenuTest()
    {
        const std::pair<const char*, int> stages[] = {
            {"QUALITY CONTROL", 2}, {"SETUP", 2}, {"ANALYZE DATA", 3}, {"VIEW RESULTS", 2}, {"EXPORT", 1}};
        for (const auto& [label, subTabs] : stages) {
            const std::size_t tab = widget.addTab(label);
            for (int sub = 0; sub < subTabs; ++sub) {
                auto* page = new QWidget;
                // Keyed by stage and sub-tab, so that a test can name the page it expects in
                // front. The map does not own the pages.
                pages[{tab, static_cast<std::size_t>(sub)}] = page;
                widget.addSubTab(tab, QStringLiteral("Page %1").arg(sub), page);
            }
        }
    }

    // The positions depend on the width of the view, which the layout settles while events are
    // processed. The width is therefore checked before a test relies on any coordinate.
    void showWithViewWidth(int width)
    {
        widget.resize(width, 300);
        widget.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(widget.menu()->view()->width(), width);
    }

    GraphicSceneWithClick* scene() const { return widget.menu()->scene(); }
    TabItem* stage(int i) const { return scene()->stages().at(i); }

    // Goes to the scene directly and bypasses the view, so no mapping from widget coordinates
    // takes place. A move carries no pressed buttons.
    void sendMouse(QEvent::Type type, QPointF scenePosition, Qt::MouseButton button = Qt::NoButton)
    {
        QGraphicsSceneMouseEvent event(type);
        event.setScenePos(scenePosition);
        event.setButton(button);
        event.setButtons(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::MouseButtons(button));
        QCoreApplication::sendEvent(scene(), &event);
    }
    void moveTo(QPointF p) { sendMouse(QEvent::GraphicsSceneMouseMove, p); }
    // A press without a release, so the tests expect the menu to act on the press.
    void click(QPointF p, Qt::MouseButton button = Qt::LeftButton)
    {
        sendMouse(QEvent::GraphicsSceneMousePress, p, button);
    }
    // The sub-tab cells are measured while painting.
    void paintScene()
    {
        // Source and target rectangles are equal, so the scene is painted at its own size. The
        // width of 1400 covers the widest view used here, 1366.
        QImage image(1400, 60, QImage::Format_ARGB32);
        QPainter painter(&image);
        scene()->render(&painter, QRectF(0, 0, 1400, 60), QRectF(0, 0, 1400, 60));
    }

    CentralTabWidget widget;
    std::map<std::pair<std::size_t, std::size_t>, QWidget*> pages;
};

TEST_F(StageMenuTest, FullWidthPlacesStagesPastEachExpandedOne)
{
    // Both widths give the same positions, so the menu does not grow beyond 950. With stage 0
    // open, the others start at 240, 410, 580 and 750.
    for (int width : {950, 1366}) {
        showWithViewWidth(width);
        EXPECT_EQ(stage(0)->state(), TabItem::Open);
        EXPECT_EQ(stage(0)->pos().x(), 0);
        EXPECT_EQ(stage(0)->boundingRect().width(), 260);
        for (int i = 1; i < 5; ++i) {
            EXPECT_EQ(stage(i)->pos().x(), 170 * i + 70) << width << " stage " << i;
            EXPECT_EQ(stage(i)->boundingRect().width(), 190);
            EXPECT_EQ(stage(i)->objectName(), stage(i)->label());
        }
    }
}

TEST_F(StageMenuTest, FontsSwitchBelowFourFifthsOfFullWidth)
{
    struct Case {
        int width;
        int label, subTab, title;
    };
    // 760 / 950 is 0.8, where the larger fonts still apply; 759 lies just below and gets the
    // smaller ones. At 0.8 stage 2 starts at 410 * 0.8 = 328.
    for (const Case c : {Case{760, 10, 9, 8}, Case{759, 8, 7, 7}}) {
        showWithViewWidth(c.width);
        const double scale = c.width / 950.0;
        EXPECT_DOUBLE_EQ(stage(2)->menuScale(), scale);
        EXPECT_DOUBLE_EQ(stage(2)->pos().x(), (2 * 170 + 70) * scale);
        EXPECT_EQ(stage(2)->labelFont().pointSize(), c.label) << c.width;
        EXPECT_EQ(stage(2)->labelFont().family(), "Familiar Pro");
        EXPECT_EQ(stage(2)->labelFont().weight(), QFont::Bold);
        EXPECT_EQ(stage(2)->subTabFont(false).pointSize(), c.subTab) << c.width;
        EXPECT_EQ(stage(2)->subTabFont(false).family(), "Arial");
        EXPECT_EQ(stage(2)->titleFont().pointSize(), c.title) << c.width;
    }
}

TEST_F(StageMenuTest, HoverWidensStageUntilTheMouseLeaves)
{
    showWithViewWidth(950);
    // Stage 2 starts at 410 and is 190 wide, so this is its middle.
    moveTo({410 + 95, 40});
    ASSERT_EQ(scene()->hoveredStage(), stage(2));
    EXPECT_EQ(stage(2)->state(), TabItem::Hovered);
    EXPECT_EQ(stage(2)->boundingRect().width(), 260);
    // Two expanded stages now lie before stage 3, the open one and the hovered one, so it moves by
    // 2 * 70, from 580 to 650.
    EXPECT_EQ(stage(3)->pos().x(), 3 * 170 + 140);
    EXPECT_EQ(stage(0)->state(), TabItem::Open);
    paintScene();
    const QList<QRectF> cells = stage(2)->subTabRectangles();
    ASSERT_EQ(cells.size(), 3);
    // The row lies under the stage's title, as tall as the title font, down to the outline.
    const double titleBottom = 3 + std::ceil(QFontMetricsF(stage(2)->titleFont()).height());
    // A third of 260 is 86.67, which becomes 87. The last cell therefore starts at 2 * 87 = 174.
    EXPECT_EQ(cells.at(2), QRectF(174, titleBottom, 87, 53 - titleBottom));

    // Moving onto the open stage never makes it hovered; the hovered one returns to normal.
    moveTo({100, 40});
    EXPECT_EQ(scene()->hoveredStage(), nullptr);
    EXPECT_EQ(stage(0)->state(), TabItem::Open);
    EXPECT_EQ(stage(2)->state(), TabItem::Normal);

    // Hovers again, because the move onto the open stage has ended the first hover and the leave
    // event needs one to end.
    moveTo({410 + 95, 40});
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget.menu()->view()->viewport(), &leave);
    EXPECT_EQ(scene()->hoveredStage(), nullptr);
    EXPECT_EQ(stage(2)->boundingRect().width(), 190);
    EXPECT_EQ(stage(3)->pos().x(), 3 * 170 + 70);
}

TEST_F(StageMenuTest, LeftClicksOpenASubTabOnce)
{
    showWithViewWidth(950);
    QSignalSpy opened(&widget, &CentralTabWidget::tabOpened);
    std::vector<std::pair<std::size_t, std::size_t>> items;
    QObject::connect(widget.menu(), &Menu::itemOpened,
                     [&items](std::size_t tab, std::size_t subTab) { items.emplace_back(tab, subTab); });

    // Outside the sub-tab row of a stage that was not open: its first sub-tab.
    moveTo({410 + 95, 40});
    // Height 10 is above the sub-tab row, and 540 lies within the widened stage, which reaches
    // from 410 to 670.
    click({410 + 130, 10});
    // The additional parentheses keep the macro from splitting its argument at the commas of the
    // template and the braces. The page lookups below need them for the same reason.
    EXPECT_EQ(items, (std::vector<std::pair<std::size_t, std::size_t>>{{2, 0}}));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(widget.currentWidget(), (pages[{2, 0}]));
    EXPECT_EQ(stage(0)->state(), TabItem::Normal);
    EXPECT_EQ(scene()->openStage(), stage(2));

    // A cell of a hovered stage opens that sub-tab.
    const double viewResults = 3 * 170 + 70;
    moveTo({viewResults + 95, 40});
    paintScene();
    // This is 170 into a stage of width 260 with two cells of 130, so it falls into the second
    // cell, sub-tab 1. The painting before it is needed, as it measures the cells.
    click({viewResults + 130 + 40, 40});
    EXPECT_EQ(widget.currentWidget(), (pages[{3, 1}]));
    EXPECT_EQ(stage(3)->currentSubTab(), 1);
    EXPECT_EQ(opened.size(), 2);

    // Outside the row of the open stage: the sub-tab last shown.
    click({viewResults + 130, 10});
    EXPECT_EQ(widget.currentWidget(), (pages[{3, 1}]));
    EXPECT_EQ(opened.size(), 3);
}

TEST_F(StageMenuTest, RightClickAndClickOnNothingChangeNothing)
{
    showWithViewWidth(950);
    QSignalSpy opened(&widget, &CentralTabWidget::tabOpened);
    QWidget* shown = widget.currentWidget();
    click({410 + 95, 40}, Qt::RightButton);
    // The last stage starts at 750 and is 190 wide, so it ends at 940 and this press finds no
    // stage.
    click({940, 5});
    EXPECT_EQ(opened.size(), 0);
    EXPECT_EQ(scene()->openStage(), stage(0));
    EXPECT_EQ(stage(2)->state(), TabItem::Normal);
    EXPECT_EQ(widget.currentWidget(), shown);
}

TEST_F(StageMenuTest, ExportNeverShowsASubTabRow)
{
    showWithViewWidth(950);
    const double exportX = 4 * 170 + 70;
    moveTo({exportX + 95, 40});
    paintScene();
    // The list keeps one entry for the one sub-tab, but the rectangle is null, so no cell can be
    // hit.
    EXPECT_EQ(stage(4)->subTabRectangles(), QList<QRectF>{QRectF()});
    // Height 40 is where other stages have their row. Here the click opens the single page. The
    // scene is then painted again, since an open stage could show a row that a hovered one does
    // not.
    click({exportX + 130, 40});
    EXPECT_EQ(widget.currentWidget(), (pages[{4, 0}]));
    paintScene();
    EXPECT_EQ(stage(4)->subTabRectangles(), QList<QRectF>{QRectF()});
}

TEST_F(StageMenuTest, OpenItemShowsThePageAndSignalsOnce)
{
    showWithViewWidth(950);
    QSignalSpy opened(&widget, &CentralTabWidget::tabOpened);
    widget.openItem(2, 1);
    EXPECT_EQ(widget.currentWidget(), (pages[{2, 1}]));
    EXPECT_EQ(scene()->openStage(), stage(2));
    EXPECT_EQ(stage(2)->currentSubTab(), 1);
    EXPECT_EQ(stage(0)->state(), TabItem::Normal);
    EXPECT_EQ(stage(3)->pos().x(), 3 * 170 + 70);
    EXPECT_EQ(opened.size(), 1);

    // A pair without a page keeps the page shown and still signals.
    widget.openItem(4, 3);
    EXPECT_EQ(widget.currentWidget(), (pages[{2, 1}]));
    EXPECT_EQ(opened.size(), 2);
    // The count is 2 + 2 + 3 + 2 + 1; asking for a missing pair adds no page.
    EXPECT_EQ(widget.pages().size(), 10);
}

// The rows and columns of the image that hold ink darker than the background at (0, 0).
QRect inkBounds(const QImage& image)
{
    // The corner pixel is taken as background, so it must be free of ink in the images passed in.
    const QRgb background = image.pixel(0, 0);
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Grey levels that differ by 60 or less are ignored, which leaves out the faint edges
            // of smoothed text.
            if (std::abs(qGray(pixel) - qGray(background)) > 60) {
                // Uniting with the null rectangle gives the other one, so the first ink pixel
                // starts the bounds. An image without ink returns a null rectangle.
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

// Each two-line sub-tab title of an open stage, painted by the stage, has the ink of the same
// text painted without bounds: no line loses its descenders or its top, at full and small fonts.
TEST(StageTitleTest, TwoLineSubTabTitlesArePaintedWhole)
{
    // 0.79 lies just below the 0.8 at which the menu changes to its small fonts, so both sets are
    // covered.
    for (const double scale : {1.0, 0.79}) {
        TabItem stage(QStringLiteral("ANALYZE DATA"));
        stage.addSubTab(QStringLiteral("Plots And\nPopulations"));
        stage.addSubTab(QStringLiteral("Explore\nZephrals"));
        stage.setMenuScale(scale);
        stage.setCurrentSubTab(0);
        const QRectF bounds = stage.boundingRect();
        QImage painted(bounds.size().toSize(), QImage::Format_RGB32);
        painted.fill(Qt::white);
        {
            // The inner block ends the painter before the image is read.
            QPainter painter(&painted);
            painter.setRenderHint(QPainter::Antialiasing);
            // The stage is painted without an option or a widget, so this test holds only as long
            // as paint needs neither.
            stage.paint(&painter, nullptr, nullptr);
        }
        const QList<QRectF> cells = stage.subTabRectangles();
        ASSERT_EQ(cells.size(), 2);
        for (int i = 0; i < 2; ++i) {
            // Clipped to the image because QImage::copy fills what lies outside with zero, which
            // is black in this format and would count as ink.
            const QRect cell = cells.at(i).toAlignedRect().intersected(painted.rect());
            // The cell without the stage's curved outline at its ends and along its bottom edge.
            const QRect inside = cell.adjusted(12, 0, -12, -2);
            const QRect drawn = inkBounds(painted.copy(inside));

            QImage free(200, 120, QImage::Format_RGB32);
            free.fill(Qt::white);
            {
                QPainter painter(&free);
                // Sub-tab 0 is the current one, so its reference text takes the font of a selected
                // sub-tab and the other text the plain one.
                painter.setFont(stage.subTabFont(i == 0));
                painter.drawText(QRectF(0, 0, 200, 120), Qt::AlignCenter, stage.subTabLabels().at(i));
            }
            const QRect whole = inkBounds(free);
            // Equal heights mean that no line was cut. The next two checks ask for at least one
            // free pixel row above and below, so that the ink does not touch an edge of the cell.
            EXPECT_EQ(drawn.height(), whole.height()) << "scale " << scale << ", sub-tab " << i;
            EXPECT_GT(drawn.top(), 0) << "scale " << scale << ", sub-tab " << i;
            EXPECT_LT(drawn.bottom(), inside.height() - 1) << "scale " << scale << ", sub-tab " << i;
        }
    }
}

} // namespace
} // namespace Vostra::Gui::CentralTabWidget

/*
 * Checks three small widgets through what a user would see: painted pixels, visible children and
 * column widths. The background test compares a fixed widget with a plain one in a single picture
 * of their window. The group box tests fold and unfold the same nested content, once through the
 * setter and once through the keyboard. The audit trail tests read the section widths with and
 * without a parent.
 */
#include "liborvidgui/widgets/AuditTrailViewer.h"
#include "liborvidgui/widgets/CollapsableGroupBox.h"
#include "liborvidgui/widgets/WidgetBackgroundFixer.h"

#include <QHeaderView>
#include <QLabel>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace Vostra::LibOrvidGui {
namespace {

// A widget class of its own (with its own meta-object), which style sheets do not paint.
class Plain : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

TEST(WidgetBackgroundFixer, PaintsTheStyleSheetBackground)
{
    QWidget window;
    // The window fills itself with white, so a child that does not paint its own background shows
    // white in the picture.
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(Qt::white));
    window.resize(40, 20);
    auto* fixed = new WidgetBackgroundFixer<Plain>(&window);
    auto* plain = new Plain(&window);
    fixed->setGeometry(0, 0, 20, 20);
    plain->setGeometry(20, 0, 20, 20);
    fixed->setStyleSheet(QStringLiteral("background-color: #ff0000;"));
    plain->setStyleSheet(QStringLiteral("background-color: #ff0000;"));
    const QImage picture = window.grab().toImage();
    EXPECT_EQ(picture.pixelColor(10, 10), QColor(255, 0, 0));
    EXPECT_EQ(picture.pixelColor(30, 10), QColor(255, 255, 255));
}

// Builds a shown group box holding a label, a spacer and a second label in a nested layout. The
// member initializers run before the constructor body, so the labels and the spacer exist when the
// layout takes them. The window has to be shown, because isVisible() is false for children of a
// hidden window.
struct GroupBoxFixture {
    GroupBoxFixture()
    {
        auto* content = new QVBoxLayout;
        content->addWidget(top);
        content->addItem(spacer);
        auto* nested = new QVBoxLayout;
        nested->addWidget(inner);
        content->addLayout(nested);
        box = new CollapsableGroupBox(QStringLiteral("Contrast"), content, &window);
        window.show();
    }

    QWidget window;
    QLabel* top = new QLabel(QStringLiteral("top"));
    QLabel* inner = new QLabel(QStringLiteral("inner"));
    QSpacerItem* spacer = new QSpacerItem(10, 30, QSizePolicy::Fixed, QSizePolicy::Fixed);
    CollapsableGroupBox* box = nullptr;
};

TEST(CollapsableGroupBox, FoldingHidesNestedWidgetsAndKeepsSpacers)
{
    GroupBoxFixture f;
    EXPECT_TRUE(f.box->isCheckable());
    EXPECT_TRUE(f.box->isChecked());
    EXPECT_TRUE(f.inner->isVisible());

    f.box->setCollapsed(true);
    EXPECT_FALSE(f.box->isChecked());
    EXPECT_FALSE(f.top->isVisible());
    EXPECT_FALSE(f.inner->isVisible());
    // The spacer is no widget and cannot be hidden; its size must survive folding, so that
    // unfolding restores the same layout.
    EXPECT_EQ(f.spacer->sizeHint(), QSize(10, 30));

    f.box->setCollapsed(false);
    EXPECT_TRUE(f.box->isChecked());
    EXPECT_TRUE(f.top->isVisible());
    EXPECT_TRUE(f.inner->isVisible());
}

TEST(CollapsableGroupBox, ClickingTheTitleFolds)
{
    GroupBoxFixture f;
    f.box->setFocus();
    QTest::keyClick(f.box, Qt::Key_Space); // a click on the check box, from the keyboard
    EXPECT_FALSE(f.box->isChecked());
    EXPECT_FALSE(f.inner->isVisible());
    // The second key press checks the box again, so the check state drives folding both ways.
    QTest::keyClick(f.box, Qt::Key_Space);
    EXPECT_TRUE(f.inner->isVisible());
}


TEST(AuditTrailViewer, SizedBySixTenthsOfItsParent)
{
    QStandardItemModel model(2, 3);
    QWidget parent;
    parent.resize(1000, 700);
    // Declared after the parent, the viewer is destroyed first and leaves the parent's child list,
    // so it is not deleted twice.
    AuditTrailViewer viewer(&model, &parent);
    auto* table = viewer.findChild<QTableView*>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(viewer.objectName(), QStringLiteral("AudtilTrailViewer"));
    EXPECT_EQ(table->minimumWidth(), 600);
    EXPECT_EQ(table->maximumWidth(), 600);
    const QHeaderView* header = table->horizontalHeader();
    EXPECT_EQ(header->sectionSize(0), 147);
    EXPECT_EQ(header->sectionSize(1), 147);
    // The entry column stretches over the rest of the table; its own width shows without it.
    EXPECT_EQ(header->sectionSize(2), 600 - 2 - 147 - 147);
    // Up to here the last section measured 600 - 2 - 147 - 147 = 304; without the stretch it
    // returns to 273.
    table->horizontalHeader()->setStretchLastSection(false);
    EXPECT_EQ(header->sectionSize(2), 273);
    EXPECT_FALSE(table->verticalHeader()->isVisible());
}

TEST(AuditTrailViewer, FixedSectionsWithoutParent)
{
    QStandardItemModel model(2, 3);
    // With no parent to take a share of, the sections get set widths instead.
    AuditTrailViewer viewer(&model, nullptr);
    const QHeaderView* header = viewer.findChild<QTableView*>()->horizontalHeader();
    EXPECT_EQ(header->sectionSize(0), 200);
    EXPECT_EQ(header->sectionSize(1), 100);
    EXPECT_EQ(header->sectionSize(2), 350);
}

} // namespace
} // namespace Vostra::LibOrvidGui

#include "SmallWidgetsTest.moc"

#include "PaintRecorder.h"

#include "gui/experimentmvc/ChamberListWidget.h"
#include "gui/style/StyleSheetRegistry.h"
#include "liborvidgui/helpers/QualityFlags.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Vostra::Gui {
namespace {

using TestSupport::PaintRecorder;

const QString name31 = QString(31, QLatin1Char('n'));
const QString name32 = QStringLiteral("0123456789012345678901234567890X");
const QString name40 = QStringLiteral("0123456789012345678901234567890X--tail--");

// One row per case: name, flag, excluded droplets, enabled.
struct Row {
    QString name;
    QVariant flag;
    bool excluded;
    bool enabled;
};

class ChamberNameWithFlagDelegateTest : public ::testing::Test {
protected:
    ChamberNameWithFlagDelegateTest()
    {
        const Row rows[] = {
            {"C1-A1", "Red", false, true},     {"C1-A2", "Yellow", false, true}, {"C1-A3", "Green", true, true},
            {"C1-A4", "Red", false, false},    {name31, "Purple", false, true},  {name32, QVariant(), false, true},
            {name40, "Gray", true, true},
        };
        for (const auto& row : rows) {
            auto* item = new QStandardItem(row.name);
            item->setData(row.flag, Qt::UserRole + 1);
            item->setData(row.excluded, Qt::UserRole + 2);
            item->setEnabled(row.enabled);
            model.appendRow(item);
        }
        list = std::make_unique<ExperimentMvc::ChamberListWidget>("", &model);
        list->resize(300, 400);
        list->show();
        QApplication::processEvents();
    }
    ~ChamberNameWithFlagDelegateTest() override { StyleSheetRegistry::instance().updateResolution(QSize(1400, 1000)); }

    QRect cell(int row) const { return list->visualRect(model.index(row, 0)); }

    // What the list paints in the row: its texts and pictures.
    struct Painted {
        QStringList texts;
        std::vector<TestSupport::DrawnPicture> pictures;
    };
    Painted paintedRow(int row)
    {
        PaintRecorder recorder;
        {
            QPainter painter(&recorder);
            QStyleOptionViewItem option;
            option.initFrom(list.get());
            option.rect = cell(row);
            option.state = QStyle::State_None;
            if (model.item(row)->isEnabled()) {
                option.state |= QStyle::State_Enabled;
            }
            list->itemDelegateForColumn(0)->paint(&painter, option, model.index(row, 0));
        }
        return {recorder.textList(), recorder.pictures()};
    }

    static QImage flagImage(const QString& name) { return LibOrvidGui::qualityFlagPixmap(name).toImage(); }

    QStandardItemModel model;
    std::unique_ptr<ExperimentMvc::ChamberListWidget> list;
};

TEST_F(ChamberNameWithFlagDelegateTest, EachRowShowsItsNumberNameAndFlag)
{
    const QImage overlay = QPixmap(":/images/flag_overlay_excluded.png").toImage();
    ASSERT_FALSE(overlay.isNull());
    const struct {
        int row;
        QStringList texts;
        std::vector<QImage> pictures;
    } table[] = {
        {0, {"1.", "C1-A1"}, {flagImage("Red")}},
        {2, {"3.", "C1-A3"}, {flagImage("Green"), overlay}},
        {3, {"4.", "C1-A4"}, {flagImage("Gray")}},  // disabled
        {4, {"5.", name31}, {}},                     // a flag name of no flag
        {5, {"6.", name32 + "..."}, {flagImage("Gray")}},
        {6, {"7.", name40.left(32) + "..."}, {flagImage("Gray"), overlay}},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.row);
        const Painted painted = paintedRow(row.row);
        EXPECT_EQ(painted.texts, row.texts);
        ASSERT_EQ(painted.pictures.size(), row.pictures.size());
        for (std::size_t i = 0; i < row.pictures.size(); ++i) {
            EXPECT_EQ(painted.pictures[i].image, row.pictures[i]) << i;
            EXPECT_EQ(painted.pictures[i].target,
                      QRectF(cell(row.row).right() - 16 - 16, cell(row.row).center().y() - 8, 17, 17));
        }
    }
    EXPECT_EQ(cell(3).height(), 30);
}

TEST_F(ChamberNameWithFlagDelegateTest, TheToolTipHoldsTheWholeName)
{
    QHelpEvent event(QEvent::ToolTip, cell(6).center(), list->viewport()->mapToGlobal(cell(6).center()));
    QApplication::sendEvent(list->viewport(), &event);
    EXPECT_EQ(QToolTip::text(), name40);
    QToolTip::hideText();
}

TEST_F(ChamberNameWithFlagDelegateTest, AtTheLowResolutionTheNameNarrowsAndTheFlagMovesLeft)
{
    const auto inkRight = [&](int row) {
        QImage image(cell(row).size() + QSize(cell(row).left(), 0), QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.translate(0, -cell(row).top());
            QStyleOptionViewItem option;
            option.initFrom(list.get());
            option.rect = cell(row);
            option.state = QStyle::State_Enabled;
            list->itemDelegateForColumn(0)->paint(&painter, option, model.index(row, 0));
        }
        // The right-most dark pixel (the row number is grey).
        int right = -1;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (qGray(image.pixel(x, y)) < 128) {
                    right = x;
                }
            }
        }
        return right;
    };
    // Row 4: a long name without flag.
    const int highInk = inkRight(4);
    const QRectF highFlag = paintedRow(0).pictures.at(0).target;
    StyleSheetRegistry::instance().updateResolution(QSize(1400, 900));
    const int width = cell(4).width() - 17;
    const int narrowRight = cell(4).left() + 25 + static_cast<int>(std::ceil(width / 1.75));
    EXPECT_LE(inkRight(4), narrowRight);
    EXPECT_GT(highInk, narrowRight) << "the name is long enough to show it";
    EXPECT_EQ(paintedRow(0).pictures.at(0).target, highFlag.translated(-100, 0));
}

} // namespace
} // namespace Vostra::Gui

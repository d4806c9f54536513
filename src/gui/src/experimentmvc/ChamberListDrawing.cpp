#include "gui/experimentmvc/ChamberListDrawing.h"

#include "liborvidgui/helpers/QualityFlags.h"
#include "liborvidgui/style/Palette.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QRect>

namespace Vostra::Gui::ExperimentMvc {

namespace {

constexpr int shortenedNameLength = 32;

// The flag pictures are drawn on every row of every repaint: made once, then kept in Qt's
// pixmap cache under a key of their own (loading by file name looks at the file each time).
template <typename Make>
QPixmap cachedPicture(const QString& key, Make make)
{
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = make();
        QPixmapCache::insert(key, picture);
    }
    return picture;
}

} // namespace

ChamberListDrawing::~ChamberListDrawing() = default;

void ChamberListDrawing::drawBackground(QPainter* painter, const QRect& rect, bool selected) const
{
    // The painter's pen stays for the name.
    painter->fillRect(rect, QColor(selected ? LibOrvidGui::selectionColor : LibOrvidGui::whiteColor));
}

void ChamberListDrawing::drawRowNumber(QPainter* painter, const QRect& rect, int row) const
{
    painter->save();
    painter->setPen(QColor(130, 130, 130));
    painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, QString::number(row + 1) + QLatin1Char('.'));
    painter->restore();
}

void ChamberListDrawing::drawName(QPainter* painter, const QRect& rect, const QString& name) const
{
    const QString shown
        = name.size() >= shortenedNameLength ? name.left(shortenedNameLength) + QStringLiteral("...") : name;
    painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

void ChamberListDrawing::drawFlag(QPainter* painter, const QRect& square, const QString& flag, bool excluded) const
{
    const QPixmap picture = cachedPicture(QStringLiteral("vexor-quality-flag:") + flag,
                                          [&flag] { return LibOrvidGui::qualityFlagPixmap(flag); });
    if (!picture.isNull()) {
        painter->drawPixmap(square, picture);
    }
    if (excluded) {
        painter->drawPixmap(square, cachedPicture(QStringLiteral("vexor-quality-flag-overlay"), [] {
            return QPixmap(QStringLiteral(":/images/flag_overlay_excluded.png"));
        }));
    }
}

} // namespace Vostra::Gui::ExperimentMvc

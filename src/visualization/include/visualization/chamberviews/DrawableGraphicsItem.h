#pragma once
// The one scene item that paints every droplet mark of a chamber image (circles and crosses
// in image pixels), so that tens of thousands of marks cost one item and one paint.

#include <QBrush>
#include <QGraphicsItem>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSize>

#include <boost/optional.hpp>

#include <cstddef>
#include <set>
#include <vector>

namespace Vostra::Gui::Visualization::ChamberWidgets {

struct DrawableShape {
    enum Kind : int { Circle = 0, Cross = 1 };

    int kind = Circle;
    QPointF centre;
    // Radius of a circle, half-width of a cross.
    int size = 0;
    QPen pen;
    // Qt::NoBrush for a cross.
    QBrush brush;
};

// Points ordered by x, then y.
struct XThenY {
    bool operator()(const QPointF& a, const QPointF& b) const
    {
        return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
    }
};
using ShapeCentres = std::set<QPointF, XThenY>;

class DrawableGraphicsItem : public QGraphicsItem {
public:
    DrawableGraphicsItem();
    ~DrawableGraphicsItem() override;

    // The rectangle from (0, 0) of the image size (empty until set).
    QRectF boundingRect() const override;
    // Shapes in insertion order, each with its pen and brush.
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void addCircle(QPointF centre, int radius, const QPen& pen, const QBrush& brush);
    void addCross(QPointF centre, int halfWidth, const QPen& pen);
    void clearShapes();
    std::size_t shapeCount() const { return m_shapes.size(); }
    const std::vector<DrawableShape>& shapes() const { return m_shapes; }

    // The centre of the first shape (insertion order) nearer to the point than 0.9 x its
    // size, strictly.
    boost::optional<QPointF> shapeAt(QPointF point) const;
    ShapeCentres shapeCentres() const;

    void setImageSize(QSize size);

private:
    std::vector<DrawableShape> m_shapes;
    QSize m_image_size;
};

} // namespace Vostra::Gui::Visualization::ChamberWidgets

#pragma once
// A straight segment of the scene drawn THICKNESS pixels wide at any zoom; the window size
// it is told keeps that width in pixels.

#include <Qt3DCore/QEntity>

#include <QColor>
#include <QSizeF>
#include <QVector3D>

namespace Qt3DRender {
class QMaterial;
class QParameter;
}

namespace Vostra::ThreeDee {

class LineGeometry;

class Line : public Qt3DCore::QEntity
{
    Q_OBJECT

public:
    // `thickness` in pixels; `windowSize` the viewport in pixels.
    Line(const QVector3D& start, const QVector3D& end, const QColor& color, float thickness,
         Qt3DCore::QNode* parent, const QSizeF& windowSize);
    ~Line() override;

    void setWindowSize(const QSizeF& size);

    float thickness() const;
    QSizeF windowSize() const;
    QColor color() const;
    LineGeometry* geometry() const { return m_geometry; }
    Qt3DRender::QMaterial* material() const { return m_material; }

private:
    LineGeometry* m_geometry;
    Qt3DRender::QMaterial* m_material;
    Qt3DRender::QParameter* m_window_size;
    Qt3DRender::QParameter* m_thickness;
};

} // namespace Vostra::ThreeDee

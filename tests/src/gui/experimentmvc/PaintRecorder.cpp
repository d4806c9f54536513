#include "PaintRecorder.h"

#include <QPixmap>
#include <QStringList>
#include <QTextItem>
#include <QTransform>

namespace Vostra::Gui::TestSupport {

class PaintRecorder::Engine : public QPaintEngine {
public:
    Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyPen) {
            m_pen = state.pen().color();
        }
        if (state.state() & QPaintEngine::DirtyTransform) {
            m_transform = state.transform();
        }
    }

    void drawTextItem(const QPointF& position, const QTextItem& item) override
    {
        texts.push_back({item.text(), m_transform.map(position), m_pen});
    }

    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF&) override
    {
        pictures.push_back({m_transform.mapRect(target), pixmap.toImage()});
    }

    void drawImage(const QRectF& target, const QImage& image, const QRectF&, Qt::ImageConversionFlags) override
    {
        pictures.push_back({m_transform.mapRect(target), image});
    }

    // Shapes and fills are not kept.
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}

    std::vector<DrawnText> texts;
    std::vector<DrawnPicture> pictures;

private:
    QColor m_pen;
    QTransform m_transform;
};

PaintRecorder::PaintRecorder(QSize size) : m_size(size), m_engine(std::make_unique<Engine>()) {}

PaintRecorder::~PaintRecorder() = default;

QPaintEngine* PaintRecorder::paintEngine() const
{
    return m_engine.get();
}

const std::vector<DrawnText>& PaintRecorder::texts() const
{
    return m_engine->texts;
}

const std::vector<DrawnPicture>& PaintRecorder::pictures() const
{
    return m_engine->pictures;
}

QStringList PaintRecorder::textList() const
{
    QStringList list;
    for (const auto& text : m_engine->texts) {
        list << text.text;
    }
    return list;
}

void PaintRecorder::clear()
{
    m_engine->texts.clear();
    m_engine->pictures.clear();
}

int PaintRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        return m_size.width() * 254 / 960;
    case PdmHeightMM:
        return m_size.height() * 254 / 960;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    case PdmNumColors:
        return 0x7fffffff;
    case PdmDepth:
        return 32;
    }
    return 0;
}

} // namespace Vostra::Gui::TestSupport

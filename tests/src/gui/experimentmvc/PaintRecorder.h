#pragma once
// A paint device that keeps what is painted on it instead of pixels: every text with its
// position and pen colour, every picture with its target rectangle. The tests of the tables
// render their widgets or delegates onto it to see which texts and flags are drawn where.

#include <QColor>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace Vostra::Gui::TestSupport {

struct DrawnText {
    QString text;
    QPointF position;
    QColor color;
};

struct DrawnPicture {
    QRectF target;
    QImage image;
};

class PaintRecorder : public QPaintDevice {
public:
    explicit PaintRecorder(QSize size = QSize(2000, 1000));
    ~PaintRecorder() override;

    QPaintEngine* paintEngine() const override;

    const std::vector<DrawnText>& texts() const;
    const std::vector<DrawnPicture>& pictures() const;
    // The drawn texts in drawing order.
    QStringList textList() const;
    void clear();

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QSize m_size;
    std::unique_ptr<Engine> m_engine;
};

} // namespace Vostra::Gui::TestSupport

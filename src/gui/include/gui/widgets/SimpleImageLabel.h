#pragma once
// One picture, scaled to fit a size its owner chooses.

#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;

namespace Vostra::Gui {

// The picture does not follow the widget's own resizing: an owner that wants it to calls
// rescale.
class SimpleImageLabel : public QWidget {
public:
    // The picture at `imagePath` first fits `firstSize` (200 × 200 when invalid), aspect
    // ratio kept.
    explicit SimpleImageLabel(const QString& imagePath, QWidget* parent = nullptr, QSize firstSize = QSize());

    // Shows `pixmap` fitted into the size of the picture shown now; it becomes the source of
    // later rescales.
    void setPixmap(const QPixmap& pixmap);
    // Shows the source picture fitted into `size`.
    void rescale(QSize size);

    // The picture as shown.
    QPixmap shownPixmap() const;

private:
    void display(const QPixmap& pixmap, QSize size);

    QPixmap m_source;
    QLabel* m_label;
};

} // namespace Vostra::Gui

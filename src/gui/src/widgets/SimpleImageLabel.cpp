/*
 * Shows a centred image scaled to fit a given size. The unscaled source is kept, so repeated
 * rescaling does not add up losses.
 */
#include "gui/widgets/SimpleImageLabel.h"

#include "liborvidgui/layout/BoxLayouts.h"

#include <QHBoxLayout>
#include <QLabel>

namespace Vostra::Gui {

SimpleImageLabel::SimpleImageLabel(const QString& imagePath, QWidget* parent, QSize firstSize)
    : QWidget(parent), m_source(imagePath), m_label(new QLabel)
{
    auto* layout = createHBoxLayout(5, 0, this);
    layout->addStretch(0);
    layout->addWidget(m_label);
    layout->addStretch(0);
    display(m_source, firstSize.isValid() ? firstSize : QSize(200, 200));
}

void SimpleImageLabel::setPixmap(const QPixmap& pixmap)
{
    // The new image is fitted into the size of the picture now shown, not the size once asked for:
    // after a 400 x 200 image shown as 200 x 100, a square one becomes 100 x 100.
    display(pixmap, shownPixmap().size());
    m_source = pixmap;
}

void SimpleImageLabel::rescale(QSize size)
{
    display(m_source, size);
}

QPixmap SimpleImageLabel::shownPixmap() const
{
    return m_label->pixmap(Qt::ReturnByValue);
}

void SimpleImageLabel::display(const QPixmap& pixmap, QSize size)
{
    m_label->setPixmap(pixmap.isNull() ? QPixmap() : pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace Vostra::Gui

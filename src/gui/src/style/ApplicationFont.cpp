/*
 * Defines the application font, sized in pixels rather than points, with a sans-serif fallback if
 * the family is missing.
 */
#include "gui/style/ApplicationFont.h"

#include <QApplication>

namespace Vostra::Gui {

QFont applicationFont()
{
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(10);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void installApplicationFont()
{
    QApplication::setFont(applicationFont());
}

} // namespace Vostra::Gui

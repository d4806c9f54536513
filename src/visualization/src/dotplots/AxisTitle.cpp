#include "visualization/dotplots/AxisTitle.h"

#include <QFont>

namespace Vostra::Gui::Visualization::Dotplots {

QwtText axisTitleOf(const QString& title)
{
    QwtText text(title);
    text.setRenderFlags(text.renderFlags() | Qt::TextWrapAnywhere);
    QFont font = text.font();
    const bool shortTitle = title.size() < 36;
    font.setWeight(shortTitle ? 63 : 50);
    font.setPointSize(shortTitle ? 11 : 10);
    text.setFont(font);
    return text;
}

} // namespace Vostra::Gui::Visualization::Dotplots

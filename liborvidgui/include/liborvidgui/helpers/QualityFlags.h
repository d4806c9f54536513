#pragma once

#include <QPixmap>
#include <QString>

namespace Vostra::LibOrvidGui {

// The flag picture of "Red", "Yellow", "Green" or "Gray" (case matters); a null pixmap for any
// other text.
QPixmap qualityFlagPixmap(const QString& flag);

} // namespace Vostra::LibOrvidGui

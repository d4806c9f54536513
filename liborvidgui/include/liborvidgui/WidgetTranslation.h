#pragma once

#include <QString>

namespace Vostra::LibOrvidGui {

// Resource path of the widget library's English catalogue, which the application installs at
// start-up beside its own (it replaces some source texts with longer English ones).
inline const QString widgetCataloguePath = QStringLiteral(":/translations/liborvidgui_en.qm");

} // namespace Vostra::LibOrvidGui

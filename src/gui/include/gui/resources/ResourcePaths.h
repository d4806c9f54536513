#pragma once
// The embedded resources of the application beside its pictures (":/images/<name>"): the
// English catalogues installed at start-up and the notices page of the libraries used.

#include <QString>
#include <QStringList>

namespace Vostra::Gui {

inline const QString applicationCataloguePath = QStringLiteral(":/translations/zephralvexor_en.qm");
inline const QString widgetLibraryCataloguePath = QStringLiteral(":/translations/liborvidgui_en.qm");
inline const QString dataModelCataloguePath = QStringLiteral(":/translations/liborvidqt_en.qm");
// In the order of their installation at start-up.
inline const QStringList startupCataloguePaths{applicationCataloguePath, widgetLibraryCataloguePath,
                                               dataModelCataloguePath};
inline const QString noticesPath = QStringLiteral(":/text/resource/vostra_text_info.txt");

} // namespace Vostra::Gui

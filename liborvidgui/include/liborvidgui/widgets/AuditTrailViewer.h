#pragma once

#include "liborvidgui/widgets/WidgetBackgroundFixer.h"

#include <QWidget>

class QAbstractItemModel;

namespace Vostra::LibOrvidGui {

// The page listing an experiment's audit trail (time stamp, user, entry) in a table; the
// central screen shows it in a pop-up. Under a parent widget it takes six tenths of the
// parent's width.
class AuditTrailViewer : public WidgetBackgroundFixer<QWidget> {
    Q_OBJECT
public:
    // `model` is the experiment's audit-trail model; the viewer only displays it.
    AuditTrailViewer(QAbstractItemModel* model, QWidget* parent);
};

} // namespace Vostra::LibOrvidGui

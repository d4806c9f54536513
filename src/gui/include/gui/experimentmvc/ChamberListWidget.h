#pragma once
// The narrow, header-less list of chamber names beside the screens' plots.

#include "gui/experimentmvc/AbstractTreeView.h"

namespace Vostra::Gui::ExperimentMvc {

// Object name "ChamberListWidget" + suffix; as wide as the side panels, a width the
// style-sheet registry keeps in step with the window's size. Extended selection.
class ChamberListWidget : public AbstractTreeView {
    Q_OBJECT

public:
    ChamberListWidget(const QString& nameSuffix, QAbstractItemModel* model, QWidget* parent = nullptr);
};

} // namespace Vostra::Gui::ExperimentMvc

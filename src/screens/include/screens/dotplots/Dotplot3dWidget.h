#pragma once
// The "3D dot plot" page: the 3-D dot plot beside a column of icon buttons for its four camera
// views, its background colour and a settings pop-up (line width, point size and the channels
// shown on the X, Y and Z axes). A double click on the page resets the camera.
//
// The plot's scene window is made when the page is first shown (or its plot first asked for):
// Qt3D does not survive a scene window that goes before it was ever shown, and most screens
// never show this page. Until then the page keeps what it is handed and passes it on then.

#include "liborvidqt/data/vocabulary/Index.h"
#include "liborvidqt/dataset/AxisParameter.h"
#include "liborvidqt/experimentmvc/ZoneModel.h"

#include <QList>
#include <QWidget>

#include <cstddef>
#include <functional>

class QHBoxLayout;
class QMouseEvent;
class QShowEvent;

namespace Vostra::LibOrvidQt::Data {
class ExperimentDataSet;
}
namespace Vostra::Gui::Visualization::Dotplots {
class Dotplot3d;
}

namespace Vostra::Gui {

class Dotplot3dWidget : public QWidget {
    Q_OBJECT

public:
    // `parent` must not be null (the 3-D plot is created with it); the data set is not owned.
    Dotplot3dWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent);
    ~Dotplot3dWidget() override;

    // Made on first use.
    Visualization::Dotplots::Dotplot3d* plot();
    bool hasPlot() const { return m_plot != nullptr; }
    // The channels that X, Y and Z show (the plot's once it exists).
    std::size_t xChannel() const;
    std::size_t yChannel() const;
    std::size_t zChannel() const;
    // Runs the settings pop-up until the user closes it.
    void openSettings();
    // Told when the plot's cloud starts being built (true) and once it is drawn (false): the
    // waiting disc's time.
    void setBuildWatcher(std::function<void(bool building)> watcher);

public slots:
    void onChamberSelectionChanged(QList<LibOrvid::Index> chamber_indexes);
    void updateAxis(QList<LibOrvidQt::AxisParameter> parameters);
    void selectZones(Vostra::LibOrvid::ZoneContainer_t zones);
    // X, Y and Z show the experiment's first three channels (fewer channels: in turn).
    void processNewChannelConfiguration(QList<LibOrvidQt::AxisParameter> parameters);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // What the page was handed before its plot existed.
    struct PendingState {
        std::size_t channels[3] = {0, 1, 2};
        QList<LibOrvid::Index> chambers;
        QList<LibOrvidQt::AxisParameter> axes;
        LibOrvid::ZoneContainer_t zones;
    };

    QWidget* createButtonColumn();
    QWidget* createSettingsContent();

    Visualization::Dotplots::Dotplot3d* m_plot = nullptr;
    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    QHBoxLayout* m_layout;
    PendingState m_pending;
    std::function<void(bool building)> m_build_watcher;
};

} // namespace Vostra::Gui

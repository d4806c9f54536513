#pragma once
// A dot plot that hosts the zoning editor: the item editor that moves thresholds and
// polygons, the pan and zoom navigator, a small settings button in the lower-left corner, and
// the meta-object methods that report the view and the zoning items.

#include "visualization/dotplots/AbstractDotplot.h"

#include "zoningeditor/PlotItemAbstract.h"

#include <QList>
#include <QRectF>
#include <QString>

class QPushButton;

namespace Vostra::Gui::Visualization::Dotplots {
class PlotSettingsWidget;
class TickCountFitter;
}

namespace Vostra::ZoningEditor {
class PlotItemEditor;
class PlotNavigator;
} // namespace Vostra::ZoningEditor

namespace Vostra::Gui::Visualization::Dotplots {

class ZoningDotPlot : public AbstractDotplot
{
    Q_OBJECT

public:
    ZoningDotPlot(LibOrvidQt::Data::ExperimentDataSet* dataSet, QWidget* parent);
    ~ZoningDotPlot() override;

    // The plot's settings pop-up.
    virtual void openSettings() = 0;

    QList<ZoningEditor::PlotItemAbstract*> selectedItems() const;
    // Removes the item from the plot and deletes it later.
    void removeItem(ZoningEditor::PlotItemAbstract* item);

    ZoningEditor::PlotItemEditor* editor() const { return m_editor; }
    ZoningEditor::PlotNavigator* navigator() const { return m_navigator; }
    QPushButton* settingsButton() const { return m_settings_button; }

signals:
    void itemDoneBeingMoved(QList<ZoningEditor::PlotItemAbstract*>);
    void newDisplayMode(QString display_mode);
    void itemSelectionModified();

public slots:
    void clearItemSelection();

public:
    Q_INVOKABLE double xMin() const;
    Q_INVOKABLE double xMax() const;
    Q_INVOKABLE double yMin() const;
    Q_INVOKABLE double yMax() const;
    Q_INVOKABLE QString yChannelName() const;
    Q_INVOKABLE QString xChannelName() const;
    // The bounding rectangle of the id-th zoning item among those with a valid one.
    Q_INVOKABLE QRectF itemBoundingRect(int id) const;
    Q_INVOKABLE int nbOfZoneItems() const;

protected:
    // The panel's dot size and opacity set the plot's and redraw it.
    void connectDotSettings(PlotSettingsWidget* panel);

    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ZoningEditor::PlotItemEditor* m_editor;
    ZoningEditor::PlotNavigator* m_navigator;
    QPushButton* m_settings_button;
    // Keeps the bottom and left axes' tick labels apart.
    TickCountFitter* m_tick_fitter;
};

} // namespace Vostra::Gui::Visualization::Dotplots

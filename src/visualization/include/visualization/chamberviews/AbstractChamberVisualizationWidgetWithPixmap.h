#pragma once
// The chamber image view of the experiment screens: the photograph of one chamber in the
// chosen channel (zoom, pan and contrast from the widget library's image view), marks on its
// droplets that a subclass chooses, and the droplet-exclusion polygons drawn with right
// clicks, applied to, cleared from or reset from the experiment. Scene coordinates are image
// pixels: droplet positions, marks and polygon vertices share them.
//
// Polygons drawn or removed and not yet applied are pending: a redraw (a display setting, a
// population, the view shown again) keeps them as long as the shown chamber and its stored
// polygons stay as they were loaded. Another chamber, a new experiment, or stored polygons
// written since (an apply or clear here, or another view's) load the stored ones again.
//
// The view reads the data set under its read lock, tried and never waited for: while a
// writer holds it the view keeps what it shows and catches up at its next redraw.

#include "visualization/SavableAsImage.h"
#include "visualization/WidgetImageRenderer.h"
#include "visualization/chamberviews/DrawableGraphicsItem.h"
#include "visualization/chamberviews/ExclusionHandler.h"

#include "liborvidgui/imageview/ImageLabel.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QList>

#include <boost/optional.hpp>

#include <vector>

namespace Vostra::Gui::Visualization::ChamberWidgets {

class AbstractChamberVisualizationWidgetWithPixmap
    : public LibOrvidGui::ImageLabel,
      public SavableAsImage<AbstractChamberVisualizationWidgetWithPixmap>,
      private OrvidGui::Vexor::Visualization::ExclusionHandler,
      public OrvidGui::Vexor::Visualization::WidgetImageRenderer<AbstractChamberVisualizationWidgetWithPixmap>
{
    Q_OBJECT
    Q_PROPERTY(int currentChannelIndex READ currentChannelIndex)

public:
    // `dataSet` is not owned and must not be null. A read-only view shows no stored
    // exclusion polygon and takes no exclusion gesture.
    AbstractChamberVisualizationWidgetWithPixmap(LibOrvidQt::Data::ExperimentDataSet* dataSet, bool readOnly,
                                                 QWidget* parent);
    ~AbstractChamberVisualizationWidgetWithPixmap() override;

    int currentChannelIndex() const;
    // The chamber on display. A chamber chosen while the view is hidden is shown, and
    // counts here, from the view's next show on.
    boost::optional<LibOrvid::Index> shownChamber() const { return m_shown; }
    bool isReadOnly() const { return m_read_only; }

    // The shown chamber, for the default file name.
    std::vector<LibOrvid::Index> selection() const;
    // "Chamber_image_" and the current channel's name.
    QString plotKind() const override;

    // The exclusion polygons on the image, stored and pending, as apply would write them.
    LibUtils::PolygonContainer_t drawnExclusionPolygons() const { return polygons(); }
    bool isDrawingExclusionPolygon() const { return isCreatingPolygon(); }
    // Abandons the polygon being drawn, if any; nothing is created.
    void cancelExclusionPolygon();

signals:
    void exclusionChanged();
    void clicked();

public slots:
    // Shows the first chamber of the list (none for an empty list).
    void onChamberSelectionChanged(QList<LibOrvid::Index> indexes);
    // A negative index is logged and ignored.
    void onChannelChanged(int channel_index);
    // Removes the marks and the polygons from the view; the experiment keeps its exclusions.
    void clear();
    void onApplyExclusions();
    void onResetExclusions();
    void onClearExclusions();
    void onExclusionChanged();
    void copyToClipboard();
    void saveAsImage();

public:
    Q_INVOKABLE int numberOfAnnotations();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // The subclass's marks on the droplets of the shown chamber, through drawCircle and
    // drawCross; called under the read lock with a chamber shown that the pipelines hold.
    virtual void drawDroplets() = 0;

    // Rebuilds the marks of the shown chamber, when visible, and its polygons: the pending ones
    // kept, the stored ones loaded again when they are not those last loaded.
    void redrawAnnotations();
    void drawCircle(QPointF centre, int radius, const QPen& pen, const QBrush& brush);
    void drawCross(QPointF centre, int halfWidth, const QPen& pen);
    ShapeCentres drawnShapeCentres() const { return m_overlay->shapeCentres(); }
    // 7 pixels on Morvanth chips, 4 on the others.
    int dropletSize() const;
    LibOrvidQt::Data::ExperimentDataSet* dataSet() const { return m_data_set; }
    // Pending octagons around the centres that no exclusion polygon holds.
    void excludeDropletsAround(const std::vector<QPointF>& centres);

private:
    boost::optional<QPointF> dropletAt(QPointF point) const override;
    void addItemToScene(QGraphicsItem* item) override;
    void removeItemFromScene(QGraphicsItem* item) override;

    // Both under the read lock.
    void showRequestedChamber();
    void rebuildAnnotations();
    // The shown chamber when the pipelines hold it.
    boost::optional<std::size_t> shownPipelinePosition() const;
    // The chamber's stored polygons replace every polygon of the tool.
    void loadExclusionPolygons(std::size_t position);
    // The tool's polygons stay when they started from the chamber's stored polygons as they are
    // now; else those are loaded.
    void keepOrLoadExclusionPolygons(std::size_t position);
    void writeExclusions(const LibUtils::PolygonContainer_t& polygons);
    void removeMarksAndPolygons();
    QPointF scenePosition(const QMouseEvent* event) const;

    LibOrvidQt::Data::ExperimentDataSet* m_data_set;
    bool m_read_only;
    std::size_t m_channel = 0;
    boost::optional<LibOrvid::Index> m_shown;
    DrawableGraphicsItem* m_overlay;
    // A chamber asked for while a writer held the lock, shown at the next redraw.
    boost::optional<boost::optional<LibOrvid::Index>> m_requested;
    // The chamber position whose stored polygons the tool's polygons started from, and those
    // polygons; none when the tool holds no chamber's polygons.
    struct LoadedExclusions {
        std::size_t position;
        LibUtils::PolygonContainer_t stored;
    };
    boost::optional<LoadedExclusions> m_loaded_exclusions;
};

} // namespace Vostra::Gui::Visualization::ChamberWidgets

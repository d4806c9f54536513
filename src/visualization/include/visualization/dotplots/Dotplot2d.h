#pragma once
// The 2-D dot plot of the analysis screen: every droplet of the selected chambers in two
// channels, one curve per dot class (class 0, the selected population, on top), an optional
// density heat map, and the temporary zoning of the first selected chamber as two threshold
// lines or as polygons that the user drags; moved items are written back into the temporary
// zoning with an audit entry, and right clicks draw new polygon zones.

#include "visualization/dotplots/AbstractDotplot2d.h"
#include "visualization/dotplots/Heatmap.h"

#include "zoningeditor/PlotItemAbstract.h"

#include <boost/optional.hpp>

#include <QColor>
#include <QList>
#include <QPointF>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace Vostra::ZoningEditor {
class PlotItemThreshold;
class PlotItemPolygon;
} // namespace Vostra::ZoningEditor

namespace Vostra::Gui::Visualization::Dotplots {

class PolygonCreator2d;

class Dotplot2d : public AbstractDotplot2d
{
    Q_OBJECT

public:
    // `editable`: the zoning items can be moved and polygons drawn (the analysis page);
    // `lastFlag` is kept for the callers and changes nothing. Without the "Analyse Experiment"
    // permission every item is locked and no move or drawing reaches the zoning.
    Dotplot2d(LibOrvidQt::Data::ExperimentDataSet* dataSet, std::size_t xChannel, std::size_t yChannel,
              QWidget* parent, bool editable, bool lastFlag);
    ~Dotplot2d() override;

    void clearCurvesData() override;
    void extractDataForCurves(const std::vector<LibOrvid::Index>& chambers) override;
    std::size_t curveCount() const override { return 9; }
    // Light grey while the heat map is shown, else the class colour (class 0: the population colour).
    QColor curveColor(std::size_t i) const override;
    boost::optional<HeatmapSettings> heatmapSettings() const override;
    QString plotKind() const override;

    // Re-creates the x and y threshold lines with the given lock.
    virtual void createThresholdItems(bool locked);
    // The polygon creator while the temporary zoning is a polygon zoning, else null.
    virtual PolygonCreator2d* polygonCreator();
    // A polygon closed with the creator (plot units): stored as a new polygon zone.
    virtual void addNewPolygon(const QVector<QPointF>& vertices);

    void setPopulationDisplay(bool on) { m_population_display = on; }
    bool populationDisplay() const { return m_population_display; }
    bool isEditable() const { return m_editable; }
    bool lastFlag() const { return m_last_flag; }

    ZoningEditor::PlotItemThreshold* xThresholdItem() const { return m_x_threshold; }
    ZoningEditor::PlotItemThreshold* yThresholdItem() const { return m_y_threshold; }
    const std::map<std::size_t, ZoningEditor::PlotItemPolygon*>& polygonItems() const { return m_polygon_items; }
    Heatmap& heatmap() const { return *m_heatmap; }
    // The creator this plot made, whatever the zoning.
    PolygonCreator2d* ownPolygonCreator() const { return m_polygon_creator.get(); }

    // Colour of the class-0 dots; the page sets it, then redraws.
    QColor m_population_color{QStringLiteral("#f78c3e")};

signals:
    void enteredPlot(std::size_t first_channel_index, std::size_t second_channel_index);
    void leavedPlot();
    void heavyProcessingStarted();
    void heavyProcessingFinished();
    void newPolygonCreated();

private slots:
    void updateZoning();
    void updateItemMoved(QList<ZoningEditor::PlotItemAbstract*> items);

public slots:
    void displayHelpPopup();
    void onZoningSwitched();
    void removeCurrentPolygons();
    void updateHeatmapSettings(HeatmapSettings settings) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

    // The first selected chamber; the plot must have a selection.
    LibOrvid::Index firstChamber() const;

private:
    bool isZoningEditable() const;
    bool mayAnalyse() const;
    void removePolygonItems();
    void synchroniseItems();
    void onChannelChanged();
    void refillHeatmap();
    // The items drawn again from the zoning, as after a refused or impossible edit.
    void showZoning();
    // Audit first, then the temporary zoning; false when nothing or not everything was written.
    bool writeThresholds(const QList<ZoningEditor::PlotItemAbstract*>& items);
    bool writePolygons(const QList<ZoningEditor::PlotItemAbstract*>& items);

    bool m_last_flag;
    ZoningEditor::PlotItemThreshold* m_x_threshold = nullptr;
    ZoningEditor::PlotItemThreshold* m_y_threshold = nullptr;
    bool m_editable;
    std::unique_ptr<PolygonCreator2d> m_polygon_creator;
    std::map<std::size_t, ZoningEditor::PlotItemPolygon*> m_polygon_items;
    bool m_population_display = false;
    std::unique_ptr<Heatmap> m_heatmap;
    // What the heat map's density was computed of: the dot cloud's points and the scale.
    struct HeatmapSource {
        std::uint64_t points = 0;
        std::size_t scale = 0;
        bool operator==(const HeatmapSource& other) const { return points == other.points && scale == other.scale; }
    };
    boost::optional<HeatmapSource> m_heatmap_source;
};

} // namespace Vostra::Gui::Visualization::Dotplots

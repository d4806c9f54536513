#pragma once
// The zones plot with one free polygon: right clicks draw it with the plot's polygon creator;
// while it exists the zones are hidden, and its vertices are reported as a polygon selection
// whenever they change.

#include "visualization/dotplots/Dotplot2dWithZones.h"

#include "liborvidqt/population/PopulationSelection.h"

namespace Vostra::Gui::Visualization::Dotplots {

class Dotplot2dWithZonesAndPolygon : public Dotplot2dWithZones
{
    Q_OBJECT

public:
    Dotplot2dWithZonesAndPolygon(LibOrvidQt::Data::ExperimentDataSet* dataSet, std::size_t xChannel,
                                 std::size_t yChannel, QWidget* parent);
    ~Dotplot2dWithZonesAndPolygon() override;

    PolygonCreator2d* polygonCreator() override { return ownPolygonCreator(); }
    // Replaces the polygon by this one and hides the zones.
    void addNewPolygon(const QVector<QPointF>& vertices) override;
    void updateZones() override;

    ZoningEditor::PlotItemPolygon* polygon() const { return m_polygon; }

signals:
    void polygonCreated();
    void polygonRemoved();
    void updatePolygonVertices(LibOrvidQt::PopulationSelection);
    void rightClickWithoutPolygon();

private slots:
    void onPolygonUpdated();
    void disableZoneItems();
    void restoreZoneItems();

public slots:
    void removePolygon();
    void unselectZones() override;
    void cancelPolygonCreation();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    ZoningEditor::PlotItemPolygon* m_polygon = nullptr;
    bool m_zones_disabled = false;
};

} // namespace Vostra::Gui::Visualization::Dotplots

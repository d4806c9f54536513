#pragma once
// A 2-D dot plot of the experiment screens that draws every zone of the applied zoning in
// its two channels as a hatched outline: the user picks zones with the left button (Control
// for several) to define a population, and the screens select zones from outside.

#include "visualization/dotplots/Dotplot2d.h"

#include "liborvidqt/experimentmvc/ZoneModel.h"

#include <cstddef>
#include <map>

namespace Vostra::ZoningEditor {
class PlotItemZone;
}

namespace Vostra::Gui::Visualization::Dotplots {

class Dotplot2dWithZones : public Dotplot2d
{
    Q_OBJECT

public:
    Dotplot2dWithZones(LibOrvidQt::Data::ExperimentDataSet* dataSet, std::size_t xChannel, std::size_t yChannel,
                       QWidget* parent);
    ~Dotplot2dWithZones() override;

    void extractDataForCurves(const std::vector<LibOrvid::Index>& chambers) override;
    // A redraw without chambers shows the zones of chamber 0.
    void clearCurvesData() override;
    // This plot draws no polygon.
    PolygonCreator2d* polygonCreator() override { return nullptr; }
    void addNewPolygon(const QVector<QPointF>&) override {}

    // Rebuilds the zone items from the applied zoning, keeping the selection when the number
    // of zones stayed the same; without items when the read lock is busy.
    virtual void updateZones();

    const std::map<std::size_t, ZoningEditor::PlotItemZone*>& zoneItems() const { return m_zone_items; }
    // The ids of the selected zones, ascending.
    LibOrvid::ZoneContainer_t selectedZones() const;

signals:
    void zoneChanged(LibOrvid::ZoneContainer_t, std::size_t x_channel, std::size_t y_channel);

public slots:
    // Selects these zones silently; nothing happens when they are the selected ones.
    void display(LibOrvid::ZoneContainer_t zones);
    virtual void unselectZones();
    void displayHelpPopup();

protected:
    void clearZoneItems();

private:
    // The chamber whose zones are drawn: the first selected one, else chamber 0.
    std::size_t zoneChamber() const;
    void selectSilently(const LibOrvid::ZoneContainer_t& zones);

    std::map<std::size_t, ZoningEditor::PlotItemZone*> m_zone_items;
};

} // namespace Vostra::Gui::Visualization::Dotplots

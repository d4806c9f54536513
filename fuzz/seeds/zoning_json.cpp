// Seeds of the zoning and populations reader: the writer's text of threshold and polygon
// zonings with populations of each kind, and hand-written forms (members in another order,
// numbers as floats, extra members, an alpha colour).

#include "SeedFolder.h"

#include "liborvidqt/io/ZoningAndPopulationsJson.h"

using namespace Vostra::LibOrvidQt;

VEXOR_FUZZ_SEEDS(zoning_json)
{
    const Vostra::LibOrvid::Index chamber(0);
    // The name ends in a two-byte UTF-8 character, hence fromUtf8, so the text also carries a
    // non-ASCII name.
    Population::Population positive({1, 3}, QString::fromUtf8("FAM+ \xc3\xa9"), QColor("#c12a22"));
    Population::Population specific({0}, "Specific", QColor("#1ca3a8"));
    // The flag and its zone list are set together here, while the other population leaves both at
    // their defaults.
    specific.m_has_specific_negative_zones = true;
    specific.negative_zones = {2};

    Zoning::PosNegThreshold thresholds({0, 2}, 1, true);
    thresholds.setChannelThreshold(0, 1200);
    thresholds.setChannelThreshold(2, 3400);
    seeds.add("thresholds.zva",
              IO::writeZoningAndPopulationsJson({thresholds, Population::PopulationHolder({positive, specific})}, chamber));
    seeds.add("no-channels.zva",
              IO::writeZoningAndPopulationsJson({Zoning::PosNegThreshold({}, 1, false), Population::PopulationHolder()},
                                                chamber));

    // The channels are deliberately unsorted, and the three zones pair them as 2 with 0, 4 with 2
    // and 0 with 4. The second polygon is empty and the third has a single point, so shapes
    // without an area are written too.
    Zoning::Polygons polygons({2, 0, 4}, 1, false);
    polygons.addZone(2, 0, QPolygonF({QPointF(25000, 10.5), QPointF(30000, 12), QPointF(26000, 20)}));
    polygons.addZone(4, 2, QPolygonF());
    polygons.addZone(0, 4, QPolygonF({QPointF(-1.25, 1e6)}));
    seeds.add("polygons.zva",
              IO::writeZoningAndPopulationsJson({polygons, Population::PopulationHolder({positive, specific})}, chamber));

    // Qt reads eight hex digits as alpha, red, green, blue: "#80ff0000" is red with alpha 128. The
    // fractions 6.9 and 7.5 stand where the other entries are whole numbers.
    seeds.add("by-hand.zva",
              R"({"zoning": {"thresholds": [5, 6.9, 7], "channels": [2, 0, 1], "type": "PosNegThreshold",)"
              R"( "are_values_locked_together": false, "x": null}, "version": 2,)"
              R"( "populations": [{"zones": [7.5], "name": "A", "color": "#80ff0000",)"
              R"( "m_has_specific_negative_zones": false}]})");
}

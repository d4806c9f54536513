#pragma once
// The chamber image views of the plot gallery.

namespace Vostra::Tools {

class Gallery;

// The annotated view (crosses, a highlighted population, stored and pending exclusion
// polygons and an edge being drawn), zoomed out and in, and the population view (discs of a
// zone selection, pending octagons of an excluded population).
void chamberViewLooks(Gallery& gallery);

} // namespace Vostra::Tools

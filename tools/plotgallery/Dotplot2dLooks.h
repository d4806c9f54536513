#pragma once
// The 2-D dot plots on a small built experiment: threshold lines over the classes, the heat
// map, polygon zones (one shared by two populations), a polygon being drawn, and the zones
// plots of the experiment screens with a picked zone and with a free polygon.

namespace Vostra::Tools {

class Gallery;

void dotplot2dLooks(Gallery& gallery);

} // namespace Vostra::Tools

#pragma once
// The 1-D dot plots and fluorescence histograms of the plot gallery.

namespace Vostra::Tools {

class Gallery;

// A 1-D plot of three chambers with their threshold lines, shuffled; one chamber in pipeline
// order; the compensation pop-up's plot with its free line; a histogram on a linear and on a
// logarithmic count axis with its threshold line.
void dotplot1dLooks(Gallery& gallery);

} // namespace Vostra::Tools

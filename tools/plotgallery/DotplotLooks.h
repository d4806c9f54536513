#pragma once
// The dot plots of the plot gallery.

namespace Vostra::Tools {

class Gallery;

// The compensation plot without a matrix, with the identity and with a matrix that moves the
// points; a cloud under the density heat map at two colour scales; the settings pop-up's panel
// of a 2-D plot and of a 1-D plot.
void dotplotLooks(Gallery& gallery);

} // namespace Vostra::Tools

#pragma once
// The result widgets of the plot gallery: the concentration and uncertainty plots, the
// positivity rosace and the compensation matrix editor.

namespace Vostra::Tools {

class Gallery;

// The concentration plot of one chamber (linear, and log as the user's choice) and of
// several (linear, and log from their spread); the uncertainty plot of one chamber and of
// several, each on a linear and a log axis; the rosace with a selection, also with a hovered
// zone; the matrix editor of three channels with a spillover matrix, and of six channels as
// built.
void resultLooks(Gallery& gallery);

} // namespace Vostra::Tools

#pragma once
// The result widgets of the plot gallery: the positivity rosace and the compensation matrix
// editor.

namespace Vostra::Tools {

class Gallery;

// The rosace with a selection, also with a hovered zone; the matrix editor of three channels with a spillover matrix, and of six channels as built.
void resultLooks(Gallery& gallery);

} // namespace Vostra::Tools

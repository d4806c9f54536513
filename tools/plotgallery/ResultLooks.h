#pragma once
// The result widgets of the plot gallery: the compensation matrix editor.

namespace Vostra::Tools {

class Gallery;

// The matrix editor of three channels with a spillover matrix, and of six channels as built.
void resultLooks(Gallery& gallery);

} // namespace Vostra::Tools

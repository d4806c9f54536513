#pragma once
// The copy of a run's droplets that the runner hands to the receivers of its results, while
// it keeps its own.

#include "liborvid/analysis/Droplet.h"

namespace Vostra::LibOrvidQt {

// The same droplets as the copy constructor gives, pixel-list capacities included. A pixel
// list of 4 MiB or more (a chamber's one large undetermined object holds about 40 % of all
// its pixels) is placed on memory advised for huge pages before it is filled: the allocator
// usually maps a block that large afresh, and fresh memory costs a page fault for every 4 KiB
// page otherwise. The copy is made on the calling thread, in its heap.
LibOrvid::Analysis::DropletContainer_t copyDroplets(const LibOrvid::Analysis::DropletContainer_t& droplets);

} // namespace Vostra::LibOrvidQt

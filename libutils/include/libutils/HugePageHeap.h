#pragma once
// glibc's allocator advises the memory it takes for its heaps for transparent huge pages only
// when the process starts with its "glibc.malloc.hugetlb" tunable set. A program that fills
// hundreds of MB with small blocks (an analysis' zone pixel lists and droplets) then faults
// them in 2 MiB at a time instead of 4 KiB, a fault and a cleared page each.

#include <optional>
#include <string>

namespace Vostra::LibUtils {

// The GLIBC_TUNABLES value that gives the allocator huge pages, from the current one (nullptr
// when unset) and the kernel's transparent-huge-page modes (the text of
// /sys/kernel/mm/transparent_hugepage/enabled, the mode in force in brackets). Besides the
// advice, every heap is reserved whole ("top_pad" of a thread heap's 64 MiB): a heap that grows
// by small steps has an edge that no huge page fits in. Nothing when there is nothing to gain:
// the kernel gives huge pages only on advice and the tunables do not choose the allocator's
// huge pages themselves; the other tunables set are kept.
std::optional<std::string> hugePageHeapTunables(const char* current, const std::string& kernelModes);

// Starts this program again in place of the process, with the same arguments and the
// tunables above, when they would change anything; returns when they would not or the
// program cannot be started again (it then runs on as it is). `argv` is main's, ending with
// nullptr. Call it before any thread starts and before anything is written out.
void restartWithHugePageHeap(char** argv) noexcept;

} // namespace Vostra::LibUtils

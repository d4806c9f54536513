#include "libutils/HugePageHeap.h"
#include "libutils/SanitizerHeap.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include <unistd.h>

namespace Vostra::LibUtils {

namespace {

// The tunables belong to glibc's own allocator.
#if defined(__GLIBC__) && !defined(VEXOR_HEAP_IS_THE_SANITIZERS)
constexpr bool glibcHeap = true;
#else
constexpr bool glibcHeap = false;
#endif

constexpr const char* tunablesVariable = "GLIBC_TUNABLES";
constexpr const char* hugePageTunable = "glibc.malloc.hugetlb";
constexpr const char* topPadTunable = "glibc.malloc.top_pad";
constexpr const char* mmapThresholdTunable = "glibc.malloc.mmap_threshold";
// A thread heap's whole reservation (glibc's HEAP_MAX_SIZE on 64-bit systems).
constexpr const char* wholeHeapPad = "67108864";
// A fixed pad turns off glibc's own rise of the threshold for a mapping of its own (from
// 128 KiB up to 32 MiB, as blocks of that size are freed): it is set to that highest value, so
// that freed blocks of some MB are reused from the heap rather than mapped and cleared anew.
constexpr const char* ownMappingThreshold = "33554432";

bool names(const std::string& tunables, const std::string& name)
{
    const std::string entry = name + "=";
    for (std::size_t start = 0; start <= tunables.size();) {
        const std::size_t end = std::min(tunables.find(':', start), tunables.size());
        if (tunables.compare(start, entry.size(), entry) == 0 && end - start >= entry.size()) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::string kernelHugePageModes()
{
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(setting, modes);
    return modes;
}

} // namespace

std::optional<std::string> hugePageHeapTunables(const char* current, const std::string& kernelModes)
{
    const std::string tunables = current ? current : "";
    if (kernelModes.find("[madvise]") == std::string::npos || names(tunables, hugePageTunable)) {
        return std::nullopt;
    }
    std::string wanted = tunables;
    const auto add = [&wanted](const std::string& entry) { wanted += (wanted.empty() ? "" : ":") + entry; };
    add(std::string(hugePageTunable) + "=1");
    if (!names(tunables, topPadTunable)) {
        add(std::string(topPadTunable) + "=" + wholeHeapPad);
    }
    if (!names(tunables, mmapThresholdTunable)) {
        add(std::string(mmapThresholdTunable) + "=" + ownMappingThreshold);
    }
    return wanted;
}

void restartWithHugePageHeap(char** argv) noexcept
{
    if constexpr (!glibcHeap) {
        return;
    }
    try {
        const char* current = std::getenv(tunablesVariable);
        const std::optional<std::string> previous = current ? std::optional<std::string>(current) : std::nullopt;
        const auto wanted = hugePageHeapTunables(current, kernelHugePageModes());
        if (!wanted || !argv || !argv[0] || setenv(tunablesVariable, wanted->c_str(), 1) != 0) {
            return;
        }
        execv("/proc/self/exe", argv);
        // Not started again: the process runs on with the environment it had.
        if (previous) {
            setenv(tunablesVariable, previous->c_str(), 1);
        } else {
            unsetenv(tunablesVariable);
        }
    } catch (...) {
        // Only a gain in speed: the program runs as well without it.
    }
}

} // namespace Vostra::LibUtils

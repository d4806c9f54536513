#include "libutils/HugePageHeap.h"
#include "libutils/SanitizerHeap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using Vostra::LibUtils::hugePageHeapTunables;
using Vostra::LibUtils::restartWithHugePageHeap;

namespace {

const std::string onAdvice = "always [madvise] never";
const std::string allTunables =
    "glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864:glibc.malloc.mmap_threshold=33554432";

std::string kernelModes()
{
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(setting, modes);
    return modes;
}

// Set by the test below in the program it starts again: the program then only reports.
constexpr const char* reportVariable = "VEXOR_HUGE_PAGE_HEAP_REPORT";

} // namespace

TEST(HugePageHeap, theTunablesAddWhatIsNotSetAndLeaveAChosenHugePageSettingAlone)
{
    const struct {
        const char* current;
        std::string modes;
        std::optional<std::string> wanted;
    } cases[] = {
        {nullptr, onAdvice, allTunables},
        {"", onAdvice, allTunables},
        {"glibc.malloc.arena_max=2", onAdvice, "glibc.malloc.arena_max=2:" + allTunables},
        {"glibc.malloc.top_pad=4096", onAdvice,
         "glibc.malloc.top_pad=4096:glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=33554432"},
        {"glibc.malloc.mmap_threshold=1:glibc.malloc.hugetlb_not=1", onAdvice,
         "glibc.malloc.mmap_threshold=1:glibc.malloc.hugetlb_not=1:glibc.malloc.hugetlb=1:"
         "glibc.malloc.top_pad=67108864"},
        {"glibc.malloc.hugetlb=0", onAdvice, std::nullopt},
        {"glibc.malloc.arena_max=1:glibc.malloc.hugetlb=1", onAdvice, std::nullopt},
        {nullptr, "[always] madvise never", std::nullopt},
        {nullptr, "always madvise [never]", std::nullopt},
        {nullptr, "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hugePageHeapTunables(c.current, c.modes), c.wanted) << (c.current ? c.current : "unset") << " / "
                                                                        << c.modes;
    }
}

// Run by the program started again from the test below, which passes its filter.
TEST(HugePageHeap, DISABLED_reportsTheTunablesItWasStartedWith)
{
    const char* report = std::getenv(reportVariable);
    ASSERT_NE(report, nullptr);
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    std::ofstream(report) << (tunables ? tunables : "unset");
}

TEST(HugePageHeap, theProgramStartsAgainWithItsArgumentsAndTheTunables)
{
#if defined(VEXOR_HEAP_IS_THE_SANITIZERS)
    GTEST_SKIP() << "the sanitizer's heap has no glibc tunables";
#endif
    const auto wanted = hugePageHeapTunables(std::getenv("GLIBC_TUNABLES"), kernelModes());
    if (!wanted) {
        GTEST_SKIP() << "nothing to gain here: no restart";
    }
    const std::string report = testing::TempDir() + "huge-page-heap-" + std::to_string(::getpid());
    std::remove(report.c_str());
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=HugePageHeap.DISABLED_reportsTheTunablesItWasStartedWith";
    std::string disabled = "--gtest_also_run_disabled_tests";
    std::vector<char*> argv{program.data(), filter.data(), disabled.data(), nullptr};
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv(reportVariable, report.c_str(), 1);
        restartWithHugePageHeap(argv.data());
        _exit(3); // not started again
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream reported(report);
    std::string tunables;
    std::getline(reported, tunables);
    EXPECT_EQ(tunables, *wanted);
    std::remove(report.c_str());
}

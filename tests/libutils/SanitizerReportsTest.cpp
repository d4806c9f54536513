// The sanitizer build reports what it is there for: a read of freed memory ends the program
// with AddressSanitizer's report, a signed overflow with UndefinedBehaviorSanitizer's. Other
// builds have nothing to report them.
#include "libutils/SanitizerHeap.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

#if defined(VEXOR_HEAP_IS_THE_SANITIZERS)
int readAfterFree()
{
    int* values = new int[4]{1, 2, 3, 4};
    delete[] values;
    return static_cast<volatile int*>(values)[1];
}

int addedToTheLargest(int value)
{
    return value + INT_MAX;
}
#endif

TEST(SanitizerReports, AReadOfFreedMemoryAndASignedOverflowEndTheProgramWithTheirReports)
{
#if defined(VEXOR_HEAP_IS_THE_SANITIZERS)
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(readAfterFree(), "heap-use-after-free");
    volatile int one = 1;
    EXPECT_DEATH(
        {
            volatile int sum = addedToTheLargest(one);
            static_cast<void>(sum);
        },
        "signed integer overflow");
#else
    GTEST_SKIP() << "a build without the sanitizers";
#endif
}

} // namespace

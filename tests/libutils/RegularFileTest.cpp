#include "libutils/RegularFile.h"

#include "libutils/RuntimeError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace Vostra::LibUtils;

class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("regular-file-test-" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        std::ofstream(m_dir / "plain.zvr") << "bytes";
        fs::create_directory(m_dir / "folder.zvr");
        ASSERT_EQ(mkfifo((m_dir / "x.zvr").c_str(), 0600), 0);
        fs::create_symlink(m_dir / "plain.zvr", m_dir / "link-to-plain.zvr");
        fs::create_symlink(m_dir / "x.zvr", m_dir / "link-to-fifo.zvr");
        fs::create_symlink(m_dir / "gone.zvr", m_dir / "dangling.zvr");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::wstring path(const char* name) const { return (m_dir / name).wstring(); }

    fs::path m_dir;
};

TEST_F(RegularFileTest, OnlyRegularFilesAndLinksToThemPassWhileOtherKindsAreRefusedByName)
{
    struct Case {
        std::wstring path;
        bool regular;
        bool refused;
    };
    const Case cases[] = {
        {path("plain.zvr"), true, false},
        {path("link-to-plain.zvr"), true, false},
        {path("folder.zvr"), false, true},
        {path("x.zvr"), false, true},
        {path("link-to-fifo.zvr"), false, true},
        {L"/dev/zero", false, true},
        // Missing names are left to the open, which reports them in its own words.
        {path("missing.zvr"), false, false},
        {path("dangling.zvr"), false, false},
        {L"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        EXPECT_EQ(isRegularFile(c.path), c.regular);
        EXPECT_EQ(namesNonRegularFile(c.path), c.refused);
        if (c.refused) {
            try {
                refuseNonRegularFile(c.path);
                ADD_FAILURE() << "not refused";
            } catch (const RuntimeError& error) {
                EXPECT_EQ(error.wideMessage(), L"Unable to open file " + c.path + L": not a regular file");
            }
        } else {
            EXPECT_NO_THROW(refuseNonRegularFile(c.path));
        }
    }
}

TEST_F(RegularFileTest, AFifoWithoutWriterIsRefusedAtOnce)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(refuseNonRegularFile(path("x.zvr")), RuntimeError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
}

TEST(RegularFileNames, NamesBeyondAsciiAreLookedUpByTheirUtf8Bytes)
{
    const fs::path dir = fs::temp_directory_path() / ("regular-file-names-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / fs::u8path(u8"\u00e9t\u00e9 \u4e2d.zvr");
    std::ofstream(file) << "bytes";
    EXPECT_TRUE(isRegularFile(L"" + dir.wstring() + L"/\u00e9t\u00e9 \u4e2d.zvr"));
    fs::remove_all(dir);
}

} // namespace

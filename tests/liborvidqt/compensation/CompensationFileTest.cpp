#include "liborvidqt/compensation/CompensationFile.h"
#include "liborvidqt/compensation/CompensationJson.h"

#include "libutils/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using Vostra::LibOrvid::Compensation;
using Vostra::LibOrvid::ScanningParameters;
using Vostra::LibUtils::RuntimeError;

class CompensationFile : public ::testing::Test {
protected:
    std::wstring file(const std::wstring& name) const { return m_folder.path().toStdWString() + L"/" + name; }

    static ScanningParameters exposures(std::vector<std::uint64_t> times)
    {
        ScanningParameters parameters;
        for (std::size_t i = 0; i < times.size(); ++i) {
            parameters.exposureTimes[i + 1] = times[i];
        }
        return parameters;
    }

    static std::string content(const std::wstring& path)
    {
        std::ifstream in(QFile::encodeName(QString::fromStdWString(path)).toStdString(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static void write(const std::wstring& path, const std::string& text)
    {
        std::ofstream(QFile::encodeName(QString::fromStdWString(path)).toStdString(), std::ios::binary) << text;
    }

    template <class Action> static std::wstring errorOf(Action action)
    {
        try {
            action();
        } catch (const RuntimeError& error) {
            return error.wideMessage();
        }
        return L"(no error)";
    }

    // C(0, 1) = 0.2, t = (10, 20, 40).
    const Compensation spill{{1.0, 0.0, 0.0, 0.2, 1.0, 0.0, 0.0, 0.0, 1.0, 10.0, 20.0, 40.0}};

private:
    QTemporaryDir m_folder;
};

TEST_F(CompensationFile, SavedFileHoldsTheNormalisedTextAndReadsBack)
{
    // A folder and a name beyond ASCII, as laboratories name them.
    ASSERT_TRUE(QDir(QString::fromStdWString(file(L""))).mkdir(QString::fromStdWString(L"\u00e9talons")));
    const auto path = file(L"\u00e9talons/calibr\u00e9e.zvm");
    write(path, std::string(4000, ' ')); // replaced, not overwritten in part
    const auto parameters = exposures({100, 200, 400});
    Vostra::LibOrvid::saveCompensationFile(spill, parameters, path);

    const auto text = content(path);
    EXPECT_EQ(text, Vostra::LibOrvid::compensationToJson(spill, parameters));
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // C'(0, 1) = 0.2 x 200 / 100 and t'(2) = 40 / 400, seen through exposure times of 1.
    const auto stored = Vostra::LibOrvid::readCompensationFile(path, exposures({1, 1, 1}));
    EXPECT_DOUBLE_EQ(stored.coefficient(0, 1), 0.4);
    EXPECT_DOUBLE_EQ(stored.translation(2), 0.1);

    const auto loaded = Vostra::LibOrvid::loadCompensationFile(path, parameters);
    EXPECT_EQ(loaded.name, L"calibr\u00e9e.zvm");
    EXPECT_DOUBLE_EQ(loaded.compensation.coefficient(0, 1), 0.2);
    EXPECT_DOUBLE_EQ(loaded.compensation.translation(2), 40.0);
}

TEST_F(CompensationFile, SavingThatFailsIsReported)
{
    const auto parameters = exposures({100, 200, 400});
    const auto missing_folder = file(L"missing/calibration.zvm");
    EXPECT_EQ(errorOf([&] { Vostra::LibOrvid::saveCompensationFile(spill, parameters, missing_folder); }),
              L"Unable to open file " + missing_folder + L": No such file or directory");
    // Opens, but every write fails.
    EXPECT_EQ(errorOf([&] { Vostra::LibOrvid::saveCompensationFile(spill, parameters, L"/dev/full"); }),
              L"Unable to open file /dev/full: No space left on device");
}

TEST_F(CompensationFile, CompensationThatCannotBeNormalisedLeavesTheFileAlone)
{
    const auto path = file(L"kept.zvm");
    const std::string previous = Vostra::LibOrvid::compensationToJson(spill, exposures({1, 1, 1}));
    write(path, previous);
    EXPECT_EQ(errorOf([&] {
                  Vostra::LibOrvid::saveCompensationFile(spill, exposures({100, 0, 400}), path);
              }),
              L"Matrix is not invertible");
    EXPECT_EQ(content(path), previous);
}

TEST_F(CompensationFile, FilesThatCannotBeReadAreParseErrors)
{
    const auto parameters = exposures({100, 200, 400});
    const auto read = [&parameters](const std::wstring& path) {
        return errorOf([&] { Vostra::LibOrvid::readCompensationFile(path, parameters); });
    };
    const auto missing = file(L"missing.zvm");
    EXPECT_EQ(read(missing), L"Unable to parse matrix: Unable to open file " + missing + L": not a regular file");
    EXPECT_EQ(read(file(L"")), L"Unable to parse matrix: Unable to open file " + file(L"") + L": not a regular file");

    const auto empty = file(L"empty.zvm");
    write(empty, "");
    EXPECT_EQ(read(empty).rfind(L"Unable to parse matrix: [json.exception.parse_error", 0), 0U);

    // A valid document padded past 1 MiB is refused before it is read; at 1 MiB it is read.
    const auto document = Vostra::LibOrvid::compensationToJson(Compensation(3));
    const auto large = file(L"large.zvm");
    write(large, document + std::string(1024 * 1024 - document.size() + 1, ' '));
    EXPECT_EQ(read(large), L"Unable to parse matrix: the file " + large + L" is larger than 1 MiB");
    write(large, document + std::string(1024 * 1024 - document.size(), ' '));
    EXPECT_EQ(read(large), L"(no error)");
}

} // namespace

// Workbooks written on threads other than the one that first loaded the workbook writer, and
// on two threads at once, as the export screen writes them on pool threads run after run.

#include "ExportFixture.h"
#include "ExportReadBack.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <array>
#include <exception>
#include <string>
#include <thread>

namespace {

using nlohmann::json;

TEST(ExportWorkbookThreads, WorkbooksWrittenOnAnyThreadAndSideBySideAreComplete)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::array<QString, 3> names{QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")};
    std::array<std::string, 3> failures;
    // Each thread its own data set: tables are built from a data set without its lock.
    const auto exportOn = [&](std::size_t run) {
        return std::thread([&, run] {
            try {
                auto dataSet = Vostra::TestSupport::exportFixture();
                QDir folder(dir.path());
                if (!folder.mkdir(names[run]) || !folder.cd(names[run])) {
                    failures[run] = "no folder";
                    return;
                }
                Vostra::TestSupport::exportAllTables(*dataSet, folder, false, true);
            } catch (const std::exception& error) {
                failures[run] = error.what();
            }
        });
    };
    // The first run loads the writer on its thread; the next two run on new threads together.
    exportOn(0).join();
    std::thread second = exportOn(1);
    std::thread third = exportOn(2);
    second.join();
    third.join();

    for (std::size_t run = 0; run < names.size(); ++run) {
        EXPECT_EQ(failures[run], "") << names[run].toStdString();
        const json dump = ExportTests::readBack(dir.path() + QLatin1Char('/') + names[run]);
        ASSERT_FALSE(dump.is_null());
        const auto& sheets = dump.at("workbooks").at((names[run] + QStringLiteral(".xlsx")).toStdString()).at("sheets");
        ASSERT_EQ(sheets.size(), 8U) << names[run].toStdString();
        EXPECT_EQ(sheets.at(2).at("title"), "Results");
        EXPECT_EQ(sheets.at(2).at("rows").size(), 6U);
        EXPECT_EQ(sheets.at(4).at("rows").size(), 33U) << "8 zones of 4 chambers and the header";
    }
}

} // namespace

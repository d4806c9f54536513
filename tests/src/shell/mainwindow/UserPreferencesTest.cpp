#include "MainWindowFixture.h"

#include "shell/mainwindow/UserPreferences.h"

#include <QSettings>
#include <QVariantList>

namespace Vostra::Gui {
namespace {

QSettings store()
{
    return QSettings(QStringLiteral("Vostra Technologies"), QStringLiteral("ZephralVexor"));
}

TEST(UserPreferences, RecentFilesKeepTenDistinctPathsNewestFirst)
{
    TemporarySettings folder;
    EXPECT_TRUE(UserPreferences::recentFiles().isEmpty());
    for (int i = 1; i <= 11; ++i) {
        UserPreferences::addRecentFile(QStringLiteral("/runs/%1.zvr").arg(i));
    }
    QStringList files = UserPreferences::recentFiles();
    ASSERT_EQ(files.size(), 10);
    EXPECT_EQ(files.first(), "/runs/11.zvr");
    EXPECT_EQ(files.last(), "/runs/2.zvr");
    UserPreferences::addRecentFile("/runs/5.zvr");
    files = UserPreferences::recentFiles();
    EXPECT_EQ(files.size(), 10);
    EXPECT_EQ(files.count("/runs/5.zvr"), 1);
    EXPECT_EQ(files.first(), "/runs/5.zvr");
    UserPreferences::addRecentFile("/runs/A.zvr");
    UserPreferences::addRecentFile("/runs/a.zvr");
    EXPECT_EQ(UserPreferences::recentFiles().mid(0, 2), QStringList({"/runs/a.zvr", "/runs/A.zvr"}));
}

TEST(UserPreferences, HandEditedValuesAreReadSafely)
{
    QStringList twelve;
    for (int i = 0; i < 12; ++i) {
        twelve.append(QStringLiteral("/runs/%1.zvr").arg(i));
    }
    const struct {
        const char* name;
        QVariant stored;
        QStringList expected;
    } cases[] = {
        {"one text", QStringLiteral("/runs/only.zvr"), {"/runs/only.zvr"}},
        {"mixed list", QVariantList{QStringLiteral("/runs/a.zvr"), 7, QString(), QStringLiteral("/runs/b.zvr")},
         {"/runs/a.zvr", "/runs/b.zvr"}},
        {"a number", 42, {}},
        {"twelve entries", twelve, twelve.mid(0, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporarySettings folder;
        store().setValue("recent/recent_files_list", c.stored);
        EXPECT_EQ(UserPreferences::recentFiles(), c.expected);
    }

    const struct {
        const char* name;
        QVariant stored;
        bool expected;
    } flags[] = {{"absent", QVariant(), true}, {"false", false, false}, {"true", true, true},
                 {"text", QStringLiteral("maybe"), true}, {"number", 0, true}};
    for (const auto& f : flags) {
        SCOPED_TRACE(f.name);
        TemporarySettings folder;
        if (f.stored.isValid()) {
            store().setValue("help/help_auto_launch", f.stored);
        }
        EXPECT_EQ(UserPreferences::helpAutoLaunch(), f.expected);
    }
}

} // namespace
} // namespace Vostra::Gui

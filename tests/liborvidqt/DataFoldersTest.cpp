/*
 * Checks where the shared and the user data folders end up when environment variables are set or
 * missing, or when a file blocks the way. Each test sets up its own home and variables before it
 * asks for a folder.
 */
#include "liborvidqt/DataFolders.h"
#include "testsupport/TemporaryHome.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

using namespace Vostra::LibOrvidQt;
using Vostra::TestSupport::ScopedEnvironment;
using Vostra::TestSupport::TemporaryHome;

TEST(DataFolders, fallBackToHome)
{
    TemporaryHome home;
    ScopedEnvironment env;
    env.set("PROGRAMDATA", QString());
    QCoreApplication::setApplicationName(QStringLiteral("Zephral Vexor"));

    EXPECT_EQ(sharedDataFolder().absolutePath(), QDir(home.path()).filePath(QStringLiteral("Vostra")));
    EXPECT_EQ(userDataFolder(), QDir(home.path()).filePath(QStringLiteral("Vostra/Zephral Vexor")));
    // Asking for the folder also creates it.
    EXPECT_TRUE(QDir(userDataFolder()).exists());
}

TEST(DataFolders, preferTheWindowsVariablesWhenSet)
{
    TemporaryHome home;
    // Two separate folders show which variable each function follows: PROGRAMDATA for the shared
    // folder, USERPROFILE for the user one.
    QTemporaryDir shared;
    QTemporaryDir profile;
    ScopedEnvironment env;
    env.set("PROGRAMDATA", shared.path());
    env.set("USERPROFILE", profile.path());
    QCoreApplication::setApplicationName(QStringLiteral("Zephral Vexor"));

    EXPECT_EQ(sharedDataFolder().absolutePath(), QDir(shared.path()).filePath(QStringLiteral("Vostra")));
    EXPECT_EQ(userDataFolder(), QDir(profile.path()).filePath(QStringLiteral("Vostra/Zephral Vexor")));
}

TEST(DataFolders, noHomeGivesTheApplicationFolder)
{
    TemporaryHome home;
    ScopedEnvironment env;
    env.unset("HOME");
    EXPECT_EQ(userDataFolder(), QCoreApplication::applicationDirPath());
}

TEST(DataFolders, aFileInTheWayKeepsTheBaseFolder)
{
    TemporaryHome home;
    QFile blocker(QDir(home.path()).filePath(QStringLiteral("Vostra")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // The two fall back differently: the shared folder stays at the home folder itself, the user
    // folder moves to the application's.
    EXPECT_EQ(sharedDataFolder().absolutePath(), QDir(home.path()).absolutePath());
    EXPECT_EQ(userDataFolder(), QCoreApplication::applicationDirPath());
}

TEST(DataFolders, enterOrCreateFolderStaysOnFailure)
{
    TemporaryHome home;
    QDir dir(home.path());
    // On success the QDir passed in moves into the folder, so "b" below is made inside "a".
    EXPECT_TRUE(enterOrCreateFolder(dir, QStringLiteral("a")));
    EXPECT_EQ(dir.absolutePath(), QDir(home.path()).filePath(QStringLiteral("a")));
    EXPECT_TRUE(enterOrCreateFolder(dir, QStringLiteral("b"))); // created anew
    QFile file(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString before = dir.absolutePath();
    // A file holds the name, so the folder can be neither entered nor created, and the QDir must
    // stay where it was.
    EXPECT_FALSE(enterOrCreateFolder(dir, QStringLiteral("file")));
    EXPECT_EQ(dir.absolutePath(), before);
}

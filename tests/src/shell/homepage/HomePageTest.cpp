#include "shell/homepage/HomePage.h"

#include "gui/resources/ResourcePaths.h"
#include "guitestsupport/ModalWatcher.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QUrl>

#include <gtest/gtest.h>

namespace Vostra::Gui {
namespace {

QPushButton* buttonNamed(const QWidget& page, const QString& text)
{
    for (auto* button : page.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

QList<QPushButton*> buttonsNamed(const QWidget& page, const QString& text)
{
    QList<QPushButton*> found;
    for (auto* button : page.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            found.append(button);
        }
    }
    return found;
}

bool hasLabel(const QWidget& page, const QString& text)
{
    for (const auto* label : page.findChildren<QLabel*>()) {
        if (label->text() == text) {
            return true;
        }
    }
    return false;
}

void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Records the web addresses handed to the desktop while it lives.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

TEST(HomePage, ListsNoRecentFileButStillItsLabel)
{
    HomePage page({});
    EXPECT_EQ(page.objectName(), "HomePage");
    EXPECT_TRUE(hasLabel(page, "Recent files:"));
    // OPEN and the four links only.
    EXPECT_EQ(page.findChildren<QPushButton*>().size(), 5);
}

TEST(HomePage, TwoFilesOfOneNameOpenTheirOwnPaths)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("a") && QDir(dir.path()).mkpath("b"));
    const QString first = dir.filePath("a/run.zvr");
    const QString second = dir.filePath("b/run.zvr");
    touch(first);
    touch(second);
    HomePage page({second, first});
    QSignalSpy opened(&page, &HomePage::doOpenExperiment);
    const auto buttons = buttonsNamed(page, "run.zvr");
    ASSERT_EQ(buttons.size(), 2);
    QTest::mouseClick(buttons.at(0), Qt::LeftButton);
    QTest::mouseClick(buttons.at(1), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(0).at(0).toString(), second);
    EXPECT_EQ(opened.at(1).at(0).toString(), first);
}

TEST(HomePage, AFileGoneSinceTheDisplayShowsTheErrorAndOpensNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("gone.zvr");
    touch(path);
    HomePage page({path});
    ASSERT_TRUE(QFile::remove(path));
    QSignalSpy opened(&page, &HomePage::doOpenExperiment);
    bool shown = false;
    TestSupport::whenModalOpens([&](QWidget* modal) {
        shown = hasLabel(*modal, "This file has been renamed, moved or deleted.");
        qobject_cast<QDialog*>(modal)->reject();
    });
    QTest::mouseClick(buttonNamed(page, "gone.zvr"), Qt::LeftButton);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(opened.isEmpty());
}

TEST(HomePage, OpenAndHelpAreRequestsAndTheLinksOpenTheirAddresses)
{
    HomePage page({});
    QSignalSpy open(&page, &HomePage::openExperiment);
    QSignalSpy help(&page, &HomePage::help);
    UrlCatcher catcher;
    QTest::mouseClick(buttonNamed(page, "OPEN"), Qt::LeftButton);
    QTest::mouseClick(buttonNamed(page, "Display Help"), Qt::LeftButton);
    EXPECT_EQ(open.size(), 1);
    EXPECT_EQ(help.size(), 1);
    for (const char* link : {"Download Demo", "Download User Guide", "Tutorials"}) {
        QTest::mouseClick(buttonNamed(page, link), Qt::LeftButton);
    }
    ASSERT_EQ(catcher.urls.size(), 3);
    EXPECT_EQ(catcher.urls.at(0), QUrl(VEXOR_HOME_DEMO_ADDRESS));
    EXPECT_EQ(catcher.urls.at(1), QUrl(VEXOR_HOME_GUIDE_ADDRESS));
    EXPECT_EQ(catcher.urls.at(2), QUrl(VEXOR_HOME_TUTORIAL_ADDRESS));
}

TEST(HomePage, TheSecondCardsTitleFollowsTheCatalogue)
{
    EXPECT_TRUE(hasLabel(HomePage({}), "GETTING STARTED"));
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(applicationCataloguePath));
    QCoreApplication::installTranslator(&catalogue);
    const HomePage translated({});
    QCoreApplication::removeTranslator(&catalogue);
    EXPECT_TRUE(hasLabel(translated, "GET STARTED"));
    EXPECT_TRUE(hasLabel(translated, "Recent files:"));
}

} // namespace
} // namespace Vostra::Gui

#include "HomePageTest.moc"

/*
 * Checks the file field, which shows by its colour whether its path is acceptable, and the
 * selector, which joins such a field with a button that opens a file dialog. Typed and chosen
 * paths both end up in filePath() and are reported by fileChanged. Colours are read from the drawn
 * widget, and the dialogs are operated from a callback while they are open.
 */
#include "liborvidgui/files/FileLineEdit.h"
#include "liborvidgui/files/FileSelector.h"

#include "guitestsupport/ModalWatcher.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace Vostra::LibOrvidGui {
namespace {

const QColor orange("#f6a119");
const QColor lightGray("#e6e6e6");

QColor backgroundOf(QWidget* field)
{
    // The style sheet takes effect when the widget is polished, which otherwise happens at its
    // first show. These fields are drawn without being shown.
    field->ensurePolished();
    const QImage image = field->grab().toImage();
    // The point lies 4 pixels from the right edge at half height, inside the border and away from
    // the start of the text.
    return image.pixelColor(image.width() - 4, image.height() / 2);
}

class FileSelectorTest : public ::testing::Test {
protected:
    FileSelectorTest()
    {
        // Opening the file for writing creates it, and it stays empty because the tests only need
        // it to exist. The folder is a member and so is ready before this body runs.
        QFile file(folder.filePath("run.zvx"));
        file.open(QIODevice::WriteOnly);
    }

    QString existingFile() const { return folder.filePath("run.zvx"); }

    // Removes the folder and its contents when the fixture is destroyed, so each test starts with
    // its own folder.
    QTemporaryDir folder;
};

TEST_F(FileSelectorTest, AFieldThatMustExistIsOrangeUntilItNamesAnExistingFileOrFolder)
{
    FileLineEdit mustExist(true);
    EXPECT_EQ(backgroundOf(&mustExist), orange);
    mustExist.setText(folder.filePath("missing.zvx"));
    EXPECT_EQ(backgroundOf(&mustExist), orange);
    // A folder counts as existing just like a file, so either path clears the orange.
    for (const QString& existing : {existingFile(), folder.path()}) {
        mustExist.setText(existing);
        EXPECT_NE(backgroundOf(&mustExist), orange) << existing.toStdString();
        EXPECT_TRUE(mustExist.styleSheet().startsWith("border: 1px solid #395A83"));
    }

    // With false the path need not exist, so neither an empty field nor a missing file is marked.
    FileLineEdit free(false);
    EXPECT_NE(backgroundOf(&free), orange);
    free.setText(folder.filePath("missing.zvx"));
    EXPECT_NE(backgroundOf(&free), orange);
}

TEST_F(FileSelectorTest, ADisabledInvalidFieldIsLightGray)
{
    FileLineEdit field(true);
    // An empty field that must exist would be orange when enabled. Disabling it takes precedence
    // over that warning colour.
    field.setEnabled(false);
    EXPECT_EQ(backgroundOf(&field), lightGray);
}

TEST_F(FileSelectorTest, TypingReportsEveryChangeAndTheLookFollowsTheFileSystem)
{
    FileSelector selector(true, "Select a file", "*.zvx", 0);
    auto* field = selector.findChild<FileLineEdit*>();
    ASSERT_NE(field, nullptr);
    QSignalSpy changes(&selector, &FileSelector::fileChanged);
    const QString path = existingFile();
    // The path is typed one character at a time, and some of its beginnings are existing folders:
    // "/tmp" would exist where "/tm" does not. The colour must therefore be able to change back
    // and forth while typing, and is compared with the file system after each key.
    for (int length = 1; length <= path.size(); ++length) {
        QTest::keyClick(field, path.at(length - 1).toLatin1());
        const QString typed = path.left(length);
        ASSERT_EQ(selector.filePath(), typed);
        EXPECT_EQ(backgroundOf(field) == orange, !QFile::exists(typed)) << typed.toStdString();
    }
    // There is one signal for each character typed, not one for the finished path.
    EXPECT_EQ(changes.count(), path.size());
    EXPECT_NE(backgroundOf(field), orange);
}

TEST_F(FileSelectorTest, TheDialogChoosesAFileOfTheFilter)
{
    FileSelector selector(true, "Select a file to replace run.zvx", "*.zvx", 0);
    QSignalSpy changes(&selector, &FileSelector::fileChanged);
    // The callback must be set up before the click, because the click does not return until the
    // modal dialog is closed.
    TestSupport::whenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Select a file to replace run.zvx");
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog->nameFilters(), QStringList{"*.zvx"});
        dialog->setDirectory(folder.path());
        dialog->selectFile(existingFile());
        // accept() is protected in QFileDialog, so it is called by name through Qt's meta-object
        // system.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QTest::mouseClick(selector.findChild<QPushButton*>(), Qt::LeftButton);
    // Both paths are cleaned first, so a different way of writing the same path does not fail the
    // test. The choice in the dialog counts as one change.
    EXPECT_EQ(QDir::cleanPath(selector.filePath()), QDir::cleanPath(existingFile()));
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(FileSelectorTest, TheDialogOfADirectorySelectorShowsFoldersOnlyAndACancelChangesNothing)
{
    FileSelector selector(false, "Select a folder", "*.yaml", 1);
    QSignalSpy changes(&selector, &FileSelector::fileChanged);
    TestSupport::whenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // Both modes select folders, and the test accepts either of them.
        EXPECT_TRUE(dialog->fileMode() == QFileDialog::Directory || dialog->fileMode() == QFileDialog::DirectoryOnly);
        EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
        // The selector was given the filter "*.yaml", but a filter for files has no use when
        // choosing a folder, so it must not reach the dialog.
        EXPECT_FALSE(dialog->nameFilters().contains("*.yaml"));
        // After a cancel the path stays as it was, here empty, and no change is reported.
        dialog->reject();
    });
    QTest::mouseClick(selector.findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_TRUE(selector.filePath().isEmpty());
    EXPECT_EQ(changes.count(), 0);
}

} // namespace
} // namespace Vostra::LibOrvidGui

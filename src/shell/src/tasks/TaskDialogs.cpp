/*
 * Shows task questions and errors with the application's high-resolution style sheet, and derives
 * file names for saving experiments. The name helpers only edit text and do not touch the disk.
 */
#include "shell/tasks/TaskDialogs.h"

#include "gui/style/StyleSheetRegistry.h"
#include "liborvidgui/popup/Messages.h"

#include <QCoreApplication>
#include <QPixmap>

namespace Vostra::Gui {

namespace {

// This is a translation lookup key; changing it would lose the translations of the button texts.
const char* const context = "Vostra::Gui::CentralScreen";
const QString experimentSuffix = QStringLiteral(".zvr");

} // namespace

int askTaskQuestion(QWidget* parent, const QString& text, bool withCancel)
{
    return LibOrvidGui::askQuestion(parent, text, withCancel, QCoreApplication::translate(context, "Yes"),
                                    QCoreApplication::translate(context, "No"),
                                    StyleSheetRegistry::instance().highResolutionStyleSheet(),
                                    QPixmap(QStringLiteral(":/images/Global_Help_1.png")));
}

void showTaskError(QWidget* parent, const QString& text)
{
    LibOrvidGui::showErrorMessage(parent, text, StyleSheetRegistry::instance().highResolutionStyleSheet());
}

QString proposedSaveName(const QString& experimentPath)
{
    QString name = experimentPath;
    if (name.endsWith(QStringLiteral(".zvx"))) {
        // The two suffixes differ only in the last letter, so "run.zvx" becomes "run.zvr".
        name.back() = QLatin1Char('r');
    }
    return name;
}

QString withExperimentSuffix(const QString& chosenPath)
{
    // "run" becomes "run.zvr", and "run.zvx" becomes "run.zvx.zvr", as other suffixes are kept.
    return chosenPath.endsWith(experimentSuffix) ? chosenPath : chosenPath + experimentSuffix;
}

} // namespace Vostra::Gui

/*
 * Holds the exclusion instructions shared by the chamber views and shows them in a message box.
 * The box is modal, so showExclusionHelp() returns only once the user has closed it.
 */
#include "visualization/chamberviews/ExclusionHelp.h"

#include <QMessageBox>

namespace Vostra::Gui::Visualization::ChamberWidgets {

const char* const exclusionHelpText =
    "Use left button mouse + drag to move in the image, and wheel scroll to zoom in/out.\n\n"
    "To perform droplet exclusion : \n"
    "\tUse right click to select a single droplet.\n"
    "\tUse CTRL + right click to create a polygon vertex, and simple right click to close the polygon.";

void showExclusionHelp(QWidget* view, const QString& className, const QString& text)
{
    QMessageBox::information(view, QStringLiteral("Help for ") + className, text, QMessageBox::Ok);
}

} // namespace Vostra::Gui::Visualization::ChamberWidgets

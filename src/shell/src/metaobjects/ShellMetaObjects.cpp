// Registry of this library's GUI classes. To register a class you build, include its header
// and add one line `&YourClass::staticMetaObject,` to the list; the meta-object table test
// then holds it to its row of the contract table (tests/src/metaobjects).

#include "shell/metaobjects/ShellMetaObjects.h"

#include "shell/CentralScreen.h"
#include "shell/centraltabwidget/CentralTabWidget.h"
#include "shell/centraltabwidget/GraphicSceneWithClick.h"
#include "shell/centraltabwidget/Menu.h"
#include "shell/filemenu/MenuLabel.h"
#include "shell/help/HelpPopUp.h"
#include "shell/homepage/HomePage.h"
#include "shell/iomenu/IoMenuProcessor.h"
#include "shell/mainwindow/MainWindow.h"

namespace Vostra::Gui {

MetaObjectList shellMetaObjects()
{
    return {
        &CentralScreen::staticMetaObject,
        &CentralTabWidget::CentralTabWidget::staticMetaObject,
        &CentralTabWidget::GraphicSceneWithClick::staticMetaObject,
        &CentralTabWidget::Menu::staticMetaObject,
        &HelpPopUp::staticMetaObject,
        &HomePage::staticMetaObject,
        &IoMenuProcessor::staticMetaObject,
        &MainWindow::staticMetaObject,
        &MenuLabel::staticMetaObject,
    };
}

} // namespace Vostra::Gui

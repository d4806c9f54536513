/*
 * Builds a fixed-width menu bar with a file menu and an I/O menu and turns their entries into
 * signals of MenuLabel; only About is handled here, with a pop-up. Entries are made by
 * addMenuEntry, which also sets up the keyboard shortcut. The I/O entries are kept in fields, so
 * that two setters can enable or disable them in separate groups. A proxy style that fixes the
 * small icon size stands at the end.
 */
#include "shell/filemenu/MenuLabel.h"

#include "gui/about/ApplicationInformation.h"
#include "gui/style/StyleSheetRegistry.h"
#include "liborvidgui/BackgroundRect.h"
#include "liborvidgui/about/HelpInfoWidget.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "liborvidgui/style/Palette.h"
#include "liborvidqt/GuiSettings.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace Vostra::Gui {

namespace {

using namespace LibOrvidGui;

// A selected item keeps the bar's background and border colour, so only its text colour shows the
// selection. The item's 12pt overrides the bar's 16pt.
QString menuBarStyleSheet()
{
    return "QMenuBar{background-color: " + darkThemeColor +
           ";color: yellow;font-family:\"Familiar Pro\" ;font:16pt;spacing:20}QMenuBar::item{background-color: " +
           darkThemeColor + "; color: white;font:12pt}QMenuBar::item:selected{background-color: " + darkThemeColor +
           "; color: " + lightGrayColor + ";border: 1px solid " + darkThemeColor + ";}";
}

QString menuStyleSheet()
{
    return "QMenu{background-color: " + darkThemeColor + "; color: white;font:14pt;border: 1px solid " +
           darkThemeColor + "}QMenu::selected{background-color: " + accentColor + "; color: " + whiteColor +
           ";font:18pt;border: 1px solid " + darkThemeColor + ";}QMenu::disabled{color: " + disabledTextColor + ";}";
}

} // namespace

MenuLabel::MenuLabel(QString text, QWidget* parent) : QWidget(parent)
{
    setFixedWidth(LibOrvidQt::GuiSettings::instance().panelWidth);
    StyleSheetRegistry::instance().registerFixedWidthWidget(this);
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QMenuBar;
    bar->setStyleSheet(menuBarStyleSheet());
    // Adding a menu to a bar does not pass on ownership, so the bar is given as the parent that
    // deletes it.
    auto* fileMenu = new QMenu(text, bar);
    fileMenu->setStyleSheet(menuStyleSheet());
    bar->addMenu(fileMenu);
    auto* ioMenu = new QMenu(tr("I/O"), bar);
    ioMenu->setStyleSheet(menuStyleSheet());
    bar->addMenu(ioMenu);
    layout->addWidget(bar);
    setLayout(layout);
    // The entries come after the style sheets are set, because fillIoMenu copies the sheet of its
    // menu to the submenus.
    fillFileMenu(fileMenu);
    fillIoMenu(ioMenu);
}

// The key goes to a separate QShortcut that triggers the action, so key and click take the same
// path. An empty key leaves the entry without a shortcut, and a null signal leaves the connection
// to the caller, as with About.
QAction* MenuLabel::addMenuEntry(QMenu* menu, QWidget* shortcutParent, const QString& text, MenuLabel* receiver,
                                 void (MenuLabel::*signal)(), const QKeySequence& key)
{
    QAction* action = menu->addAction(text);
    auto* shortcut = new QShortcut(key, shortcutParent, nullptr, nullptr, Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, action, &QAction::trigger);
    if (signal != nullptr) {
        connect(action, &QAction::triggered, receiver, signal);
    }
    return action;
}

void MenuLabel::fillFileMenu(QMenu* menu)
{
    // The standard keys resolve to the platform's own binding; where it has none, the entry works
    // by click only.
    addMenuEntry(menu, this, tr("Open"), this, &MenuLabel::openExperiment, QKeySequence::Open);
    addMenuEntry(menu, this, tr("Save"), this, &MenuLabel::saveExperiment, QKeySequence::Save);
    addMenuEntry(menu, this, tr("Save as"), this, &MenuLabel::saveAsExperiment, QKeySequence::SaveAs);
    addMenuEntry(menu, this, tr("Help"), this, &MenuLabel::help, QKeySequence::HelpContents);
    addMenuEntry(menu, this, tr("Home"), this, &MenuLabel::home, QKeySequence::WhatsThis);
    // One key cannot serve two entries: Home keeps it, About has none.
    QAction* about = addMenuEntry(menu, this, tr("About"), this, nullptr, QKeySequence());
    connect(about, &QAction::triggered, [this] { showAbout(); });
    addMenuEntry(menu, this, tr("Exit"), this, &MenuLabel::exit, QKeySequence::Quit);
}

void MenuLabel::fillIoMenu(QMenu* menu)
{
    const auto subMenu = [menu](const QString& title) {
        QMenu* sub = menu->addMenu(title);
        sub->setStyleSheet(menu->styleSheet());
        return sub;
    };
    // The object names are fixed and untranslated, so an entry can be found by name whatever the
    // language of its text.
    const auto entry = [this](QMenu* in, const QString& text, const char* name, void (MenuLabel::*signal)()) {
        QAction* action = addMenuEntry(in, this, text, this, signal, QKeySequence());
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    QMenu* compensation = subMenu(tr("Compensation (.zvm)"));
    m_loadCompensation = entry(compensation, tr("Load"), "LoadZvmButton", &MenuLabel::ioZvmLoad);
    m_saveCompensation = entry(compensation, tr("Save"), "SaveZvmButton", &MenuLabel::ioZvmSave);
    QMenu* plotSettings = subMenu(tr("Plots Config (.zvp)"));
    m_loadPlotSettings = entry(plotSettings, tr("Load"), "LoadZvpButton", &MenuLabel::ioZvpLoad);
    m_savePlotSettings = entry(plotSettings, tr("Save"), "SaveZvpButton", &MenuLabel::ioZvpSave);
    QMenu* analysis = subMenu(tr("Analysis Config (.zva)"));
    m_loadAnalysis = entry(analysis, tr("Load"), "LoadZvaButton", &MenuLabel::ioZvaLoad);
    m_saveAnalysis = entry(analysis, tr("Save"), "SaveZvaButton", &MenuLabel::ioZvaSave);
    menu->addSeparator();
    m_saveTemplate = entry(menu, tr("Save as a template (.zvx)"), "SaveTemplateButton", &MenuLabel::ioZvxSave);
}

void MenuLabel::showAbout()
{
    auto* page = new LibOrvidGui::HelpInfoWidget(getApplicationInfo());
    // The pop-up is a local object that ends with this function, so it has to run through exec.
    LibOrvidGui::PopUpWidget popUp(this, page, QSize(900, 850), nullptr, false, LibOrvidGui::backgroundRect());
    popUp.exec();
}

// Covers the loading of plot settings alone; the other six I/O entries belong to
// setTemplateActionsEnabled, so neither call undoes the other.
void MenuLabel::setAnalyseActionsEnabled(bool enabled)
{
    m_loadPlotSettings->setEnabled(enabled);
}

void MenuLabel::setTemplateActionsEnabled(bool enabled)
{
    for (QAction* action : {m_loadCompensation, m_saveCompensation, m_savePlotSettings, m_loadAnalysis,
                            m_saveAnalysis, m_saveTemplate}) {
        action->setEnabled(enabled);
    }
}

int MenuProxyStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // Menus size their icons by this metric; other metrics keep the value of the base style.
    if (metric == QStyle::PM_SmallIconSize) {
        return 30;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

} // namespace Vostra::Gui

#pragma once
// The menu button at the top left of the main window: the "FILE" menu (open, save, help,
// home, about, exit) and the "I/O" menu of the side files. Each entry emits a signal of the
// button, except About, which opens the About page itself. The I/O entries follow the user's
// permissions; the FILE entries are always enabled.

#include <QKeySequence>
#include <QProxyStyle>
#include <QString>
#include <QWidget>

class QAction;
class QMenu;

namespace Vostra::Gui {

class MenuLabel : public QWidget {
    Q_OBJECT

public:
    // `text` is the first menu's title.
    explicit MenuLabel(QString text, QWidget* parent = nullptr);

    // The plot-settings Load entry.
    void setAnalyseActionsEnabled(bool enabled);
    // The six other I/O entries.
    void setTemplateActionsEnabled(bool enabled);

signals:
    void openExperiment();
    void saveExperiment();
    void saveAsExperiment();
    void about();
    void exit();
    void help();
    void home();
    void ioZvaSave();
    void ioZvaLoad();
    void ioZvpSave();
    void ioZvpLoad();
    void ioZvmSave();
    void ioZvmLoad();
    void ioZvxSave();
    void ioPdfReportSave();
    void showAuditTrail();
    void testSignature();

private:
    void fillFileMenu(QMenu* menu);
    void fillIoMenu(QMenu* menu);
    // An entry whose shortcut (parent `shortcutParent`, window context) triggers it and whose
    // trigger emits `signal` of `receiver`. An empty key sequence gives no usable shortcut.
    QAction* addMenuEntry(QMenu* menu, QWidget* shortcutParent, const QString& text, MenuLabel* receiver,
                          void (MenuLabel::*signal)(), const QKeySequence& key);
    void showAbout();

    QAction* m_loadCompensation = nullptr;
    QAction* m_saveCompensation = nullptr;
    QAction* m_loadPlotSettings = nullptr;
    QAction* m_savePlotSettings = nullptr;
    QAction* m_loadAnalysis = nullptr;
    QAction* m_saveAnalysis = nullptr;
    QAction* m_saveTemplate = nullptr;
};

// Menu icons of 30 pixels: the plot tool bar's menu.
class MenuProxyStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

} // namespace Vostra::Gui

#pragma once
// The stage menu above a stack of pages, one page per sub-tab of a stage: a click in the
// menu brings that sub-tab's page to the front.

#include <QList>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <map>
#include <utility>

class QHBoxLayout;
class QStackedLayout;

namespace Vostra::Gui::CentralTabWidget {

class Menu;

class CentralTabWidget : public QWidget {
    Q_OBJECT

public:
    explicit CentralTabWidget(QWidget* parent = nullptr);

    // Returns the new stage's tab id.
    std::size_t addTab(const QString& label);
    // The page is shown when (tabId, new sub-tab id) is opened; the widget's stack owns it.
    void addSubTab(std::size_t tabId, const QString& label, QWidget* page);
    // Opens the stage and its sub-tab, shows its page and emits tabOpened.
    void openItem(std::size_t tabId, std::size_t subTabId);

    QWidget* currentWidget() const;
    // In the order added.
    QList<QWidget*> pages() const;
    QHBoxLayout* leftLayout() const;
    QHBoxLayout* rightLayout() const;
    Menu* menu() const;

signals:
    // After every page switch made by a click or by openItem.
    void tabOpened();

private:
    void showPage(std::size_t tabId, std::size_t subTabId);

    std::map<std::pair<std::size_t, std::size_t>, QWidget*> m_pageMap;
    Menu* m_menu;
    QStackedLayout* m_stack;
    QList<QWidget*> m_pages;
};

} // namespace Vostra::Gui::CentralTabWidget

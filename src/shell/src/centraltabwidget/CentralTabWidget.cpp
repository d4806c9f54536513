/*
 * Puts a menu of tabs and sub-tabs above a stack of pages and shows the page that belongs to the
 * chosen pair. Clicks arrive through Menu::itemOpened and calls through openItem; both end in
 * showPage, which looks the pair up in m_pageMap. A tab must be added before its sub-tabs, since
 * addSubTab takes the id that addTab returned.
 */
#include "shell/centraltabwidget/CentralTabWidget.h"

#include "shell/centraltabwidget/Menu.h"

#include <QStackedLayout>
#include <QVBoxLayout>

namespace Vostra::Gui::CentralTabWidget {

CentralTabWidget::CentralTabWidget(QWidget* parent)
    : QWidget(parent), m_menu(new Menu(QStringLiteral("main_menu"))), m_stack(new QStackedLayout)
{
    setStyleSheet(QStringLiteral("QWidget{background-color: #123255}"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_menu, 0);
    column->addLayout(m_stack, 1);
    connect(m_menu, &Menu::itemOpened, this, &CentralTabWidget::showPage);
}

std::size_t CentralTabWidget::addTab(const QString& label) { return m_menu->addTab(label); }

void CentralTabWidget::addSubTab(std::size_t tabId, const QString& label, QWidget* page)
{
    const std::size_t subTabId = m_menu->addSubTab(tabId, label);
    m_stack->addWidget(page);
    m_pages.append(page);
    // Both ids count from 0, so the second sub-tab of the first tab is stored under {0, 1}.
    m_pageMap[{tabId, subTabId}] = page;
}

void CentralTabWidget::openItem(std::size_t tabId, std::size_t subTabId)
{
    // Selecting in the menu emits no itemOpened, so the page has to be switched here as well.
    m_menu->select(tabId, subTabId);
    showPage(tabId, subTabId);
}

QWidget* CentralTabWidget::currentWidget() const { return m_stack->currentWidget(); }
QList<QWidget*> CentralTabWidget::pages() const { return m_pages; }
QHBoxLayout* CentralTabWidget::leftLayout() const { return m_menu->leftLayout(); }
QHBoxLayout* CentralTabWidget::rightLayout() const { return m_menu->rightLayout(); }
Menu* CentralTabWidget::menu() const { return m_menu; }

// A pair without a page keeps the page shown; tabOpened follows in every case.
void CentralTabWidget::showPage(std::size_t tabId, std::size_t subTabId)
{
    QWidget* page = m_pageMap[{tabId, subTabId}];
    if (page != nullptr) {
        m_stack->setCurrentWidget(page);
    }
    emit tabOpened();
}

} // namespace Vostra::Gui::CentralTabWidget

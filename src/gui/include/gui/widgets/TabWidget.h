#pragma once
// The GUI's own tab container: a tab bar above a stack of pages, whose tabs may follow the
// width of the container.

#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <cstddef>

class QHBoxLayout;
class QStackedLayout;
class QTabBar;

namespace Vostra::Gui {

// Tabs and pages are only ever added, in pairs: page i belongs to tab i.
class TabWidget : public QWidget {
    Q_OBJECT

public:
    explicit TabWidget(QWidget* parent = nullptr);
    ~TabWidget() override;

    // When true, every resize sets the tabs' width and margins from the new width.
    bool adaptiveTabWidth = false;

    // The first tab added becomes the current one.
    void addTab(const QString& label, QWidget* page);
    // 0 <= index < count() (a violation ends the process). Emits currentIndexChanged only
    // when the current tab changes.
    void setCurrentIndex(int index);
    // In the order added.
    QList<QWidget*> pages() const;
    // For styling.
    QTabBar* tabBar() const;
    int count() const;
    QWidget* currentWidget() const;
    // The tab goes; its page stays in the stack.
    void hideTab(int index);

signals:
    void tabClicked(int index);
    // After the page has been switched.
    void currentIndexChanged(std::size_t index);
    void windowAskedMove(QPoint);
    void doubleClickEvent();

public slots:
    // The tab bar ignores clicks until unfreeze; the pages stay enabled.
    void freeze();
    void unfreeze();

private slots:
    void onIndexChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QStackedLayout* m_pages;
    QHBoxLayout* m_top_row;
    QTabBar* m_tab_bar;
};

} // namespace Vostra::Gui

/*
 * Joins a tab bar and a stack of pages into one widget, where tab i belongs to page i. A change of
 * the bar's current tab goes through onIndexChanged, which switches the page and then tells
 * listeners. On resizing, the tab sizes can be recomputed from the new width through a style
 * sheet.
 */
#include "gui/widgets/TabWidget.h"

#include "liborvidgui/layout/BoxLayouts.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QTabBar>
#include <QVBoxLayout>

#include <gsl/assert>
#include <gsl/narrow>

#include <cstdint>

namespace Vostra::Gui {

namespace {

// The ceiling of value × numerator / denominator for a non-negative value, in integers:
// doubles round 900 × 0.14 up to 127.
int ceilingOfShare(std::int64_t value, std::int64_t numerator, std::int64_t denominator)
{
    // Adding the denominator less one rounds up: 900 at 14/100 gives 12699 / 100 = 126, and 901
    // gives 12713 / 100 = 127.
    return gsl::narrow<int>((value * numerator + denominator - 1) / denominator);
}

// The sheet of the tab sizes at width `width`.
QString tabSizeStyleSheet(int width)
{
    if (width < 1000) {
        return QStringLiteral("QTabBar::tab#CustomTabBar {margin-right:4px;margin-left:4px;width: %1px;"
                              "min-height: 30px; max-height:30px}")
            .arg(ceilingOfShare(width, 14, 100));
    }
    // At a width of 1200 the margin is 9.6 rounded up to 10 and the tab width is 180. The first
    // arg call fills both %1 markers.
    if (width < 1400) {
        const int margin = ceilingOfShare(width, 8, 1000);
        return QStringLiteral("QTabBar::tab#CustomTabBar {margin-right:%1px;margin-left:%1px;width: %2px;"
                              "height: 30px;}")
            .arg(margin)
            .arg(ceilingOfShare(width, 15, 100));
    }
    return QStringLiteral(
        "QTabBar::tab#CustomTabBar {margin-right:20px;margin-left:20px;width: 200px;height: 30px;}");
}

} // namespace

TabWidget::TabWidget(QWidget* parent)
    : QWidget(parent), m_pages(new QStackedLayout), m_top_row(new QHBoxLayout), m_tab_bar(new QTabBar(this))
{
    setObjectName(QStringLiteral("TabWidget"));
    setAutoFillBackground(true);

    m_pages->setContentsMargins(0, 0, 0, 0);
    m_pages->setSpacing(0);
    m_top_row->setContentsMargins(0, 0, 0, 0);
    m_top_row->setSpacing(0);

    // The size sheets select the bar by this name, so both must change together.
    m_tab_bar->setObjectName(QStringLiteral("CustomTabBar"));
    m_tab_bar->setDrawBase(false);
    m_tab_bar->setElideMode(Qt::ElideRight);
    m_tab_bar->setExpanding(true);
    m_tab_bar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    auto* barBox = createVBoxLayout(10, 0, nullptr);
    barBox->addWidget(m_tab_bar);
    m_top_row->addLayout(barBox, 1);

    auto* layout = createVBoxLayout(0, 0, this);
    layout->addLayout(m_top_row, 0);
    layout->addLayout(m_pages, 1);

    connect(m_tab_bar, &QTabBar::tabBarClicked, this, &TabWidget::tabClicked);
    connect(m_tab_bar, &QTabBar::currentChanged, this, &TabWidget::onIndexChanged);
}

TabWidget::~TabWidget() = default;

void TabWidget::addTab(const QString& label, QWidget* page)
{
    // Hidden while the pair is added, so that it is laid out once; a widget its owner has
    // hidden, or a window not shown yet, stays hidden.
    const bool keepHidden = isHidden() && (testAttribute(Qt::WA_WState_ExplicitShowHide) || isWindow());
    if (!keepHidden) {
        hide();
    }
    // Qt makes the first tab current at once, so currentIndexChanged(0) goes out before its page
    // is in the stack. The stack then selects its first page by itself.
    m_tab_bar->addTab(label);
    m_pages->addWidget(page);
    if (!keepHidden) {
        show();
    }
}

void TabWidget::setCurrentIndex(int index)
{
    // An index out of range ends the program through the contract check.
    Expects(index >= 0 && index < m_pages->count());
    m_pages->setCurrentIndex(index);
    // This triggers onIndexChanged if the tab really changes; choosing the current tab again emits
    // nothing.
    m_tab_bar->setCurrentIndex(index);
}

QList<QWidget*> TabWidget::pages() const
{
    QList<QWidget*> result;
    result.reserve(m_pages->count());
    for (int i = 0; i < m_pages->count(); ++i) {
        result.append(m_pages->widget(i));
    }
    return result;
}

QTabBar* TabWidget::tabBar() const
{
    return m_tab_bar;
}

int TabWidget::count() const
{
    return m_tab_bar->count();
}

QWidget* TabWidget::currentWidget() const
{
    return m_pages->currentWidget();
}

void TabWidget::hideTab(int index)
{
    // The tab and its page keep their index, and count still includes them.
    m_tab_bar->setTabVisible(index, false);
}

void TabWidget::freeze()
{
    // Only the bar is disabled: the pages stay usable and setCurrentIndex still works.
    m_tab_bar->setEnabled(false);
}

void TabWidget::unfreeze()
{
    m_tab_bar->setEnabled(true);
}

void TabWidget::onIndexChanged(int index)
{
    m_pages->setCurrentIndex(index);
    // gsl::narrow throws for -1, which QTabBar sends when its last tab is removed, so at least one
    // tab must remain.
    emit currentIndexChanged(gsl::narrow<std::size_t>(index));
}

void TabWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (adaptiveTabWidth) {
        // This replaces the whole style sheet of the widget, so one set from outside is lost at
        // the next resize while the option is on.
        setStyleSheet(tabSizeStyleSheet(event->size().width()));
    }
}

} // namespace Vostra::Gui

/*
 * Lets the user page through a numbered set of plot pages and add or delete pages. The widget
 * keeps only the page count and the current page, counted from 1; the pages themselves belong to
 * whoever receives its signals. Each action updates the two numbers, runs applyEnablingRule to
 * refresh buttons and counter, and then emits. The owner sets the numbers through
 * numberOfElementsChanged, which emits nothing back.
 */
#include "screens/widgets/PlotNavigationWidget.h"

#include "gui/style/StyleSheetRegistry.h"
#include "liborvidgui/popup/Messages.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace Vostra::Gui {

namespace {

// Sizes of one form: the page buttons, then the add and delete buttons.
struct ButtonLook {
    int side;
    int iconSide;
    int radius;
};

struct FormLook {
    ButtonLook pageButtons;
    ButtonLook editButtons;
};

// Each radius is half of its side, for example 20 for 40 and 11 for 22, which makes the buttons
// round. Change the two together.
constexpr FormLook fullLook{{40, 38, 20}, {32, 12, 16}};
constexpr FormLook compactLook{{28, 28, 14}, {22, 11, 11}};

// The white round button; `bordered` gives the add and delete buttons their thin frame,
// thicker on hover.
QString buttonSheet(int radius, bool bordered)
{
    // %1 is used twice, for the normal and the disabled frame, so an unbordered button stays
    // frameless when disabled; %3 is the hover width.
    const QString border = bordered ? QStringLiteral("1") : QStringLiteral("0");
    const QString hoverBorder = bordered ? QStringLiteral("2") : QStringLiteral("0");
    return QStringLiteral("QPushButton { background-color: white; border: %1px solid #123255; border-radius: %2px; "
                          "margin: 0px; padding: 0px; color: #123255; }"
                          "QPushButton:hover { background-color: #90b4cb; color: #123255; border-width: %3px; }"
                          "QPushButton:pressed { background-color: #e6e6e6; }"
                          "QPushButton:disabled { background-color: #f1f2f4; border: %1px solid #737373; "
                          "color: #737373; }")
        .arg(border, QString::number(radius), hoverBorder);
}

QPushButton* iconButton(const char* objectName, const QString& iconPath, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setIcon(QPixmap(iconPath));
    return button;
}

void styleButton(QPushButton* button, const ButtonLook& look, bool bordered)
{
    button->setFixedSize(look.side, look.side);
    button->setIconSize(QSize(look.iconSide, look.iconSide));
    button->setStyleSheet(buttonSheet(look.radius, bordered));
}

} // namespace

PlotNavigationWidget::PlotNavigationWidget(LibOrvidQt::Data::ExperimentDataSet* data_set, int compact,
                                           QWidget* parent)
    : QWidget(parent), m_data_set(data_set),
      m_previous(iconButton("previous_page_btn", QStringLiteral(":/images/Previous_1.png"), this)),
      m_next(iconButton("next_page_btn", QStringLiteral(":/images/Next_1.png"), this)),
      m_add(iconButton("add_page_btn", QStringLiteral(":/images/plus.png"), this)),
      m_delete(iconButton("delete_page_btn", QStringLiteral(":/images/moins.png"), this)),
      m_counter(new QLabel(QStringLiteral(" x / y "), this))
{
    m_counter->setObjectName(QStringLiteral("page_counter_lbl"));
    // compact is an int used as a flag: 0 gives the two-row grid, other values the single row.
    if (compact == 0) {
        layOutFull();
    } else {
        layOutCompact();
    }
    style(compact != 0);
    connect(m_previous, &QPushButton::clicked, this, &PlotNavigationWidget::showPrevious);
    connect(m_next, &QPushButton::clicked, this, &PlotNavigationWidget::showNext);
    connect(m_add, &QPushButton::clicked, this, &PlotNavigationWidget::addPage);
    connect(m_delete, &QPushButton::clicked, this, &PlotNavigationWidget::deletePage);
    m_previous->setEnabled(false);
    m_next->setEnabled(false);
    m_delete->setEnabled(false);
    // Recomputes the button states set just above from m_current and m_count, and replaces the
    // placeholder text of the counter.
    applyEnablingRule();
}

void PlotNavigationWidget::layOutFull()
{
    auto* grid = new QGridLayout(this);
    grid->setSpacing(5);
    // The paging widgets span rows 1 and 2, beside the add button in row 1 and the delete button
    // in row 2. Column 3 is just a gap.
    grid->addWidget(m_previous, 1, 0, 2, 1);
    grid->addWidget(m_counter, 1, 1, 2, 1, Qt::AlignCenter);
    grid->addWidget(m_next, 1, 2, 2, 1);
    grid->setColumnMinimumWidth(3, 20);
    grid->addWidget(m_add, 1, 4);
    grid->addWidget(m_delete, 2, 4);
}

void PlotNavigationWidget::layOutCompact()
{
    auto* row = new QHBoxLayout(this);
    row->setSpacing(5);
    row->setContentsMargins(0, 0, 0, 0);
    auto* editing = new QHBoxLayout;
    editing->addWidget(m_add);
    editing->addWidget(m_delete);
    row->addLayout(editing, 1);
    row->addSpacing(32);
    auto* paging = new QHBoxLayout;
    paging->addWidget(m_previous);
    paging->addWidget(m_counter, 0, Qt::AlignCenter);
    paging->addWidget(m_next);
    row->addLayout(paging, 1);
    row->addSpacing(32);
}

void PlotNavigationWidget::style(bool compact)
{
    const FormLook& look = compact ? compactLook : fullLook;
    styleButton(m_previous, look.pageButtons, false);
    styleButton(m_next, look.pageButtons, false);
    styleButton(m_add, look.editButtons, true);
    styleButton(m_delete, look.editButtons, true);
}

// current_index counts from 1 despite its name: a total of 5 with index 1 shows "1 / 5" and
// disables the previous button.
void PlotNavigationWidget::numberOfElementsChanged(int total, int current_index)
{
    m_count = total;
    m_current = current_index;
    applyEnablingRule();
}

bool PlotNavigationWidget::isExperimentLoaded() const
{
    return m_data_set != nullptr && m_data_set->isExperimentLoaded();
}

// There is no check against page 1 here; applyEnablingRule keeps the button disabled there.
// showNext relies on the same rule at the last page.
void PlotNavigationWidget::showPrevious()
{
    if (!isExperimentLoaded()) {
        return;
    }
    const int old = m_current;
    --m_current;
    applyEnablingRule();
    emit setToDisplayChanged(m_current, old);
}

void PlotNavigationWidget::showNext()
{
    if (!isExperimentLoaded()) {
        return;
    }
    const int old = m_current;
    ++m_current;
    applyEnablingRule();
    emit setToDisplayChanged(m_current, old);
}

// The new page goes to the end and becomes current: from 2 / 3 the state turns to 4 / 4. Since the
// add button stays enabled without an experiment, this is the handler that tells the user why
// nothing happens.
void PlotNavigationWidget::addPage()
{
    if (!isExperimentLoaded()) {
        LibOrvidGui::showNoExperimentMessage(this, StyleSheetRegistry::instance().highResolutionStyleSheet());
        return;
    }
    const int old = m_current;
    ++m_count;
    m_current = m_count;
    applyEnablingRule();
    // addSet goes out first, so that a directly connected receiver can create the page before
    // setToDisplayChanged asks for it.
    emit addSet();
    emit setToDisplayChanged(m_current, old);
}

// The new current page depends on the reduced count. Deleting page 3 of 3 leaves count 2 and moves
// to page 2; deleting page 2 of 4 leaves count 3 and moves to page 1; deleting page 1 of 3 stays
// on page 1.
void PlotNavigationWidget::deletePage()
{
    if (!isExperimentLoaded()) {
        return;
    }
    const int removed = m_current;
    --m_count;
    if (m_current >= m_count) {
        m_current = m_count;
    } else if (m_current != 1) {
        --m_current;
    }
    applyEnablingRule();
    // The first argument counts from 1, the second from 0: deleting page 3 of 3 emits 3 and 1. No
    // setToDisplayChanged follows, so the receiver has to switch the page on this signal.
    emit removeCurrentSet(removed, m_current - 1);
}

// Must run after each change of m_current or m_count, since it holds the bounds for the handlers:
// no previous on page 1, no next on the last page, and no delete when a single page is left.
void PlotNavigationWidget::applyEnablingRule()
{
    m_previous->setEnabled(m_current != 1);
    m_next->setEnabled(m_current != m_count);
    m_delete->setEnabled(m_count != 1);
    m_add->setEnabled(true);
    m_counter->setText(QString::number(m_current) + QStringLiteral(" / ") + QString::number(m_count));
}

} // namespace Vostra::Gui

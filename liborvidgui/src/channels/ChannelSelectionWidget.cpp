/*
 * Shows a centred row of exclusive colour buttons, one per channel entry, and passes clicks on as
 * channelChanged. The button group ties ids to buttons, which lets tooltips be refreshed later
 * without rebuilding the row.
 */
#include "liborvidgui/channels/ChannelSelectionWidget.h"

#include "liborvidgui/channels/ChannelButton.h"

#include "libutils/Contract.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>

namespace Vostra::LibOrvidGui {

ChannelSelectionWidget::ChannelSelectionWidget(const QList<ChannelEntry>& entries, QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    m_group->setExclusive(true);
    auto* layout = new QHBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addStretch(0);
    for (const ChannelEntry& entry : entries) {
        const int id = LibUtils::narrow<int>(entry.id);
        auto* button = new ChannelButton(entry.color, this);
        // Object names count from one while the group keeps the id itself: id 0 is ChannelButton1.
        button->setObjectName(QStringLiteral("ChannelButton") + QString::number(entry.id + 1));
        button->setChecked(entry.id == entries.front().id);
        button->setToolTip(entry.name);
        m_group->addButton(button, id);
        layout->addWidget(button, 0);
    }
    layout->addStretch(0);
    setLayout(layout);
    // idClicked follows clicks, not setChecked(), so the initial choice above is not announced.
    connect(m_group, &QButtonGroup::idClicked, this, &ChannelSelectionWidget::channelChanged);
}

void ChannelSelectionWidget::updateChannelNames(const QList<ChannelEntry>& entries)
{
    // Another number of entries means they do not describe these buttons, so the old tooltips
    // stay.
    if (m_group->buttons().size() != entries.size()) {
        return;
    }
    for (const ChannelEntry& entry : entries) {
        if (QAbstractButton* button = m_group->button(LibUtils::narrow<int>(entry.id))) {
            button->setToolTip(entry.name);
        }
    }
}

} // namespace Vostra::LibOrvidGui

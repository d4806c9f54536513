#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <cstddef>

class QButtonGroup;

namespace Vostra::LibOrvidGui {

// The row of channel buttons with which the user picks the channel shown: one exclusive
// button per channel, reporting the chosen channel id. The buttons are fixed at
// construction; a changed channel set needs a new selector.
class ChannelSelectionWidget : public QWidget {
    Q_OBJECT

public:
    struct ChannelEntry {
        QColor color; // the channel's display colour
        QString name; // shown as tool tip
        std::size_t id = 0;
    };

    // Starts on the first listed channel; an empty list gives no button.
    explicit ChannelSelectionWidget(const QList<ChannelEntry>& entries, QWidget* parent = nullptr);

    // Renews the tool tips after the channel names changed; a list of another length than
    // the buttons changes nothing.
    void updateChannelNames(const QList<ChannelEntry>& entries);

signals:
    void channelChanged(int channel);

private:
    QButtonGroup* m_group = nullptr;
};

} // namespace Vostra::LibOrvidGui

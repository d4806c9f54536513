#pragma once
// The threshold field of one channel, in RFU: a disc of the channel's colour beside a line
// edit that takes integers 0 to 65535. The editor keeps the value last committed, so that a
// panel can show it again after a discarded edit.

#include "liborvidgui/widgets/WidgetBackgroundFixer.h"

#include <QColor>
#include <QWidget>

#include <cstddef>

class QLineEdit;

namespace Vostra::Gui {

class ThresholdEditor : public LibOrvidGui::WidgetBackgroundFixer<QWidget> {
    Q_OBJECT

public:
    // The channel id travels with valueUpdated; the editor does not otherwise use it.
    ThresholdEditor(std::size_t channel_id, const QColor& colour, QWidget* parent = nullptr);

    // The shown text as an unsigned decimal number, 0 when empty.
    std::size_t value() const;
    std::size_t committedValue() const { return m_committed; }
    void setReadOnly(bool read_only);

signals:
    // On every finished edit (Return, or the focus leaving acceptable text), also when the
    // value did not change; an empty field emits nothing.
    void valueUpdated(std::size_t channel_id, std::size_t value);

public slots:
    // Shows the value; the committed value stays.
    void setValue(std::size_t value);
    // Committed value := the shown value.
    void commit();
    // Shows the committed value.
    void reset();
    void clear();

private:
    std::size_t m_channel_id;
    std::size_t m_committed = 0;
    QLineEdit* m_line_edit;
};

} // namespace Vostra::Gui

#pragma once
// A flat icon button that alternates between two icons; its owner toggles it from its
// click handler.

#include <QIcon>
#include <QPixmap>
#include <QPushButton>

namespace Vostra::Gui {

// Not checkable; styled with the shared icon-button sheet, icons 50 × 50.
class TogglableButton : public QPushButton {
    Q_OBJECT

public:
    TogglableButton(const QPixmap& first, const QPixmap& second, QWidget* parent = nullptr);

    // Shows the other icon.
    void toggleIcon();
    bool isFirstIconShown() const { return m_first_shown; }

private:
    QIcon m_first;
    QIcon m_second;
    bool m_first_shown = true;
};

} // namespace Vostra::Gui

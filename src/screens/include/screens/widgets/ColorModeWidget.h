#pragma once
// The row of four checkable icon buttons that chooses how droplets are coloured in the plots
// and chamber views: two colours, four colours, eight colours, or by population.

#include "liborvidqt/display/DotClasses.h"

#include <QWidget>

class QButtonGroup;
class QHBoxLayout;
class QPushButton;

namespace Vostra::Gui {

class ColorModeWidget : public QWidget {
    Q_OBJECT

public:
    // Only the initial mode's button among the two- and four-colour ones is enabled; the
    // initial mode's button is clicked before anything can be connected. A mode other than
    // 0, 1, 2 and 4 leaves every button unchecked.
    explicit ColorModeWidget(LibOrvidQt::ColorMode initial_mode, QWidget* parent = nullptr);

    // 2, 1 or 0 for the checked two-, four- or eight-colour button, else 4.
    LibOrvidQt::ColorMode colorMode() const;

signals:
    // On every click of a button, also of the one already checked.
    void colorModeChanged(LibOrvidQt::ColorMode mode);

public slots:
    void enableFullColorMode(bool is_enabled);
    void enableSimplexColorMode(bool is_enabled);
    void enableDuplexColorMode(bool is_enabled);
    void enablePopulationColorMode(bool is_enabled);
    // Clicks the mode's button, which then emits colorModeChanged; a disabled button and a
    // mode other than 0, 1, 2 and 4 do nothing.
    void setColorMode(LibOrvidQt::ColorMode new_mode);

private:
    QPushButton* addModeButton(LibOrvidQt::ColorMode mode, const char* objectName, const QString& iconPath,
                               const QString& toolTip);
    QPushButton* buttonOf(LibOrvidQt::ColorMode mode) const;

    QButtonGroup* m_group;
    QHBoxLayout* m_layout;
    QPushButton* m_two_colors;
    QPushButton* m_four_colors;
    QPushButton* m_eight_colors;
    QPushButton* m_population;
};

} // namespace Vostra::Gui

#pragma once
// Constants of screens that several units share: the check-box sheet of the linear and
// logarithmic scale switches, the display modes of the 1-D dot plot and the histogram's bin
// width. Process-wide, built before main and never changed.

#include <QObject>
#include <QString>
#include <QStringList>

namespace Vostra::Gui {

// Draws a check box's indicator as a 60 x 20 switch picture for each state.
inline const QString linearLogCheckBoxStyleSheet = QStringLiteral(
    "QCheckBox::indicator {width: 60px; height: 20px;}"
    "QCheckBox::indicator:unchecked{ image: url(:/images/Global_Check_unchecked.png);}"
    "QCheckBox::indicator:unchecked:hover{ image: url(:/images/Global_Uncheck_hover.png);}"
    "QCheckBox::indicator:unchecked:pressed{ image: url(:/images/Global_Uncheck_hover.png);}"
    "QCheckBox::indicator:unchecked:disabled{ image: url(:/images/Global_Check_unchecked_disable.png);}"
    "QCheckBox::indicator:checked{ image: url(:/images/Global_Check.png); }"
    "QCheckBox::indicator:checked:hover{ image: url(:/images/Global_Check_hover.png);}"
    "QCheckBox::indicator:checked:pressed{ image: url(:/images/Global_Check_hover.png);}"
    "QCheckBox::indicator:checked:disabled{ image: url(:/images/Global_Check_disable.png);}"
    "QCheckBox::indicator:indeterminate:hover{ image: url(:/images/Global_Check_disable.png);}");

} // namespace Vostra::Gui

namespace Vostra::Gui::Visualization::Dotplots {

// The 1-D dot plot's display modes, by mode value: 0 "Shuffled", 1 "Spatial". Built before any
// catalogue is installed, so the list always holds these source texts.
inline const QStringList displayModeNames{QObject::tr("Shuffled"), QObject::tr("Spatial")};

// The 16-bit fluorescence range 0 to 65535 in 80 equal bins: 819.1875.
inline const double histogramBinWidth = ((1 << 16) - 1) / 80.0;

} // namespace Vostra::Gui::Visualization::Dotplots

#pragma once
// Constants of screens that several units share: the check-box sheets of the linear and
// logarithmic scale switches and of the export form's boxes, the display modes of the 1-D dot
// plot and the histogram's bin width. Process-wide, built before main and never changed.

#include <QObject>
#include <QString>
#include <QStringList>

namespace Vostra::Gui {

// A check box's style sheet that draws its indicator as an indicatorWidth x 20 picture for each
// state: unchecked, checked and disabled, each with its own hover and pressed picture.
inline QString checkBoxIndicatorStyleSheet(int indicatorWidth)
{
    return QStringLiteral("QCheckBox::indicator {width: %1px; height: 20px;}").arg(indicatorWidth)
        + QStringLiteral(
               "QCheckBox::indicator:unchecked{ image: url(:/images/Global_Check_unchecked.png);}"
               "QCheckBox::indicator:unchecked:hover{ image: url(:/images/Global_Uncheck_hover.png);}"
               "QCheckBox::indicator:unchecked:pressed{ image: url(:/images/Global_Uncheck_hover.png);}"
               "QCheckBox::indicator:unchecked:disabled{ image: url(:/images/Global_Check_unchecked_disable.png);}"
               "QCheckBox::indicator:checked{ image: url(:/images/Global_Check.png); }"
               "QCheckBox::indicator:checked:hover{ image: url(:/images/Global_Check_hover.png);}"
               "QCheckBox::indicator:checked:pressed{ image: url(:/images/Global_Check_hover.png);}"
               "QCheckBox::indicator:checked:disabled{ image: url(:/images/Global_Check_disable.png);}"
               "QCheckBox::indicator:indeterminate:hover{ image: url(:/images/Global_Check_disable.png);}");
}

// The linear and logarithmic scale switches' sheet: a 60 x 20 switch picture for each state.
inline const QString linearLogCheckBoxStyleSheet = checkBoxIndicatorStyleSheet(60);

} // namespace Vostra::Gui

namespace Vostra::Gui::Visualization::Dotplots {

// The 1-D dot plot's display modes, by mode value: 0 "Shuffled", 1 "Spatial". Built before any
// catalogue is installed, so the list always holds these source texts.
inline const QStringList displayModeNames{QObject::tr("Shuffled"), QObject::tr("Spatial")};

// The 16-bit fluorescence range 0 to 65535 in 80 equal bins: 819.1875.
inline const double histogramBinWidth = ((1 << 16) - 1) / 80.0;

} // namespace Vostra::Gui::Visualization::Dotplots

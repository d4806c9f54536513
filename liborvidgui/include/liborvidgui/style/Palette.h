#pragma once
// The fixed palette of the GUI. Each text is inserted verbatim into style sheets; all are
// process-wide constants, built before main and never changed. They are inline variables,
// so that a constant of another file that is built from them is always built after them.

#include "liborvidqt/data/Channels.h"

#include <QColor>
#include <QList>
#include <QString>

#include <cstddef>
#include <map>

namespace Vostra::LibOrvidGui {

// Borders, handles, titles and the large action buttons.
inline const QString themeColor = QStringLiteral("#395A83");
// Main window, top bar, menus; label text; pressed large buttons.
inline const QString darkThemeColor = QStringLiteral("#123255");
// Selected items, hovered and checked small buttons, progress chunks.
inline const QString selectionColor = QStringLiteral("#90b4cb");
// Hovered large buttons, selected menu items, the login pop-up's labels.
inline const QString accentColor = QStringLiteral("#B39864");
// Hovered icon buttons, pressed login button.
inline const QString lightAccentColor = QStringLiteral("#E6CB94");
// Borders of tables, group boxes and line edits; disabled small buttons.
inline const QString lightGrayColor = QStringLiteral("#e6e6e6");
// Scroll-bar tracks, header borders.
inline const QString paleGrayColor = QStringLiteral("#f2f2f2");
// Disabled large action buttons.
inline const QString disabledColor = QStringLiteral("#8692a5");
// Disabled menu entries and buttons.
inline const QString disabledTextColor = QStringLiteral("#737373");
// Label text of the login pop-up.
inline const QString darkTextColor = QStringLiteral("#32373f");
inline const QString whiteColor = QStringLiteral("#FFFFFF");

// Droplet colours by class in a three-channel experiment; the position in
// fullColorDotPalette is 1 x (first channel positive) + 2 x (second) + 4 x (third).
inline const QString negativeDotColor = QStringLiteral("#4B4F5D");
inline const QString bluePositiveDotColor = QStringLiteral("#2B4B9B");
inline const QString greenPositiveDotColor = QStringLiteral("#67B32E");
inline const QString blueGreenPositiveDotColor = QStringLiteral("#6DC6D9");
inline const QString redPositiveDotColor = QStringLiteral("#E52620");
inline const QString blueRedPositiveDotColor = QStringLiteral("#A6539B");
inline const QString greenRedPositiveDotColor = QStringLiteral("#F3E600");
inline const QString allPositiveDotColor = QStringLiteral("#B2B2B2");

// The eight droplet colours above in class order: the dot colours of experiments whose
// channels are exactly 0, 2 and 4.
inline const QList<QColor> fullColorDotPalette{
    QColor(negativeDotColor),      QColor(bluePositiveDotColor),    QColor(greenPositiveDotColor),
    QColor(blueGreenPositiveDotColor), QColor(redPositiveDotColor), QColor(blueRedPositiveDotColor),
    QColor(greenRedPositiveDotColor),  QColor(allPositiveDotColor)};

// 2-D dot plots: droplets positive in both channels.
inline const QColor multiPositiveDotQColor{allPositiveDotColor};
// Droplets without a class or population colour; outlines of zones.
inline const QColor defaultDotColor{QStringLiteral("#f78c3e")};

namespace Detail {
std::map<std::size_t, QString> makeChannelColors();
}

// Colour id ("#AARRGGBB") of each channel number, the same table as the data model's.
inline const std::map<std::size_t, QString> channelColors = Detail::makeChannelColors();

} // namespace Vostra::LibOrvidGui

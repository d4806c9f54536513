#pragma once
// The axis titles of the dot plots and histograms: wrapped anywhere, demi-bold at 11 pt when
// shorter than 36 characters, else normal weight at 10 pt.

#include <qwt_text.h>

#include <QString>

namespace Vostra::Gui::Visualization::Dotplots {

QwtText axisTitleOf(const QString& title);

} // namespace Vostra::Gui::Visualization::Dotplots

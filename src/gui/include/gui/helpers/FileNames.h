#pragma once
// File names the GUI proposes or accepts: the tag of exported plot pictures and the check of
// names against the Windows naming rules, kept on every system so that exported names stay
// portable.

#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QList>
#include <QString>

namespace Vostra::Gui {

// `text` with each of / \ : * ? " < > | replaced by "_".
QString sanitizeFileName(QString text);

// The experiment name (without "*") and the chambers of `chambers`: "<name><first>...<last>"
// for several, "<name>_<chamber>" for one, the name alone for none; empty while the pipelines
// hold no chamber. Sanitised.
QString chamberSelectionFileTag(LibOrvidQt::Data::ExperimentDataSet* const& holder, QList<LibOrvid::Index> chambers);

// True when `path` is acceptable as a Windows path: not empty, no reserved device name
// (CON, PRN, AUX, NUL, COM0-9, LPT0-9, any letter case) as base name, none of < > : " | ? *
// or control characters after an optional drive, no "." or blank at the end, at most 260
// characters after the drive, not a device path ("\\.\") and no trailing "\". Anything
// starting with "\\?\" is valid.
bool isValidFileName(QString path);

} // namespace Vostra::Gui

/*
 * Builds and checks file names under Windows rules. One part makes text usable as a name by
 * substitution, including a tag describing the selected chambers; the other only judges a full
 * path and changes nothing for the caller.
 */
#include "gui/helpers/FileNames.h"

#include "liborvidgui/data/DataSetAccess.h"

#include <QStringList>

#include <algorithm>

namespace Vostra::Gui {

namespace {

// Windows device names, which no file may take as its base name.
const QStringList& reservedDeviceNames()
{
    static const QStringList names = [] {
        QStringList result{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"), QStringLiteral("NUL")};
        for (const QString& device : {QStringLiteral("COM"), QStringLiteral("LPT")}) {
            for (int digit = 0; digit <= 9; ++digit) {
                result << device + QString::number(digit);
            }
        }
        return result;
    }();
    return names;
}

// The last component of `path` with both separators up to its first ".", as Windows sees it.
QString windowsBaseName(const QString& path)
{
    const int separator = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(separator + 1);
    // Without a dot indexOf gives -1, and left(-1) returns the whole name. "COM1.tar.gz" gives
    // "COM1".
    return name.left(name.indexOf(QLatin1Char('.')));
}

bool hasForbiddenCharacter(const QString& path)
{
    // Slashes are absent because whole paths are tested; the colon is listed, so a drive prefix
    // has to be removed first.
    static const QString forbidden = QStringLiteral("<>:\"|?*");
    return std::any_of(path.begin(), path.end(),
                       [](QChar c) { return c.unicode() < 0x20 || forbidden.contains(c); });
}

constexpr int maximumPathLength = 260;

} // namespace

// Replaces one character with one underscore, so "a/b:c" becomes "a_b_c". Reserved device names
// and control characters pass through.
QString sanitizeFileName(QString text)
{
    for (const QChar c : QStringLiteral("/\\:*?\"<>|")) {
        text.replace(c, QLatin1Char('_'));
    }
    return text;
}

QString chamberSelectionFileTag(LibOrvidQt::Data::ExperimentDataSet* const& holder, QList<LibOrvid::Index> chambers)
{
    QString tag;
    if (holder != nullptr && LibOrvidQt::Data::pipelineChamberCount(holder) > 0) {
        tag = LibOrvidQt::Data::plainExperimentNameOf(holder);
        // The ends are the first and last in list order, without sorting. For an experiment "Run",
        // chambers shown as A1, A2 and A3 give "RunA1...A3", A1 alone gives "Run_A1", and no
        // selection gives "Run".
        if (chambers.size() >= 2) {
            tag += LibOrvidQt::Data::chamberDisplayName(holder, chambers.front()) + QStringLiteral("...") +
                   LibOrvidQt::Data::chamberDisplayName(holder, chambers.back());
        } else if (chambers.size() == 1) {
            tag += QLatin1Char('_') + LibOrvidQt::Data::chamberDisplayName(holder, chambers.front());
        }
    }
    return sanitizeFileName(tag);
}

bool isValidFileName(QString path)
{
    if (path.isEmpty()) {
        return false;
    }
    // Must come before the character test, which would reject the "?" in this prefix. Such paths
    // skip the remaining checks.
    if (path.startsWith(QStringLiteral("\\\\?\\"))) {
        return true;
    }
    // Upper case lets one comparison cover both drive letters and the reserved list: "c:\con.txt"
    // is reduced to "\CON.TXT", whose base name CON is refused.
    path = path.toUpper();
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0) >= QLatin1Char('A') &&
        path.at(0) <= QLatin1Char('Z')) {
        path.remove(0, 2);
    }
    return !hasForbiddenCharacter(path) && !reservedDeviceNames().contains(windowsBaseName(path)) &&
           !path.endsWith(QLatin1Char('.')) && !path.endsWith(QLatin1Char(' ')) && path.size() <= maximumPathLength &&
           !path.startsWith(QStringLiteral("\\\\.\\")) && !path.endsWith(QLatin1Char('\\'));
}

} // namespace Vostra::Gui

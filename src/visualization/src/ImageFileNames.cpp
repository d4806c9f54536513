/*
 * Builds default image file names from the experiment, the chamber selection, the plot kind and
 * the suffix, and completes a chosen path with its suffix.
 */
#include "visualization/ImageFileNames.h"

#include "liborvidgui/data/DataSetAccess.h"

namespace Vostra::Gui::Visualization {

namespace {

constexpr int longestDefaultName = 200;

// A name part that cannot leave the chosen folder or break the file system's rules.
QString pathSafe(QString part)
{
    // Separators and control characters each become one "_": "A/B" gives "A_B".
    for (QChar& c : part) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f) {
            c = QLatin1Char('_');
        }
    }
    return part;
}

} // namespace

QString defaultImageFileName(LibOrvidQt::Data::ExperimentDataSet* const& dataSet,
                             const std::vector<LibOrvid::Index>& selection, const QString& plotKind,
                             const QString& suffix)
{
    // An empty name tells the caller that there is nothing to name.
    if (dataSet == nullptr || LibOrvidQt::Data::pipelineChamberCount(dataSet) == 0) {
        return {};
    }
    const QString experiment = pathSafe(LibOrvidQt::Data::plainExperimentNameOf(dataSet)) + QLatin1Char('_');
    QString chamber;
    if (selection.size() == 1) {
        chamber = pathSafe(LibOrvidQt::Data::chamberDisplayName(dataSet, selection.front())) + QLatin1Char('_');
    } else if (selection.size() >= 2) {
        chamber = QStringLiteral("selection_");
    }
    const QString name = experiment + chamber + plotKind + suffix;
    // Above 200 characters the chamber part is dropped; the shorter name is not measured again.
    return name.size() > longestDefaultName ? experiment + plotKind + suffix : name;
}

QString withImageSuffix(const QString& path, const QString& suffix)
{
    // The case counts: "a.PNG" with suffix ".png" becomes "a.PNG.png".
    return path.endsWith(suffix, Qt::CaseSensitive) ? path : path + suffix;
}

} // namespace Vostra::Gui::Visualization

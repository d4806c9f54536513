/*
 * Compares the loaded experiment with one to be added and returns a translated warning for each
 * check that fails. The checks are independent, so several warnings can come back together, and an
 * empty list means that no check found a difference. Nothing is refused here: acting on the
 * warnings is left to the caller.
 */
#include "shell/tasks/AddCompatibility.h"

#include <QCoreApplication>

#include <algorithm>

namespace Vostra::Gui {

namespace {

bool sameChannelRecords(const LibOrvidQt::Data::ChannelMap& a, const LibOrvidQt::Data::ChannelMap& b)
{
    // The size test must come first, since this form of std::equal would read past the end of a
    // shorter b. Only the key, fluorophore, target and name of each channel count.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.first == y.first && x.second.fluorophoreId == y.second.fluorophoreId &&
                      x.second.targetId == y.second.targetId && x.second.name == y.second.name;
           });
}

// The chip type the reader recorded for the experiment's chambers, absent without one.
boost::optional<LibOrvid::Analysis::ChipType> recordedChipType(const LibOrvidQt::Data::Experiment& experiment)
{
    // Calling front() on an empty container is undefined, hence this guard. Only the first chamber
    // is consulted for the whole experiment.
    if (experiment.chamberCount() == 0) {
        return boost::none;
    }
    return experiment.chambers().front()->details().chipType;
}

bool sameChipType(const LibOrvidQt::Data::Experiment& a, const LibOrvidQt::Data::Experiment& b)
{
    // Both the configured and the recorded type must match. Two absent recorded types compare
    // equal, while an absent one differs from a present one.
    return a.config().m_chip_type == b.config().m_chip_type && recordedChipType(a) == recordedChipType(b);
}

QString warning(const char* key)
{
    // The key doubles as the fallback: translate() returns it unchanged when no translation is
    // found.
    return QCoreApplication::translate("QObject", key);
}

} // namespace

QStringList checkCompatibility(const LibOrvidQt::Data::DropletData& loaded,
                               const LibOrvidQt::Data::ExperimentContent& added)
{
    const auto& current = loaded.experiment();
    const auto& other = added.experiment;
    QStringList warnings;
    if (current.scanningParameters() != other.scanningParameters()) {
        warnings.append(warning("Scanning parameters not compatible."));
    }
    if (!sameChannelRecords(current.channels(), other.channels())) {
        warnings.append(warning("Experiment parameters not compatible."));
    }
    if (!(current.config() == other.config())) {
        warnings.append(warning("Image processing configuration not compatible."));
    }
    if (!(loaded.compensation() == added.compensation)) {
        warnings.append(warning("Compensations are not the same."));
    }
    if (!sameChipType(current, other)) {
        warnings.append(warning("Chip types are not the same. Do you want to continue?"));
    }
    return warnings;
}

} // namespace Vostra::Gui

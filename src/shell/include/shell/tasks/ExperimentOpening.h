#pragma once
// The steps of opening an experiment file that come before it replaces the loaded one: reading
// it (an experiment file or a reader archive), checking that its electronic records fit the
// running service, and, in regulated mode, that its checksum is the one registered.

#include "liborvidqt/data/Experiment.h"

#include <QString>

#include <boost/optional.hpp>

#include <string>

namespace Vostra::Gui {

struct OpenedFile {
    LibOrvidQt::Data::ExperimentContent content;
    // The checksum of exactly the bytes parsed, when it was asked for and the reader gives it.
    boost::optional<std::wstring> parsedChecksum;
};

// A path ending ".zvx" (case-sensitive) is imported as a reader archive, any other is read as
// an experiment file. With `withChecksum` an experiment file is hashed while it is parsed.
// Throws the reader's RuntimeError.
OpenedFile readExperimentFile(const QString& path, bool withChecksum);

// RuntimeError when the experiment's electronic records do not fit the service: records under
// a research service, or none under a regulated one.
void checkRegulatoryCompatibility(const LibOrvidQt::Data::Experiment& experiment);

// Regulated mode: the checksum (the parsed one, else that of the file at `path`) must be the
// one the file service holds for the experiment's record uid. Waits for the service. Throws
// RuntimeError "Fail: " + the checksum's or the service's error text; a cancelled service
// task gives its own text, or "the checksum check was cancelled" when it has none.
void verifyFileChecksum(const LibOrvidQt::Data::Experiment& experiment, const QString& path,
                        const boost::optional<std::wstring>& parsedChecksum);

} // namespace Vostra::Gui

#pragma once
// Control chambers for the compensation screens: an experiment whose first chamber is a
// negative control (NNN), followed by one positive control per channel (PNN, NPN, NNP for
// three channels) and an unknown sample (UUU), each of `droplets` droplets; channel 0 spills
// 20 % of its signal into channel 1. Loaded into a data set, with a shown stand-in window and
// the English catalogue installed.

#include "datamodelsupport/ExperimentBuilder.h"
#include "gui/resources/ResourcePaths.h"
#include "guitestsupport/ModalWatcher.h"
#include "guitestsupport/StandInMainWindow.h"
#include "libelectronicrecords/RegulatoryData.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>

#include <string>
#include <vector>

namespace Vostra::Gui::CompensationTests {

using LibOrvid::Index;
using LibOrvidQt::Data::ExperimentDataSet;

// n letters "N", with a "P" at `position` unless it is past the end.
inline std::wstring controlLabel(std::size_t channels, std::size_t position)
{
    std::wstring label(channels, L'N');
    if (position < channels) {
        label[position] = L'P';
    }
    return label;
}

inline TestSupport::ExperimentBuilder controlChambers(const std::vector<std::size_t>& channels, std::size_t droplets)
{
    TestSupport::ExperimentBuilder builder;
    builder.channels(channels).chambers(channels.size() + 2).dropletsPerChamber(droplets);
    if (channels.size() > 1) {
        builder.spillover(channels[0], channels[1], 0.2);
    }
    builder.positiveOnlyIn(0, {}).sampleTypes(0, controlLabel(channels.size(), channels.size()));
    for (std::size_t k = 0; k < channels.size(); ++k) {
        builder.positiveOnlyIn(k + 1, {channels[k]}).sampleTypes(k + 1, controlLabel(channels.size(), k));
    }
    return builder;
}

class ControlExperiment {
public:
    // With `records`, the experiment carries electronic records, which keep the audit trail.
    explicit ControlExperiment(std::vector<std::size_t> channels = {0, 1, 2}, std::size_t droplets = 2000,
                               bool records = false)
    {
        auto experiment = controlChambers(channels, droplets).build();
        if (records) {
            experiment.restoreRegulatoryData(LibElectronicRecords::RegulatoryData());
        }
        LibOrvid::CompensationWithName none{L"", LibOrvid::Compensation(experiment.channelCount())};
        dataSet.setExperiment(LibOrvidQt::Data::ExperimentContent(std::move(experiment), std::move(none), {}));
        catalogue.load(applicationCataloguePath);
        QCoreApplication::installTranslator(&catalogue);
        window.placeAt(QRect(40, 40, 1366, 860));
        window.show();
    }
    ~ControlExperiment() { QCoreApplication::removeTranslator(&catalogue); }

    ExperimentDataSet dataSet;
    TestSupport::StandInMainWindow window;
    QTranslator catalogue;
};

// Arms the watcher for the next pop-up: its label texts go to `shown`, then the button named
// `answer` is clicked, or the pop-up is closed when `answer` is empty.
inline void answerNextPopUp(QString& shown, const QString& answer = QStringLiteral("OK"))
{
    TestSupport::whenModalOpens([&shown, answer](QWidget* modal) {
        for (auto* label : modal->findChildren<QLabel*>()) {
            shown += label->text();
        }
        for (auto* button : modal->findChildren<QPushButton*>()) {
            if (!answer.isEmpty() && button->text() == answer) {
                button->click();
                return;
            }
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        }
    });
}

// Like answerNextPopUp with "OK", but when no pop-up opens within `timeoutMs` nothing happens:
// for steps that must open none (`shown` stays empty then).
inline void closeAnyPopUp(QString& shown, int timeoutMs = 150)
{
    TestSupport::whenModalOpens(
        [&shown](QWidget* modal) {
            for (auto* label : modal->findChildren<QLabel*>()) {
                shown += label->text();
            }
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            }
        },
        timeoutMs, [] {});
}

} // namespace Vostra::Gui::CompensationTests

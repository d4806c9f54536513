// The Edit Experiment and Result Table pages over twelve chambers in 3 and in 6 channels,
// with two populations, a pooling, a compensation and a signature, in the English catalogue;
// and the question that pooling chambers of other settings asks.

#include "ShellGallery.h"

#include "screens/experiment/EditDataWidget.h"
#include "screens/experiment/ViewResultsTableWithHeader.h"

#include "gui/resources/ResourcePaths.h"
#include "datamodelsupport/ServiceSession.h"
#include "datamodelsupport/TableExperiments.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTranslator>

namespace Vostra::ShellGallery {

namespace {

using LibOrvidQt::ExperimentMvc::SortedIndex;

// Loaded as an opening does, after the pages were built: chambers 0 and 1 pooled, chamber 3
// diluted 4 times in the first channel, every sample flagged valid, signed, compensated.
void loadSignedExperiment(LibOrvidQt::Data::ExperimentDataSet& dataSet, const std::vector<std::size_t>& channels)
{
    auto content = TestSupport::tableContent({12, 2, true, channels});
    auto& experiment = content.experiment;
    experiment.setComment(L"Plate 7, second run");
    auto& diluted = experiment.chamber(LibOrvid::Index(3));
    auto sample = diluted.channelSamples().at(channels.front());
    sample.dilution = 4.0;
    diluted.setChannelSample(channels.front(), sample);
    for (auto& chamber : experiment.chambers()) {
        chamber->setValidity(1);
    }
    static_cast<void>(experiment.sign(L"Approved for release"));
    dataSet.setExperiment(std::move(content));
    dataSet.setCompensation({L"Spillover A", LibOrvid::Compensation(channels.size())});
    dataSet.triggerExperimentLoadedOrAdded();
}

template <typename Page>
void savePage(Gallery& gallery, const std::vector<std::size_t>& channels, const QString& name)
{
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    Page page(&dataSet);
    page.resize(1920, 800);
    loadSignedExperiment(dataSet, channels);
    page.show();
    page.checkPermissions();
    page.setChamberSelection({SortedIndex(2)});
    gallery.save(&page, name);
}

} // namespace

void addTablePages(Gallery& gallery)
{
    QTranslator catalogue;
    if (catalogue.load(Gui::applicationCataloguePath)) {
        QCoreApplication::installTranslator(&catalogue);
    }
    auto session = TestSupport::ServiceSession::regulated();
    session.loginWithAllPermissions(L"admin");
    for (const std::vector<std::size_t>& channels :
         {std::vector<std::size_t>{0, 2, 4}, std::vector<std::size_t>{0, 1, 2, 3, 4, 5}}) {
        const QString suffix = QString::number(channels.size()) + QStringLiteral("_channels");
        savePage<Gui::EditDataWidget>(gallery, channels, QStringLiteral("edit_experiment_page_") + suffix);
        savePage<Gui::ViewResultsTableWithHeader>(gallery, channels, QStringLiteral("result_table_page_") + suffix);
    }

    // Unsigned, so that the user may pool: chambers 2 and 3 differ in dilution.
    LibOrvidQt::Data::ExperimentDataSet dataSet;
    Gui::EditDataWidget page(&dataSet);
    page.resize(1920, 800);
    auto content = TestSupport::tableContent({12, 2, true, {0, 2, 4}});
    auto& diluted = content.experiment.chamber(LibOrvid::Index(3));
    auto sample = diluted.channelSamples().at(0);
    sample.dilution = 4.0;
    diluted.setChannelSample(0, sample);
    dataSet.setExperiment(std::move(content));
    dataSet.triggerExperimentLoadedOrAdded();
    page.show();
    page.checkPermissions();
    page.setChamberSelection({SortedIndex(2), SortedIndex(3)});
    gallery.save(&page, QStringLiteral("edit_experiment_page_unsigned"));
    gallery.saveModal(QStringLiteral("pooling_question"), [&page] {
        page.findChild<QPushButton*>(QStringLiteral("EditViewPoolChambers"))->click();
    });
    QCoreApplication::removeTranslator(&catalogue);
}

} // namespace Vostra::ShellGallery

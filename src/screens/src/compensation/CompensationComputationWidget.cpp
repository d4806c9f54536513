/*
 * Runs the computation of a compensation matrix, from the user's choices to the result.
 * computeCompensationInPopUp() owns the input, shows the widget's two pages in a modal pop-up and,
 * once accepted, starts the background computation and waits for it. The pages share that input by
 * pointer: the chamber page writes the controls, the threshold page the thresholds.
 */
#include "screens/compensation/CompensationComputationWidget.h"

#include "screens/compensation/CompensationChamberSelection.h"
#include "screens/compensation/CompensationThresholdSelectionWidget.h"

#include "liborvidgui/BackgroundRect.h"
#include "liborvidgui/popup/PopUpWidget.h"
#include "liborvidgui/waiting/WaitingWidget.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"
#include "liborvidqt/zoning/Zoning.h"
#include "libutils/RuntimeError.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QLayout>

#include <algorithm>
#include <memory>

namespace Vostra::Gui {

namespace {

// The threshold of the zoning in its first chamber; 0 without chambers or without a threshold
// for the channel (and always under polygons).
std::size_t firstChamberThreshold(const LibOrvidQt::Zoning::Zoning& zoning, std::size_t channel)
{
    namespace Zoning = LibOrvidQt::Zoning;
    const auto channels = Zoning::channels(zoning);
    // These checks guard the lookup below, which asks for chamber 0 and this channel. A zoning of
    // another kind goes straight to the lookup.
    if (Zoning::isPosNegThreshold(zoning) &&
        (Zoning::chamberCount(zoning) == 0 || std::find(channels.begin(), channels.end(), channel) == channels.end())) {
        return 0;
    }
    return Zoning::threshold(zoning, LibOrvidQt::ThresholdKey{channel, LibOrvid::Index(0)});
}

} // namespace

CompensationComputationWidget::CompensationComputationWidget(LibOrvidQt::Data::ExperimentDataSet* data_set,
                                                             LibOrvidQt::CompensationComputationInput* input,
                                                             QWidget* parent)
    : QStackedWidget(parent), m_data_set(data_set), m_input(input)
{
    // Filled before the pages are created: the threshold page reads a threshold for each channel
    // while it is built and throws when one is missing.
    std::map<std::size_t, LibOrvid::Fluorescence_t> thresholds;
    for (const auto channel : m_input->channels) {
        thresholds[channel] = firstChamberThreshold(m_data_set->experiment().zoning(), channel);
    }
    m_input->thresholds = std::move(thresholds);

    m_chambers = new CompensationChamberSelection(m_data_set, m_input, this);
    m_thresholds = new CompensationThresholdSelectionWidget(m_data_set, m_input, this);
    layout()->setSizeConstraint(QLayout::SetMaximumSize);
    layout()->setContentsMargins(0, 0, 0, 0);
    addWidget(m_chambers);
    addWidget(m_thresholds);
    setCurrentWidget(m_chambers);

    connect(m_chambers, &CompensationChamberSelection::chambers_validation, this, [this] {
        // The controls must reach the plots and the automatic thresholds must be computed before
        // the page is shown, as both depend on what the chamber page just wrote.
        m_thresholds->setChamberSelection();
        m_thresholds->computeThresholds();
        setCurrentWidget(m_thresholds);
    });
    connect(m_thresholds, &CompensationThresholdSelectionWidget::done, this, &CompensationComputationWidget::done);
}

LibOrvid::Compensation waitForCompensation(const QFuture<LibOrvidQt::CompensationComputationResult>& computation,
                                           QWidget* parent)
{
    LibOrvidGui::WaitingWidget waiting(parent == nullptr ? nullptr : parent->window(), false);
    waiting.show();
    QFutureWatcher<LibOrvidQt::CompensationComputationResult> watcher;
    QEventLoop loop;
    // Connected before setFuture(), so that the end of the computation cannot slip by unnoticed.
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(computation);
    // A computation already over needs no loop. Otherwise the nested loop keeps the waiting window
    // painted, and leaves out user input so that the user can start nothing else meanwhile.
    if (!computation.isFinished()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const auto result = computation.result();
    if (!result.compensation) {
        throw LibUtils::RuntimeError(result.error);
    }
    return *result.compensation;
}

LibOrvid::Compensation computeCompensationInPopUp(LibOrvidQt::Data::ExperimentDataSet* data_set, QWidget* parent)
{
    LibOrvidQt::CompensationComputationInput input;
    input.channels = data_set->channelIds();
    bool accepted = false;
    {
        // The pop-up owns the content from here on, and goes before the input does.
        auto* content = new CompensationComputationWidget(data_set, &input, parent);
        LibOrvidGui::PopUpWidget popUp(parent, content, QSize(compensationPopUpWidth, compensationPopUpHeight), nullptr, false,
                                       LibOrvidGui::backgroundRect());
        QObject::connect(content, &CompensationComputationWidget::done, &popUp, &QDialog::accept);
        accepted = popUp.exec() == QDialog::Accepted;
    }
    if (!accepted) {
        // A cancelled pop-up gives the identity for the channel count, which onComputeClicked()
        // takes as nothing to do.
        return LibOrvid::Compensation(data_set->channelCount());
    }
    return waitForCompensation(LibOrvidQt::computeCompensationInBackground(data_set->pipelines(), std::move(input)),
                               parent);
}

} // namespace Vostra::Gui

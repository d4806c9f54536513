/*
 * Derives a spillover matrix and a translation vector from the droplets of control chambers.
 * spilloverProfile() reduces one control channel to the difference of its positive and negative
 * means, compute() scales each profile into a matrix column, and translation() supplies the
 * background per channel. Results are indexed by position in m_input.channels but summed in the
 * order of the droplets' fluorescence map, so both must list the same channels in the same
 * ascending order. computeCompensationInBackground() runs this on a pool thread and turns
 * exceptions into result.error.
 */
#include "liborvidqt/compensation/CompensationComputer.h"

#include "liborvidqt/pipeline/DropletPipelines.h"
#include "liborvidqt/pipeline/MultiChamberDropletIterator.h"
#include "libutils/Contract.h"
#include "libutils/MapAccess.h"
#include "libutils/RuntimeError.h"
#include "libutils/TextConversion.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace Vostra::LibOrvidQt {

namespace {

// Sums of fluorescence vectors (ascending channel order) and their count.
struct MeanAccumulator {
    explicit MeanAccumulator(std::size_t channelCount) : sum(channelCount, 0.0) {}

    void add(const LibOrvid::DropletWithZones& droplet)
    {
        VEXOR_EXPECTS(droplet.fluorescence.size() == sum.size());
        std::size_t i = 0;
        for (const auto& [channel, value] : droplet.fluorescence) {
            sum[i++] += static_cast<double>(value);
        }
        ++count;
    }
    // 0/0 (NaN) in every element without droplets.
    std::vector<double> mean() const
    {
        std::vector<double> result(sum.size());
        std::transform(sum.begin(), sum.end(), result.begin(),
                       [&](double total) { return total / static_cast<double>(count); });
        return result;
    }

    std::vector<double> sum;
    std::size_t count = 0;
};

} // namespace

CompensationComputer::CompensationComputer(const Data::DropletPipelines* pipelines, CompensationComputationInput input)
    : m_buffers(pipelines->buffers()), m_input(std::move(input))
{
    // A channel either has control chambers or is declared without control; if it were in both,
    // compute() would overwrite its measured column.
    for (const auto channel : m_input.channelsWithoutControl) {
        VEXOR_EXPECTS(m_input.controlChambers.count(channel) == 0);
    }
}

CompensationComputer::~CompensationComputer() = default;

std::vector<double> CompensationComputer::spilloverProfile(std::size_t channel) const
{
    const std::size_t n = m_input.channels.size();
    const auto controls = m_input.controlChambers.find(channel);
    // These zeros make compute() divide 0 by 0 off the diagonal, so such a channel must be listed
    // in channelsWithoutControl to have its column replaced.
    if (controls == m_input.controlChambers.end() || controls->second.empty()) {
        return std::vector<double>(n, 0.0);
    }
    const auto threshold = LibUtils::valueAt(m_input.thresholds, channel);
    MeanAccumulator negatives(n);
    MeanAccumulator positives(n);
    // The control channel alone decides the group, a droplet exactly at the threshold being
    // positive, but all channels are summed, since the bleed into the others is what is sought.
    for (const auto& droplet : Data::makeMultiChamberDropletRange(m_buffers, Data::chamberNumbers(controls->second))) {
        (LibUtils::valueAt(droplet.fluorescence, channel) < threshold ? negatives : positives).add(droplet);
    }
    // Positive means {300, 1200} and negative means {100, 200} give the profile {200, 1000}.
    auto profile = positives.mean();
    const auto negativeMean = negatives.mean();
    for (std::size_t i = 0; i < n; ++i) {
        profile[i] -= negativeMean[i];
    }
    return profile;
}

std::vector<double> CompensationComputer::translation() const
{
    const std::size_t n = m_input.channels.size();
    std::vector<double> t(n, 0.0);
    // When ntcChambers are given they decide alone: if they hold no droplets the result is zeros,
    // without falling back to the controls.
    if (!m_input.ntcChambers.empty()) {
        MeanAccumulator all(n);
        const auto ntcChambers = Data::chamberNumbers(m_input.ntcChambers);
        for (const auto& droplet : Data::makeMultiChamberDropletRange(m_buffers, ntcChambers)) {
            all.add(droplet);
        }
        return all.count == 0 ? t : all.mean();
    }
    // A droplet is a negative when it lies below the threshold of every channel that has
    // controls; a channel without controls (threshold 0) has no say.
    std::vector<std::pair<std::size_t, LibOrvid::Fluorescence_t>> tested;
    for (const auto& [channel, chambers] : m_input.controlChambers) {
        const auto threshold = LibUtils::valueAt(m_input.thresholds, channel);
        if (!chambers.empty() && threshold != 0) {
            tested.emplace_back(channel, threshold);
        }
    }
    // With nothing in `tested` every droplet is a negative, as all_of holds for an empty range.
    const auto isNegative = [&](const LibOrvid::DropletWithZones& droplet) {
        return std::all_of(tested.begin(), tested.end(), [&](const auto& entry) {
            return LibUtils::valueAt(droplet.fluorescence, entry.first) < entry.second;
        });
    };
    // Each channel takes its offset from its own control chambers, at its own position in their
    // mean; without controls or negatives it stays 0.
    for (std::size_t i = 0; i < n; ++i) {
        const auto controls = m_input.controlChambers.find(m_input.channels[i]);
        if (controls == m_input.controlChambers.end() || controls->second.empty()) {
            continue;
        }
        MeanAccumulator negatives(n);
        const auto controlChambers = Data::chamberNumbers(controls->second);
        for (const auto& droplet : Data::makeMultiChamberDropletRange(m_buffers, controlChambers)) {
            if (isNegative(droplet)) {
                negatives.add(droplet);
            }
        }
        if (negatives.count != 0) {
            t[i] = negatives.mean()[i];
        }
    }
    return t;
}

LibOrvid::Compensation CompensationComputer::compute() const
{
    const std::size_t n = m_input.channels.size();
    // coefficients[b][a] = C(a, b): column b belongs to control channel b.
    std::vector<std::vector<double>> coefficients(n, std::vector<double>(n, 0.0));
    for (std::size_t b = 0; b < n; ++b) {
        const auto profile = spilloverProfile(m_input.channels[b]);
        for (std::size_t a = 0; a < n; ++a) {
            // The control's own signal is the unit: for b = 1 and the profile {200, 1000}, C(0, 1)
            // is 0.2. The diagonal is set outright, not divided.
            coefficients[b][a] = a == b ? 1.0 : profile[a] / profile[b];
        }
    }
    // Has to follow the loop above, whose values it replaces: row and column u become those of the
    // identity, so the channel neither gives nor receives spillover.
    for (const auto channel : m_input.channelsWithoutControl) {
        const auto found = std::find(m_input.channels.begin(), m_input.channels.end(), channel);
        VEXOR_EXPECTS(found != m_input.channels.end());
        const auto u = static_cast<std::size_t>(found - m_input.channels.begin());
        for (std::size_t other = 0; other < n; ++other) {
            coefficients[u][other] = other == u ? 1.0 : 0.0;
            coefficients[other][u] = other == u ? 1.0 : 0.0;
        }
    }
    // For n = 2 the order is C(0,0), C(1,0), C(0,1), C(1,1), t0, t1.
    std::vector<double> flat;
    flat.reserve(n * n + n);
    for (const auto& column : coefficients) {
        flat.insert(flat.end(), column.begin(), column.end());
    }
    const auto t = translation();
    flat.insert(flat.end(), t.begin(), t.end());
    return LibOrvid::Compensation(flat);
}

QFuture<CompensationComputationResult> computeCompensationInBackground(const Data::DropletPipelines& pipelines,
                                                                       CompensationComputationInput input)
{
    // The constructor reads the pipelines on the calling thread; the shared pointer captured by
    // the task then keeps the computer alive until the task is done.
    auto computer = std::make_shared<const CompensationComputer>(&pipelines, std::move(input));
    return QtConcurrent::run([computer] {
        CompensationComputationResult result;
        try {
            result.compensation = computer->compute();
        } catch (const LibUtils::RuntimeError& error) {
            result.error = error.wideMessage();
        } catch (const std::exception& error) {
            result.error = LibUtils::utf8ToWide(error.what());
        }
        return result;
    });
}

} // namespace Vostra::LibOrvidQt

/*
 * Runs the droplet analysis on synthetic chambers whose true droplets and dust specks are known,
 * and compares the outcome with that truth. Each test alters a ChamberSpec, generates a chamber
 * from it and lets analyse() carry it through the analysis steps with a Config made for the same
 * spec. Droplet centres come out relative to a crop while the truth is in field pixels, so
 * nearest(), fieldX() and fieldY() add the crop's origin before anything is compared. The
 * parameterised tests repeat their checks on several kinds of chamber, and the plain ones look at
 * dust and at the array's edge.
 */
#include "chambergen/ChamberGenerator.h"

#include "liborvid/analysis/DropletStatus.h"
#include "liborvid/analysis/chipmasks/MaskGenerator.h"
#include "liborvid/analysis/steps/FindChamberPosition.h"
#include "liborvid/analysis/steps/ImagePreTreatment.h"
#include "liborvid/analysis/steps/MaximaDetection.h"
#include "liborvid/analysis/steps/dropletidentification/DropletIdentification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

namespace {

using Vostra::ChamberGen::ChamberSpec;
using Vostra::ChamberGen::GeneratedChamber;
using Vostra::LibOrvid::Analysis::ChamberLocatorResult;
using Vostra::LibOrvid::Analysis::Config;
using Vostra::LibOrvid::Analysis::Droplet;
using Vostra::LibOrvid::Analysis::DropletContainer_t;
using Vostra::LibOrvid::Analysis::DropletStatus;
using Vostra::LibOrvid::Analysis::QualityCriteria;
using Vostra::LibOrvid::Analysis::statusCode;
using Vostra::LibUtils::SizePoint;
namespace Steps = Vostra::LibOrvid::Analysis::Steps;

struct Analysed {
    DropletContainer_t droplets;
    QualityCriteria quality;
    // Must be added to a droplet's centre to reach field pixels: a centre at (40, 30) with origin
    // (100, 200) lies at (140, 230) in the field.
    SizePoint origin; // of the crop in the field
};

// Steps 1 to 3 as the runner chains them, then the classic droplet identification.
Analysed analyse(const GeneratedChamber& chamber, const Config& config)
{
    auto chip = Vostra::ChamberGen::chipOf(chamber);
    std::wostringstream log;
    Analysed result;
    const auto registry = Vostra::LibOrvid::Analysis::Masks::makeMaskGeneratorRegistry();
    // Three of the steps are given the same result.quality, and the tests later read the droplet
    // counts from it, so it has to be the object that is returned and not a copy made for one
    // step.
    Steps::FindChamberPosition locate(log, registry, result.quality);
    ChamberLocatorResult located = locate.run(chip.image(config.m_reference_channel), config, chip.chamberName());
    Steps::ImagePreTreatment pretreat(log, result.quality, config);
    // The threshold image feeds the maxima detection, and the origin goes both to the
    // identification and into the result, where the tests need it to compare with the truth.
    const auto [threshold, origin] = pretreat.run(chip, located);
    result.origin = origin;
    Steps::MaximaDetection maxima(log);
    auto features = maxima.run(chip, threshold, config);
    // The features are moved into the step, so they must not be read after this line.
    Steps::DropletIdentification identify(log, config, result.quality, std::move(features));
    result.droplets = identify.run(located, chip, origin);
    return result;
}

// Counts by the stored numeric code, since a droplet's status holds statusCode() of the enum value
// and not the enum itself.
std::size_t countWithStatus(const DropletContainer_t& droplets, DropletStatus status)
{
    return static_cast<std::size_t>(std::count_if(droplets.begin(), droplets.end(),
                                                  [&](const Droplet& d) { return d.status == statusCode(status); }));
}

// The analysed object whose centre (in field pixels) is nearest to (x, y), and its distance.
std::pair<const Droplet*, double> nearest(const Analysed& analysed, double x, double y)
{
    // With no droplets the loop does not run and the caller gets a null pointer with the distance
    // 1e18, so the pointer needs a check before use. Otherwise it points into analysed.droplets
    // and is valid only as long as that container lives unchanged.
    const Droplet* best = nullptr;
    double bestDistance = 1e18;
    for (const auto& d : analysed.droplets) {
        const double dx = static_cast<double>(d.center().x() + analysed.origin.x()) - x;
        const double dy = static_cast<double>(d.center().y() + analysed.origin.y()) - y;
        const double distance = std::sqrt(dx * dx + dy * dy);
        // The strict comparison keeps the first of two equally near droplets.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &d;
        }
    }
    return {best, bestDistance};
}

// The alteration runs after smallChamber() has filled the spec, so whatever it sets wins over the
// small chamber's values. The default one changes nothing.
ChamberSpec smallSpec(
    std::size_t channels, const std::function<void(ChamberSpec&)>& alter = [](ChamberSpec&) {})
{
    ChamberSpec spec = Vostra::ChamberGen::smallChamber(channels);
    alter(spec);
    return spec;
}

// Works on its own copy, so the caller's configuration keeps its settings. Both removals have to
// be off for droplets at the edge and around the pillars to be compared with the truth like the
// others.
Config withoutBoundaryRemoval(Config config)
{
    config.m_remove_zephral_boundary = false;
    config.m_remove_pillars_boundary = false;
    return config;
}

// One kind of chamber. The text in what also becomes the last part of the test's name, so it must
// be unique among the cases and hold only letters, digits and underscores, as GoogleTest demands.
struct GeneratedCase {
    const char* what;
    std::function<void(ChamberSpec&)> alter;
};

class OnGeneratedChambers : public ::testing::TestWithParam<GeneratedCase> {};

// Whether a field position lies on or next to one of the generated dust specks, which hide
// or imitate droplets.
bool nearDust(const Vostra::ChamberGen::ChamberTruth& truth, double x, double y, double reach)
{
    return std::any_of(truth.artefacts.begin(), truth.artefacts.end(), [&](const auto& artefact) {
        // The distance is measured from the speck's centre, so reach widens its rim: with radius
        // 10 and reach 19, a position 28 pixels away counts as near and one 29 pixels away does
        // not.
        return std::hypot(artefact.x - x, artefact.y - y) < artefact.radius + reach;
    });
}

double fieldX(const Analysed& analysed, const Droplet& d)
{
    return static_cast<double>(d.center().x() + analysed.origin.x());
}

double fieldY(const Analysed& analysed, const Droplet& d)
{
    return static_cast<double>(d.center().y() + analysed.origin.y());
}

// Without the boundary removal every ordinary droplet is found and kept; saturated droplets
// are counted and removed, coalesced ones rejected.
TEST_P(OnGeneratedChambers, ValidDropletsAreTheGeneratedOnes)
{
    // Two channels, with the case's alteration on top.
    const GeneratedChamber chamber = Vostra::ChamberGen::generateChamber(smallSpec(2, GetParam().alter));
    const Config config = withoutBoundaryRemoval(Vostra::ChamberGen::configFor(chamber.spec));
    const Analysed analysed = analyse(chamber, config);
    const auto& truth = chamber.truth;
    // The drop diameter in pixels, used below as the reach around dust.
    const double d = config.m_drop_diameter / config.m_resolution;

    const std::size_t valid = countWithStatus(analysed.droplets, DropletStatus::Valid);
    // The reported total must equal the number of valid droplets exactly; both are whole numbers,
    // so no tolerance is needed.
    EXPECT_EQ(analysed.quality.get(0, L"qc_total_drop_number"), static_cast<double>(valid));
    // Detections and truth leave out the same zone around the dust, one drop diameter beyond each
    // speck. Filtering only one side would shift the counts against each other in the dust case.
    const auto validAwayFromDust =
        std::count_if(analysed.droplets.begin(), analysed.droplets.end(), [&](const Droplet& o) {
            return o.isValid() && !nearDust(truth, fieldX(analysed, o), fieldY(analysed, o), d);
        });
    const auto ordinaryAwayFromDust = std::count_if(truth.droplets.begin(), truth.droplets.end(), [&](const auto& t) {
        return !t.saturated && !t.coalesced && !nearDust(truth, t.x, t.y, d);
    });
    // The tolerance below is relative, so it needs a well-filled chamber to mean anything: with
    // 400 ordinary droplets, the count may differ by 4.
    ASSERT_GT(ordinaryAwayFromDust, 300);
    EXPECT_NEAR(static_cast<double>(validAwayFromDust), static_cast<double>(ordinaryAwayFromDust),
                0.01 * static_cast<double>(ordinaryAwayFromDust));

    std::size_t saturated = 0;
    for (const auto& droplet : truth.droplets) {
        const auto [found, distance] = nearest(analysed, droplet.x, droplet.y);
        ASSERT_NE(found, nullptr);
        if (droplet.saturated) {
            ++saturated;
            // A saturated droplet must still be present in the results, within a quarter of its
            // diameter, and carry its own status; it may not just be missing.
            EXPECT_LT(distance, droplet.diameter / 4.0);
            EXPECT_EQ(found->status, statusCode(DropletStatus::Saturated));
        } else if (droplet.coalesced) {
            // Two outcomes are accepted: no object lies near the generated position, or the one
            // that does is not valid.
            EXPECT_TRUE(distance > droplet.diameter / 4.0 || !found->isValid()) << "a coalesced droplet is kept";
        }
    }
    EXPECT_EQ(analysed.quality.get(0, L"qc_saturated_drop_number"), static_cast<double>(saturated));
}

// Dust specks fail the shape test (status 2) and, with the artefact dilatation, take the
// droplets around them along (status 8).
TEST(OnAGeneratedChamber, DustIsAnArtefactThatRejectsItsNeighbours)
{
    // One channel is enough here, since only shape and position are checked.
    const GeneratedChamber chamber =
        Vostra::ChamberGen::generateChamber(smallSpec(1, [](ChamberSpec& s) { s.dustArtefacts = 4; }));
    // Stops the test if the generator placed another number of specks, because the last
    // expectation relies on four.
    ASSERT_EQ(chamber.truth.artefacts.size(), 4U);
    Config config = withoutBoundaryRemoval(Vostra::ChamberGen::configFor(chamber.spec));
    // Turns on the rejection around artefacts that the NearArtefact count at the end depends on.
    config.m_artefact_dilatation_drop_nb = 1.0;
    const Analysed analysed = analyse(chamber, config);
    for (const auto& artefact : chamber.truth.artefacts) {
        bool excluded = false;
        for (const auto& o : analysed.droplets) {
            const double distance = std::hypot(fieldX(analysed, o) - artefact.x, fieldY(analysed, o) - artefact.y);
            // Two radii are used on purpose. The speck itself must be found as Excluded close to
            // its centre, within half its radius, while the check below forbids a valid droplet
            // anywhere within the full radius.
            if (distance < artefact.radius * 0.5 && o.status == statusCode(DropletStatus::Excluded)) {
                excluded = true;
            }
            if (distance < artefact.radius) {
                EXPECT_FALSE(o.isValid()) << "a droplet on dust is kept at " << artefact.x << ", " << artefact.y;
            }
        }
        EXPECT_TRUE(excluded) << "dust at " << artefact.x << ", " << artefact.y;
    }
    // More than four means that the specks took more than one neighbour each on average.
    EXPECT_GT(countWithStatus(analysed.droplets, DropletStatus::NearArtefact), 4U);
}

// The fluorescence of each valid droplet follows its generated level and the vignetting:
// after one common factor (the droplet's dome profile under the blur and the pre-treatment
// smoothing) every droplet lies within a few per cent of its expected value.
TEST_P(OnGeneratedChambers, FluorescenceFollowsTheGeneratedIntensity)
{
    const GeneratedChamber chamber = Vostra::ChamberGen::generateChamber(smallSpec(2, GetParam().alter));
    const Config config = withoutBoundaryRemoval(Vostra::ChamberGen::configFor(chamber.spec));
    const Analysed analysed = analyse(chamber, config);
    const auto& spec = chamber.spec;
    const auto& truth = chamber.truth;
    // Half the field size is both the position of the optical centre and, through cx² + cy², the
    // squared distance to a corner that scales r2 below.
    const double cx = static_cast<double>(truth.fieldSize.x()) * 0.5;
    const double cy = static_cast<double>(truth.fieldSize.y()) * 0.5;

    for (std::size_t channel = 0; channel < spec.channels.size(); ++channel) {
        std::vector<std::pair<double, double>> measuredAndExpected;
        for (const auto& droplet : truth.droplets) {
            // The expected value below is built from the positive and negative levels, so
            // saturated and coalesced droplets are left out.
            if (droplet.saturated || droplet.coalesced) {
                continue;
            }
            const auto [found, distance] = nearest(analysed, droplet.x, droplet.y);
            // Droplets that were missed, rejected or matched too far away are skipped here; the
            // size check after the loop limits how many may drop out.
            if (found == nullptr || !found->isValid() || distance > droplet.diameter / 4.0) {
                continue;
            }
            // The squared distance from the centre, scaled to 0 in the middle and 1 in a corner.
            // In a field of 600 by 400, a droplet at (600, 200) gets 90000 / 130000 = 0.69.
            const double r2 =
                ((droplet.x - cx) * (droplet.x - cx) + (droplet.y - cy) * (droplet.y - cy)) / (cx * cx + cy * cy);
            const auto& levels = spec.channels[channel];
            const double level = droplet.positive[channel] ? levels.positiveLevel : levels.negativeLevel;
            // The oil level lies under the droplet's own level, and the vignetting dims both. With
            // oil 100, level 900, vignetting 0.2 and r2 0.5, the expected value is 1000 * 0.9 =
            // 900.
            measuredAndExpected.emplace_back(found->channelFluorescence(channel),
                                             (spec.oilLevel + level) * (1.0 - spec.vignetting * r2));
        }
        // Also guards the median below, which would index an empty vector if no droplet had
        // matched.
        ASSERT_GT(measuredAndExpected.size(), truth.droplets.size() / 2);
        std::vector<double> ratios;
        for (const auto& [measured, expected] : measuredAndExpected) {
            ratios.push_back(measured / expected);
        }
        // The median gives the common factor, so a few badly measured droplets cannot pull it.
        // Only the middle element is put in its sorted place, which is all that is read; for an
        // even count it is the upper of the two middle ones.
        std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
        const double factor = ratios[ratios.size() / 2];
        // The factor may take up the loss by blur and smoothing, but must stay within a plausible
        // range; otherwise a wrong overall scale would go unnoticed, as the outlier test is
        // relative to it.
        EXPECT_GT(factor, 0.7);
        EXPECT_LT(factor, 1.05);
        std::size_t outliers = 0;
        for (const auto& [measured, expected] : measuredAndExpected) {
            // With factor 0.9 and expected value 1000, a measurement may lie up to 54 away from
            // 900.
            if (std::abs(measured - factor * expected) > 0.06 * factor * expected) {
                ++outliers;
            }
        }
        // The integer division rounds down: 250 droplets allow 2 outliers, and fewer than 100
        // allow none.
        EXPECT_LE(outliers, measuredAndExpected.size() / 100) << "channel " << channel;
    }
}

// Every case runs through both parameterised tests, so a new one must meet the droplet count as
// well as the fluorescence limits. A case changes only the fields it names; the rest stays as the
// small chamber sets it.
INSTANTIATE_TEST_SUITE_P(Chambers, OnGeneratedChambers,
                         ::testing::Values(GeneratedCase{"clean",
                                                         [](ChamberSpec& s) {
                                                             s.gain = 0.0;
                                                             s.readNoise = 0.0;
                                                             s.vacancyFraction = 0.0;
                                                         }},
                                           GeneratedCase{"noisy",
                                                         [](ChamberSpec& s) {
                                                             s.gain = 1.0;
                                                             s.readNoise = 60.0;
                                                         }},
                                           GeneratedCase{"saturated", [](ChamberSpec& s) { s.saturatedDroplets = 6; }},
                                           GeneratedCase{"dust", [](ChamberSpec& s) { s.dustArtefacts = 4; }},
                                           GeneratedCase{"coalesced", [](ChamberSpec& s) { s.coalescedDroplets = 6; }}),
                         [](const ::testing::TestParamInfo<GeneratedCase>& info) {
                             return std::string(info.param.what);
                         });

// With the default removal of the array's edge and of the pillars' surroundings, the
// droplets there get status 7; the others stay valid.
TEST(OnAGeneratedChamber, DropletsNearTheArrayEdgeAreOnTheBoundary)
{
    const GeneratedChamber chamber = Vostra::ChamberGen::generateChamber(smallSpec(1));
    // Used as it comes, without withoutBoundaryRemoval(), because the boundary removal is what is
    // tested.
    const Config config = Vostra::ChamberGen::configFor(chamber.spec);
    const Analysed analysed = analyse(chamber, config);
    const auto& truth = chamber.truth;
    const double d = config.m_drop_diameter / config.m_resolution;
    // The chamber's rectangle in field pixels, the coordinates the generated droplets use.
    const double left = static_cast<double>(truth.chamberTopLeft.x());
    const double top = static_cast<double>(truth.chamberTopLeft.y());
    const double right = left + static_cast<double>(truth.chamberSize.x());
    const double bottom = top + static_cast<double>(truth.chamberSize.y());

    std::size_t edge = 0;
    for (const auto& droplet : truth.droplets) {
        // The distance to the nearest of the four sides. Only droplets whose centre is at most one
        // drop diameter inside are checked one by one: at 30, 200, 12 and 150 pixels from the
        // sides the border is 12.
        const double border = std::min({droplet.x - left, right - droplet.x, droplet.y - top, bottom - droplet.y});
        if (border > 1.0 * d || droplet.saturated || droplet.coalesced) {
            continue;
        }
        const auto [found, distance] = nearest(analysed, droplet.x, droplet.y);
        // A droplet without a near match is passed over, so the count of matched ones is checked
        // after the loop; without it, the test could pass with nothing compared.
        if (found != nullptr && distance < d / 4.0) {
            ++edge;
            EXPECT_EQ(found->status, statusCode(DropletStatus::OnBoundary)) << droplet.x << ", " << droplet.y;
        }
    }
    EXPECT_GT(edge, 20U);
    const std::size_t valid = countWithStatus(analysed.droplets, DropletStatus::Valid);
    const std::size_t boundary = countWithStatus(analysed.droplets, DropletStatus::OnBoundary);
    const auto ordinary = static_cast<double>(truth.ordinaryDroplets());
    // Boundary droplets are relabelled and not lost, so together with the valid ones they must
    // still add up to the ordinary droplets, within 1 %.
    EXPECT_NEAR(static_cast<double>(valid + boundary), ordinary, 0.01 * ordinary);
    // The boundary zone must not swallow most of the chamber.
    EXPECT_GT(valid, boundary);
}

} // namespace

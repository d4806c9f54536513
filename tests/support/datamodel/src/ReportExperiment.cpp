/*
 * Builds a signed experiment with fixed content for report tests. Simulated chambers from
 * ExperimentBuilder are rebuilt with scanner details and quality records, then thresholds,
 * populations, a pooling, a signature and a filled audit trail are added. The session must stay
 * alive during the call, since the signer is logged in through it before anything is signed.
 */
#include "datamodelsupport/ReportExperiment.h"

#include "datamodelsupport/ExperimentBuilder.h"
#include "datamodelsupport/UniformThresholds.h"

#include <QColor>

#include <stdexcept>
#include <utility>

namespace Vostra::TestSupport {

namespace {

namespace Data = LibOrvidQt::Data;

// The ids have gaps, so code that mixes up a channel's id with its place in the list shows up.
const std::vector<std::size_t> reportChannels{0, 2, 4};

Data::ExperimentDetails scannerDetails()
{
    Data::ExperimentDetails details;
    details.softwareCommercialName = L"Scan Suite";
    details.softwareVersion = L"2.3.1";
    details.serialNumber = L"SN-0042";
    details.userName = L"operator1";
    details.timestamp = L"2026-03-04 09:10:11";
    details.scannerType = L"Vexor Reader";
    details.templateName = L"Three colours";
    details.chipHolderId = L"TH-7";
    return details;
}

LibOrvid::Analysis::ChamberQuality qualityOf(std::size_t chamber)
{
    LibOrvid::Analysis::ChamberQuality quality;
    // Chamber 2 alone differs, with a yellow general flag and a red saturation flag, so a report
    // has an exception to show.
    quality.generalFlag = chamber == 2 ? L"Yellow" : L"Green";
    quality.flags[L"Focus"] = {L"Green", L"0.9"};
    quality.flags[L"Saturation"] = {chamber == 2 ? L"Red" : L"Yellow", L"12"};
    return quality;
}

// The built chamber with the scanner's details, its quality record and its context.
Data::Chamber reportChamber(const Data::Chamber& built, std::size_t number)
{
    // Four chambers share a chip: numbers 0 to 3 are on C1, 4 and 5 on C2. The chamber is
    // constructed anew from the parts of the built one, leaving out its images.
    Data::Chamber chamber(L"C" + std::to_wstring(1 + number / 4), built.chamberId(), L"S" + std::to_wstring(number + 1),
                          number == 0 ? L"Run 1" : L"", built.droplets(), built.channelSamples(), built.artifacts(),
                          {}, built.source(), qualityOf(number), scannerDetails());
    chamber.setPosition(number);
    chamber.setValidity(number == 2 ? 2 : 1);
    return chamber;
}

} // namespace

std::unique_ptr<Data::ExperimentDataSet> reportDataSet(ServiceSession& session, const std::wstring& signer)
{
    // The login stays in force after the function returns.
    session.loginAsValidator(signer);
    LibOrvid::ScanningParameters scanning;
    scanning.zValue = 1.25;
    scanning.exposureTimes = {{0, 120}, {2, 250}, {4, 80}};
    Data::Experiment experiment(L"Report run", channelMap(reportChannels), scanning, L"", LibOrvid::Analysis::Config(),
                                L"/data/report.zvr", LibElectronicRecords::RegulatoryData());
    ExperimentBuilder builder;
    // channels() has to come before clusters() below, because it resets all clusters.
    builder.channels(reportChannels).chambers(6).dropletsPerChamber(300);
    // One letter per channel in list order, so S applies to channel 2 and U to channels 0 and 4.
    builder.sampleTypes(3, L"USU").sampleTypes(4, L"USU");
    // Nine droplets in ten positive in channel 4: concentrations above 1000 cp/μL.
    builder.clusters(4, ChannelClusters{1000, 8000, 100, 0.9});
    const auto built = builder.buildChambers();
    for (std::size_t number = 0; number < built.size(); ++number) {
        experiment.addChamber(reportChamber(*built[number], number));
    }
    // Replaces the whole sample that the letter code gave channel 2 of chamber 3, type included.
    // The many decimals make any rounding in the report visible.
    experiment.chamber(LibOrvid::Index(3)).setChannelSample(2, Data::ChannelSample{3, 1234.56789, 2.0});
    // Lies between the clusters set for channel 4, at 1000 and 8000 with a spread of 100.
    applyUniformThresholds(experiment, 4500);
    // Each list holds the zones from 0 to 7 that have one certain bit set: 1 for the first, 2 for
    // the second and 4 for the third. Zone 7 is therefore in all three populations.
    const std::vector<std::pair<const char*, std::vector<std::size_t>>> populations{
        {"Blue target", {1, 3, 5, 7}}, {"Green target", {2, 3, 6, 7}}, {"Red target", {4, 5, 6, 7}}};
    for (const auto& [name, zones] : populations) {
        auto copy = zones;
        experiment.population(experiment.addPopulation()) =
            LibOrvidQt::Population::Population(std::move(copy), QString::fromLatin1(name), QColor("#2B4B9B"));
    }
    experiment.createPooling({LibOrvid::Index(1), LibOrvid::Index(2)});
    // Without a signature the fixture would still look usable, so a refusal stops the test here.
    if (!experiment.sign(L"Approved")) {
        throw std::runtime_error("the report fixture could not be signed");
    }
    // Fills the trail up to 20 entries, counting those already there. If it holds 3, the first one
    // added is "Audit entry 4"; with 20 or more, none is added.
    for (std::size_t n = experiment.auditTrail().size(); n < 20; ++n) {
        experiment.addAuditTrailEntry(L"Audit entry " + std::to_wstring(n + 1));
    }
    experiment.setModified(false);
    auto dataSet = std::make_unique<Data::ExperimentDataSet>();
    // The compensation size of 3 must match the number of report channels.
    dataSet->setExperiment(Data::ExperimentContent(std::move(experiment),
                                                   LibOrvid::CompensationWithName{L"", LibOrvid::Compensation(3)},
                                                   {}));
    return dataSet;
}

} // namespace Vostra::TestSupport

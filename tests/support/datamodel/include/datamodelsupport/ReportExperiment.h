#pragma once
// The signed experiment of the PDF report's tests and gallery: six chambers in the channels 0,
// 2 and 4, the second and third pooled, three populations, sample types "U" and "S" with and
// without a reference concentration, quality criteria and twenty audit-trail entries.

#include "datamodelsupport/ServiceSession.h"
#include "liborvidqt/dataset/ExperimentDataSet.h"

#include <memory>
#include <string>

namespace Vostra::TestSupport {

// Logs `signer` in as validator on the regulated session and signs the experiment "Approved"
// as that user. Chamber n: chip "C<1 + n / 4>" (so two chips), "A<n + 1>", sample
// "S<n + 1>", context "Run 1" for the first chamber, position n; the second chamber valid and
// the third invalid (their pooling mixed), the others valid. Channel 2 of the fourth chamber
// is a standard of 1234.56789 cp/μL and of the fifth one a standard without reference; nine
// droplets in ten are positive in channel 4, a quarter in the others.
std::unique_ptr<LibOrvidQt::Data::ExperimentDataSet> reportDataSet(ServiceSession& session,
                                                                   const std::wstring& signer = L"validator");

} // namespace Vostra::TestSupport

// Seeds of the records reader: the writer's text of records with and without a signature,
// and hand-written forms (fields in another order, numbers as floats, extra fields).

#include "SeedFolder.h"

#include "libelectronicrecords/RegulatoryData.h"
#include "libutils/TextConversion.h"

using namespace Vostra::LibElectronicRecords;

VEXOR_FUZZ_SEEDS(records_json)
{
    const std::vector<AuditTrailEntry> trail = {{1700000000000, L"lab", L"Experiment created"},
                                                {1700000360000, L"r\u00e9viseur", L"Zone \"A\" moved"}};
    const auto json = [](const RegulatoryData& records) { return Vostra::LibUtils::wideToUtf8(records.toJson()); };
    seeds.add("empty.json", json(RegulatoryData()));
    seeds.add("trail.json", json(RegulatoryData(std::nullopt, trail)));
    seeds.add("signed.json", json(RegulatoryData(Signature{L"lab", 1700000400000, L"Approved"}, trail)));
    seeds.add("by-hand.json", R"({"signature": {"purpose": "Review", "date": 1.7e12, "name": "x", "extra": 1},)"
                              R"( "audit_trail": {"b": {"message": "m", "username": "u", "timestamp": -1}}})");
    seeds.add("null-trail.json", R"({"audit_trail": null, "signature": null})");
}

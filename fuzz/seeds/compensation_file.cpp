// Seeds of the compensation-file target: the writer's normalised and plain texts of identity
// and spillover compensations for each kind of exposure times, and hand-written forms (no
// translation, a flag false, integers, members in another order).

#include "CompensationInput.h"
#include "SeedFolder.h"

#include "liborvidqt/compensation/CompensationJson.h"

using namespace Vostra::LibOrvid;
using Vostra::Fuzz::ExposureKind;
using Vostra::Fuzz::compensationInputByte;
using Vostra::Fuzz::scanningParametersOf;

namespace {

std::string input(std::uint8_t channel_count, ExposureKind kind, const std::string& text)
{
    // The byte packs both choices as count + 7 * kind: three channels with Measured give 3 + 7 * 2
    // = 17, which decodes as 17 % 7 = 3 and 17 / 7 = 2. For zero channels with Unit it is a NUL,
    // which this string constructor keeps.
    return std::string(1, static_cast<char>(compensationInputByte(channel_count, kind))) + text;
}

} // namespace

VEXOR_FUZZ_SEEDS(compensation_file)
{
    const Compensation spillover({1, 0.1, 0.02, 0, 1, 0.25, 0.5, 0, 1, 5, 0, 120.5});
    for (const auto kind : {ExposureKind::Unit, ExposureKind::PowersOfTwo, ExposureKind::Measured}) {
        const auto tag = std::to_string(static_cast<int>(kind));
        const std::uint8_t three = 3;
        // The text is normalised with parameters decoded from the same byte that leads the seed,
        // so the exposure times match; for Measured they are 100, 250 and 3 ms on channels 0, 2
        // and 4.
        seeds.add("spillover-" + tag + ".zvm",
                  input(three, kind, compensationToJson(spillover, scanningParametersOf(compensationInputByte(three, kind)))));
        const std::uint8_t six = 6;
        seeds.add("identity-6-" + tag + ".zvm",
                  input(six, kind, compensationToJson(Compensation(6), scanningParametersOf(compensationInputByte(six, kind)))));
    }
    seeds.add("plain.zvm", input(3, ExposureKind::Measured, compensationToJson(spillover)));
    seeds.add("one-channel.zvm", input(1, ExposureKind::Unit, compensationToJson(Compensation({2.0, 7.0}))));
    seeds.add("no-channels.zvm", input(0, ExposureKind::Unit, R"({"rotation":[],"translation":[]})"));
    // The byte is 2 + 7 * 3 = 23, giving 0 ms for channel 0 and 250 ms for channel 2, while the
    // text claims to be normalised.
    seeds.add("zero-exposure.zvm", input(2, ExposureKind::WithZero, R"({"is_normalized":true,"rotation":[1,0,0,1]})"));
    seeds.add("by-hand.zvm", input(2, ExposureKind::PowersOfTwo,
                                   R"({"translation": [3, -4.5e2], "is_normalized": false, "rotation": [1, 0.5, 0, 2], "x": null})"));
}

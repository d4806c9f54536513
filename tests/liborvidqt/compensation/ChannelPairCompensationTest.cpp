#include "liborvidqt/compensation/ChannelPairCompensation.h"

#include <gsl/narrow>
#include <gtest/gtest.h>

#include <random>

namespace {

using Vostra::LibOrvid::ChannelPairCompensation;
using Vostra::LibOrvid::Compensation;
using Vostra::LibOrvid::FluorescenceByChannel;

// A dense k-channel matrix with spillover everywhere and a translation, from the seed.
Compensation pairTestMatrix(std::size_t k, unsigned seed)
{
    std::mt19937 engine(seed);
    std::uniform_real_distribution<double> spill(0.0, 0.4);
    std::uniform_real_distribution<double> shift(-50.0, 120.0);
    std::vector<double> values(k * k + k);
    for (std::size_t n = 0; n < k * k; ++n) {
        values[n] = n % (k + 1) == 0 ? 1.0 : spill(engine);
    }
    for (std::size_t c = 0; c < k; ++c) {
        values[k * k + c] = shift(engine);
    }
    return Compensation(values);
}

TEST(ChannelPairCompensation, GivesApplyToChannelsValuesToTheLastBit)
{
    const std::vector<std::size_t> channels{0, 2, 3, 5, 7, 9};
    std::mt19937_64 engine(99);
    std::uniform_int_distribution<std::uint64_t> values(0, 65535);
    for (const auto& [name, compensation] : {
             std::make_pair("identity", Compensation(6)),
             std::make_pair("dense", pairTestMatrix(6, 1)),
             std::make_pair("dense, other seed", pairTestMatrix(6, 2)),
         }) {
        for (const auto& [x, y] : {std::make_pair(0, 3), std::make_pair(9, 2), std::make_pair(5, 5)}) {
            const ChannelPairCompensation pair(compensation, x, y);
            for (int droplet = 0; droplet < 2000; ++droplet) {
                FluorescenceByChannel input;
                for (const std::size_t channel : channels) {
                    // Small values too, which the translation drives below zero.
                    input[channel] = droplet % 7 == 0 ? values(engine) % 60 : values(engine);
                }
                const auto [xValue, yValue] = pair.apply(input);
                ASSERT_EQ(xValue, compensation.applyToChannel(input, x)) << name << " x " << x << " droplet " << droplet;
                ASSERT_EQ(yValue, compensation.applyToChannel(input, y)) << name << " y " << y << " droplet " << droplet;
            }
        }
    }
}

TEST(ChannelPairCompensation, MissingChannelsAndOverflowRaiseApplysErrors)
{
    const ChannelPairCompensation pair(pairTestMatrix(3, 4), 1, 4);
    for (const auto& input : {FluorescenceByChannel{{1, 5}, {3, 5}, {5, 5}}, FluorescenceByChannel{{0, 5}, {3, 5}, {4, 5}}}) {
        try {
            pair.apply(input);
            FAIL() << "no exception";
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "invalid map<K, T> key");
        }
    }
    // Doubling 2^63 gives 2^64, one past the largest Fluorescence_t.
    EXPECT_THROW(ChannelPairCompensation(Compensation({0.5, 0.0}), 0, 0).apply({{0, std::uint64_t{1} << 63}}),
                 gsl::narrowing_error);
}

} // namespace

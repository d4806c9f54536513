#include "liborvidqt/compensation/ChannelPairCompensation.h"

#include <QPointF>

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

// The table of a chamber's droplets gives apply's values, as doubles: channel counts of every
// kind of row (below and above eight), halves that round up, values that the translation
// drives below zero, and values past 2^31.
TEST(ChannelPairCompensation, TabledDropletsGiveApplysValues)
{
    std::mt19937 engine(7);
    std::uniform_int_distribution<int> values(0, 65535);
    const auto diagonal = [](std::size_t k, double value, double shift) {
        std::vector<double> entries(k * k + k, 0.0);
        for (std::size_t c = 0; c < k; ++c) {
            entries[c * k + c] = value;
            entries[k * k + c] = shift;
        }
        return Compensation(entries);
    };
    struct Case {
        const char* what;
        Compensation compensation;
    };
    const std::vector<Case> cases{
        {"one channel", pairTestMatrix(1, 3)},         {"three channels", pairTestMatrix(3, 4)},
        {"six channels", pairTestMatrix(6, 5)},        {"eight channels", pairTestMatrix(8, 6)},
        {"nine channels", pairTestMatrix(9, 7)},       {"halves", diagonal(6, 2.0, 0.0)},
        {"past 2^31", diagonal(6, 1.0 / 40000.0, 3.0)},
        {"below zero", Compensation({1.0, 0.45, 0.45, 0.45, 1.0, 0.45, 0.45, 0.45, 1.0, 0.0, 0.0, 0.0})},
    };
    std::size_t zeros = 0;
    std::size_t large = 0;
    for (const auto& c : cases) {
        const std::size_t k = c.compensation.channelCount();
        const std::size_t count = 3001;
        std::vector<std::uint16_t> rows(count * k);
        for (auto& value : rows) {
            value = static_cast<std::uint16_t>(values(engine));
        }
        for (const auto& [xRow, yRow] : {std::make_pair(std::size_t{0}, k - 1), std::make_pair(k / 2, std::size_t{0})}) {
            // Channel ids 10, 11, ...: row r holds channel 10 + r.
            const ChannelPairCompensation pair(c.compensation, 10 + xRow, 10 + yRow);
            std::vector<QPointF> out(count);
            pair.applyToTable(rows.data(), count, xRow, yRow, out.data());
            for (std::size_t i = 0; i < count; ++i) {
                FluorescenceByChannel droplet;
                for (std::size_t r = 0; r < k; ++r) {
                    droplet[10 + r] = rows[i * k + r];
                }
                const auto [x, y] = pair.apply(droplet);
                ASSERT_EQ(out[i].x(), static_cast<double>(x)) << c.what << ", droplet " << i;
                ASSERT_EQ(out[i].y(), static_cast<double>(y)) << c.what << ", droplet " << i;
                zeros += x == 0 ? 1 : 0;
                large += x > (std::uint64_t{1} << 31) ? 1 : 0;
            }
        }
    }
    EXPECT_GT(zeros, 100u);
    EXPECT_GT(large, 100u);
}

} // namespace

#include "liborvidqt/compensation/Compensation.h"

#include "libutils/RuntimeError.h"

#include <QVariant>
#include <gsl/narrow>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

using Vostra::LibOrvid::Compensation;
using Vostra::LibOrvid::CompensationWithName;
using Vostra::LibOrvid::FluorescenceByChannel;

std::wstring constructionError(const std::vector<double>& values)
{
    try {
        Compensation compensation(values);
    } catch (const Vostra::LibUtils::RuntimeError& error) {
        return error.wideMessage();
    }
    return L"(accepted)";
}

TEST(CompensationConstruction, IdentitiesOfTheGivenChannelCount)
{
    struct Case {
        Compensation compensation;
        std::size_t channels;
    };
    for (const auto& [compensation, channels] :
         {Case{Compensation(), 3}, Case{Compensation(6), 6}, Case{Compensation(std::vector<double>{}), 0}}) {
        EXPECT_EQ(compensation.channelCount(), channels);
        EXPECT_TRUE(compensation.isIdentity()) << channels;
        for (std::size_t row = 0; row < channels; ++row) {
            EXPECT_EQ(compensation.translation(row), 0.0);
            for (std::size_t column = 0; column < channels; ++column) {
                EXPECT_EQ(compensation.coefficient(row, column), row == column ? 1.0 : 0.0);
            }
        }
    }
}

TEST(CompensationConstruction, FlatListFillsTheMatrixColumnByColumnThenTheTranslation)
{
    const std::vector<double> values{1.0, 0.1, 0.05, 0.2, 1.0, 0.3, 0.0, 0.5, 1.0, 10.0, 20.0, 30.0};
    const Compensation compensation(values);
    ASSERT_EQ(compensation.channelCount(), 3U);
    EXPECT_EQ(compensation.coefficient(1, 0), values[1]);
    EXPECT_EQ(compensation.coefficient(2, 0), values[2]);
    EXPECT_EQ(compensation.coefficient(0, 1), values[3]);
    EXPECT_EQ(compensation.coefficient(2, 1), values[5]);
    EXPECT_EQ(compensation.coefficient(1, 2), values[7]);
    EXPECT_EQ(compensation.translation(0), 10.0);
    EXPECT_EQ(compensation.translation(2), values[11]);
    EXPECT_FALSE(compensation.isIdentity());
}

TEST(CompensationConstruction, ListLengthMustBeASquarePlusItsRoot)
{
    for (const std::size_t length : {1U, 3U, 7U, 11U, 13U, 41U}) {
        EXPECT_EQ(constructionError(std::vector<double>(length, 1.0)),
                  L"Given array of wrong size" + std::to_wstring(length));
    }
    EXPECT_EQ(Compensation(std::vector<double>{2.0, 0.0}).channelCount(), 1U);
    EXPECT_EQ(Compensation(std::vector<double>{1.0, 0.0, 0.0, 1.0, 5.0, 6.0}).channelCount(), 2U);
}

TEST(CompensationConstruction, SingularOrNonFiniteMatricesAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const std::vector<std::vector<double>> refused{
        // two equal columns
        {1.0, 0.5, 0.2, 1.0, 0.5, 0.2, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0},
        {0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
        // second pivot 1e-17, below 2 x 2.22e-16 x the largest pivot 1
        {1.0, 0.0, 0.0, 1e-17, 0.0, 0.0},
        {1.0, nan, 0.0, 1.0, 0.0, 0.0},
        {1.0, 0.0, infinity, 1.0, 0.0, 0.0},
    };
    for (const auto& values : refused) {
        EXPECT_EQ(constructionError(values), L"Matrix is not invertible");
    }
    // A small pivot above that threshold is accepted.
    EXPECT_EQ(constructionError({1.0, 0.0, 0.0, 1e-15, 0.0, 0.0}), L"(accepted)");
}

TEST(CompensationIdentity, ExactTranslationAndStoredInverseDecide)
{
    const std::vector<double> identity{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0};
    EXPECT_TRUE(Compensation(identity).isIdentity());
    EXPECT_EQ(Compensation(identity), Compensation(3));

    auto shifted = identity;
    shifted[11] = 1e-300;
    EXPECT_FALSE(Compensation(shifted).isIdentity());

    // Within 1e-12 of the identity, but its inverse differs from it.
    auto nearly = identity;
    nearly[0] = 1.0 + 1e-13;
    EXPECT_FALSE(Compensation(nearly).isIdentity());

    auto spilling = identity;
    spilling[1] = 1e-11;
    EXPECT_FALSE(Compensation(spilling).isIdentity());
}

TEST(CompensationApply, RemovesSpilloverAboutTheTranslation)
{
    // C = [[1, 0], [0.5, 1]]: fluorophore 0 spills half its signal into channel 1.
    struct Case {
        std::vector<double> values;
        FluorescenceByChannel input;
        FluorescenceByChannel expected;
    };
    const std::vector<double> spill{1.0, 0.5, 0.0, 1.0};
    const auto with = [&spill](double t0, double t1) {
        auto values = spill;
        values.insert(values.end(), {t0, t1});
        return values;
    };
    const std::vector<Case> cases{
        {with(0, 0), {{2, 1000}, {5, 700}}, {{2, 1000}, {5, 200}}},
        // -200 is clamped to 0
        {with(0, 0), {{2, 1000}, {5, 300}}, {{2, 1000}, {5, 0}}},
        // about the baseline (100, 100): (1000, 1200) above it becomes (1000, 700)
        {with(100, 100), {{0, 1100}, {1, 1300}}, {{0, 1100}, {1, 800}}},
        {with(100, 100), {{0, 100}, {1, 100}}, {{0, 100}, {1, 100}}},
        {{1, 0, 0, 0, 1, 0, 0, 0, 1, 100, 200, 300}, {{0, 5}, {2, 250}, {4, 1000}}, {{0, 5}, {2, 250}, {4, 1000}}},
    };
    for (const auto& [values, input, expected] : cases) {
        EXPECT_EQ(Compensation(values).apply(input), expected);
    }
}

// One channel alone gives exactly what the whole droplet gives in that channel.
TEST(CompensationApply, OneChannelMatchesTheWholeDroplet)
{
    const Compensation compensation(std::vector<double>{1, 0.2, 0.05, 0.1, 1, 0.3, 0, 0.15, 1, 40, 25.5, 10});
    std::uint64_t seed = 12345;
    for (int droplet = 0; droplet < 500; ++droplet) {
        FluorescenceByChannel input;
        for (const std::size_t channel : {1, 3, 4}) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            input[channel] = (seed >> 33) % 70000;
        }
        const auto whole = compensation.apply(input);
        for (const std::size_t channel : {1, 3, 4}) {
            EXPECT_EQ(compensation.applyToChannel(input, channel), whole.at(channel));
        }
    }
    try {
        compensation.applyToChannel(FluorescenceByChannel{{1, 5}, {3, 5}, {4, 5}}, 2);
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "invalid map<K, T> key");
    }
}

TEST(CompensationApply, RoundsHalvesAwayFromZeroAndClampsAtZero)
{
    // One channel with C = c and translation t: w = (y - t) / c + t.
    struct Case {
        double c;
        double t;
        Vostra::LibOrvid::Fluorescence_t y;
        Vostra::LibOrvid::Fluorescence_t expected;
    };
    for (const auto& [c, t, y, expected] : {
             Case{2.0, 0.0, 5, 3},   // 2.5
             Case{2.0, 0.0, 7, 4},   // 3.5
             Case{2.0, -0.02, 5, 2}, // 2.49
             Case{4.0, 0.0, 9, 2},   // 2.25
             Case{2.0, -0.8, 0, 0},  // -0.4
             Case{0.5, 0.0, 0, 0},
         }) {
        EXPECT_EQ(Compensation({c, t}).apply({{3, y}}), (FluorescenceByChannel{{3, expected}}))
            << c << " " << t << " " << y;
    }
}

TEST(CompensationApply, RoundingIsTheLibrarysRoundHalfAwayFromZero)
{
    // One channel: w = t + (1 / c) (y - t), rounded as std::round does, 0 at or below zero.
    std::mt19937_64 engine(7);
    std::uniform_real_distribution<double> divisors(0.25, 4.0);
    std::uniform_real_distribution<double> translations(-300.0, 300.0);
    std::uniform_int_distribution<std::uint64_t> values(0, 70000);
    for (int n = 0; n < 20000; ++n) {
        // Every fourth divisor 2 or 4, whose quotients end in .5 and .25 exactly.
        const double c = n % 4 == 0 ? (n % 8 == 0 ? 2.0 : 4.0) : divisors(engine);
        const double t = n % 3 == 0 ? 0.0 : translations(engine);
        const std::uint64_t y = n % 16 == 0 ? values(engine) % 4 : values(engine);
        const double exact = t + (1.0 / c) * (static_cast<double>(y) - t);
        const double rounded = std::round(exact);
        const Vostra::LibOrvid::Fluorescence_t expected =
            rounded > 0.0 ? static_cast<Vostra::LibOrvid::Fluorescence_t>(rounded) : 0;
        ASSERT_EQ(Compensation({c, t}).apply({{0, y}}).at(0), expected) << c << " " << t << " " << y;
    }
    // Past 2^52 every double is whole.
    EXPECT_EQ(Compensation({0.5, 0.0}).apply({{0, std::uint64_t{1} << 52}}).at(0), std::uint64_t{1} << 53);
}

TEST(CompensationApply, ValuesPastTheFluorescenceRangeRaiseTheNarrowingError)
{
    // Doubling 2^63 gives 2^64, one past the largest Fluorescence_t.
    EXPECT_THROW(Compensation({0.5, 0.0}).apply({{0, std::uint64_t{1} << 63}}), gsl::narrowing_error);
}

TEST(CompensationEquality, ExactComparisonOfEveryPart)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Compensation with_nan({1.0, nan});
    EXPECT_FALSE(with_nan == with_nan);
    EXPECT_NE(Compensation(2), Compensation(3));
    EXPECT_NE(Compensation({1.0, 0.0}), Compensation({1.0, 1e-300}));
    EXPECT_EQ(Compensation({1.0, 0.25, 0.0, 1.0, 3.0, 4.0}), Compensation({1.0, 0.25, 0.0, 1.0, 3.0, 4.0}));

    const CompensationWithName first{L"calibration.zvm", Compensation(3)};
    EXPECT_EQ(first, (CompensationWithName{L"calibration.zvm", Compensation(3)}));
    EXPECT_NE(first, (CompensationWithName{L"other.zvm", Compensation(3)}));
    EXPECT_NE(first, (CompensationWithName{L"calibration.zvm", Compensation(2)}));
}

TEST(CompensationCopies, AreIndependentOfTheirSource)
{
    const std::vector<double> values{1.0, 0.5, 0.0, 1.0, 10.0, 20.0};
    auto source = std::make_unique<Compensation>(values);
    Compensation copied(*source);
    Compensation assigned;
    assigned = *source;
    *source = Compensation(4);
    source.reset();
    for (const auto* compensation : {&copied, &assigned}) {
        EXPECT_EQ(*compensation, Compensation(values));
        EXPECT_EQ(compensation->apply({{0, 1010}, {1, 1020}}), (FluorescenceByChannel{{0, 1010}, {1, 520}}));
    }
}

TEST(CompensationContracts, OutOfRangeIndexesAndWrongDropletSizesEndTheProcess)
{
    const Compensation compensation;
    EXPECT_DEATH(compensation.coefficient(3, 0), "precondition");
    EXPECT_DEATH(compensation.coefficient(0, 3), "precondition");
    EXPECT_DEATH(compensation.translation(3), "precondition");
    EXPECT_DEATH(compensation.apply({{0, 1}, {1, 2}}), "precondition");
}

TEST(CompensationMetaTypes, KnownToQtByTheirFullAndShortNames)
{
    Vostra::LibOrvidQt::registerCompensationMetaTypes();
    Vostra::LibOrvidQt::registerCompensationMetaTypes();
    EXPECT_EQ(QMetaType::type("Vostra::LibOrvid::Compensation"), qMetaTypeId<Compensation>());
    EXPECT_EQ(QMetaType::type("LibOrvid::Compensation"), qMetaTypeId<Compensation>());
    EXPECT_EQ(QMetaType::type("Vostra::LibOrvid::CompensationWithName"), qMetaTypeId<CompensationWithName>());
    EXPECT_EQ(QMetaType::type("LibOrvid::CompensationWithName"), qMetaTypeId<CompensationWithName>());

    const CompensationWithName named{L"spill.zvm", Compensation({1.0, 0.5, 0.0, 1.0, 0.0, 0.0})};
    EXPECT_EQ(QVariant::fromValue(named).value<CompensationWithName>(), named);
}

} // namespace

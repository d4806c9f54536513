#include "liborvidqt/compensation/Compensation.h"
#include "liborvidqt/compensation/ChannelPairCompensation.h"

#include "libutils/Contract.h"
#include "libutils/RuntimeError.h"

#include <Eigen/Dense>
#include <boost/container/small_vector.hpp>
#include <gsl/narrow>

#include <cmath>
#include <cstdint>
#include <iterator>

#include <emmintrin.h>

namespace Vostra::LibOrvid {

struct Compensation::Impl {
    Eigen::MatrixXd coefficients;
    Eigen::MatrixXd inverse;
    Eigen::VectorXd translation;

    explicit Impl(std::size_t channel_count)
        : coefficients(Eigen::MatrixXd::Identity(index(channel_count), index(channel_count))), inverse(coefficients),
          translation(Eigen::VectorXd::Zero(index(channel_count)))
    {
    }

    static Eigen::Index index(std::size_t value) { return gsl::narrow<Eigen::Index>(value); }
};

namespace {

// k with k*k + k == length, or nothing when the length has no such k.
bool channelCountOfFlatList(std::size_t length, std::size_t& channel_count)
{
    const double k = (std::sqrt(4.0 * static_cast<double>(length) + 1.0) - 1.0) / 2.0;
    if (k != std::floor(k)) {
        return false;
    }
    channel_count = static_cast<std::size_t>(k);
    return true;
}

// Rounded half away from zero; negative and undefined values become 0.
inline Fluorescence_t toFluorescence(double value)
{
    constexpr double past_largest = 18446744073709551616.0; // 2^64
    constexpr double whole_from = 4503599627370496.0;      // 2^52: every double from here on is whole
    // Rounding gives more than 0 from 0.5 on.
    if (!(value >= 0.5)) {
        return 0;
    }
    if (value < whole_from) {
        // Below 2^52 the fraction value - truncated is exact.
        const auto truncated = static_cast<std::int64_t>(value);
        return static_cast<Fluorescence_t>(truncated) + (value - static_cast<double>(truncated) >= 0.5 ? 1u : 0u);
    }
    if (value >= past_largest) {
        throw gsl::narrowing_error{};
    }
    return static_cast<Fluorescence_t>(value);
}

// A droplet's values in ascending channel order, as a range of values.
struct ValueRow {
    const std::uint16_t* first;
    const std::uint16_t* last;
    const std::uint16_t* begin() const { return first; }
    const std::uint16_t* end() const { return last; }
};

inline double valueOf(std::uint16_t value) { return static_cast<double>(value); }
template <class Entry> inline double valueOf(const Entry& entry) { return static_cast<double>(entry.second); }

// The compensated values of the channels at xRow and yRow of a droplet (a range of values in
// ascending channel order), both sums at once in the two lanes of an SSE2 register: the terms
// in applyToChannel's order, so that the sums round alike. `pairs` holds, per column, the
// inverse's x row entry, then its y row entry.
template <class Values>
inline std::pair<Fluorescence_t, Fluorescence_t> pairOf(const double* pairs, const double* translation,
                                                        std::size_t xRow, std::size_t yRow, const Values& values)
{
    __m128d sums = _mm_set_pd(translation[yRow], translation[xRow]);
    std::size_t column = 0;
    for (const auto& value : values) {
        const __m128d centred = _mm_set1_pd(valueOf(value) - translation[column]);
        sums = _mm_add_pd(sums, _mm_mul_pd(_mm_loadu_pd(pairs + 2 * column), centred));
        ++column;
    }
    double both[2];
    _mm_storeu_pd(both, sums);
    return {toFluorescence(both[0]), toFluorescence(both[1])};
}

// toFluorescence of both lanes, as doubles, when both are below 2^31 (where the conversion to
// 32-bit integers truncates them); false otherwise.
inline bool roundedPair(__m128d sums, __m128d& rounded)
{
    const __m128d half = _mm_set1_pd(0.5);
    if (_mm_movemask_pd(_mm_cmplt_pd(sums, _mm_set1_pd(2147483648.0))) != 3) {
        return false;
    }
    const __m128d truncated = _mm_cvtepi32_pd(_mm_cvttpd_epi32(sums));
    const __m128d up = _mm_and_pd(_mm_cmpge_pd(_mm_sub_pd(sums, truncated), half), _mm_set1_pd(1.0));
    // Below 0.5 (and undefined): 0.
    rounded = _mm_and_pd(_mm_cmpge_pd(sums, half), _mm_add_pd(truncated, up));
    return true;
}

// The pair of values as doubles, both at most 2^53 (contract).
inline void writePair(std::pair<Fluorescence_t, Fluorescence_t> pair, QPointF& out)
{
    constexpr Fluorescence_t exact = Fluorescence_t{1} << 53;
    VEXOR_EXPECTS(pair.first <= exact && pair.second <= exact);
    out = QPointF(static_cast<double>(pair.first), static_cast<double>(pair.second));
}

// applyToTable for rows of `channels` values, a number the compiler knows: the sums of pairOf,
// rounded in both lanes at once but where a value reaches 2^31.
template <std::size_t channels>
void applyToRowsOf(const double* pairs, const double* translation, const std::uint16_t* rows, std::size_t count,
                   std::size_t xRow, std::size_t yRow, QPointF* out)
{
    const __m128d first = _mm_set_pd(translation[yRow], translation[xRow]);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t* const row = rows + i * channels;
        __m128d sums = first;
        for (std::size_t column = 0; column < channels; ++column) {
            const __m128d centred = _mm_set1_pd(static_cast<double>(row[column]) - translation[column]);
            sums = _mm_add_pd(sums, _mm_mul_pd(_mm_loadu_pd(pairs + 2 * column), centred));
        }
        __m128d rounded;
        if (roundedPair(sums, rounded)) {
            _mm_storeu_pd(reinterpret_cast<double*>(out + i), rounded);
        } else {
            double both[2];
            _mm_storeu_pd(both, sums);
            writePair({toFluorescence(both[0]), toFluorescence(both[1])}, out[i]);
        }
    }
}

// The inverse's entries of rows x and y, column after column.
void pairRowsOf(const std::vector<double>& inverse, std::size_t channels, std::size_t xRow, std::size_t yRow,
                boost::container::small_vector<double, 16>& pairs)
{
    pairs.resize(2 * channels);
    for (std::size_t column = 0; column < channels; ++column) {
        pairs[2 * column] = inverse[xRow * channels + column];
        pairs[2 * column + 1] = inverse[yRow * channels + column];
    }
}

// Writes the inverse of the coefficient matrix; false, writing nothing, when it is not invertible.
bool inverseOf(const Eigen::MatrixXd& coefficients, Eigen::MatrixXd& inverse)
{
    const Eigen::FullPivLU<Eigen::MatrixXd> lu(coefficients);
    if (!lu.isInvertible()) {
        return false;
    }
    inverse = lu.inverse();
    return true;
}

} // namespace

Compensation::Compensation() : Compensation(std::size_t{3}) {}

Compensation::Compensation(std::size_t channel_count) : m_impl(channel_count) {}

Compensation::Compensation(const std::vector<double>& values) : m_impl(std::size_t{0})
{
    std::size_t k = 0;
    if (!channelCountOfFlatList(values.size(), k)) {
        throw LibUtils::RuntimeError(L"Given array of wrong size" + std::to_wstring(values.size()));
    }
    const auto size = Impl::index(k);
    const Eigen::MatrixXd coefficients = Eigen::Map<const Eigen::MatrixXd>(values.data(), size, size);
    if (k > 0) {
        if (!coefficients.allFinite()) {
            throw LibUtils::RuntimeError(L"Matrix is not invertible");
        }
        if (!inverseOf(coefficients, m_impl->inverse)) {
            throw LibUtils::RuntimeError(L"Matrix is not invertible");
        }
    }
    m_impl->coefficients = coefficients;
    m_impl->translation = Eigen::Map<const Eigen::VectorXd>(values.data() + k * k, size);
}

Compensation::Compensation(const Compensation& other) = default;
Compensation& Compensation::operator=(const Compensation& other) = default;
Compensation::~Compensation() = default;

std::size_t Compensation::channelCount() const
{
    return static_cast<std::size_t>(m_impl->translation.size());
}

double Compensation::coefficient(std::size_t row, std::size_t column) const
{
    VEXOR_EXPECTS(row < channelCount() && column < channelCount());
    return m_impl->coefficients(Impl::index(row), Impl::index(column));
}

double Compensation::translation(std::size_t channel) const
{
    VEXOR_EXPECTS(channel < channelCount());
    return m_impl->translation(Impl::index(channel));
}

bool Compensation::isIdentity() const
{
    constexpr double precision = 1e-12;
    return m_impl->coefficients.isIdentity(precision) && m_impl->coefficients == m_impl->inverse &&
           (m_impl->translation.array() == 0.0).all();
}

FluorescenceByChannel Compensation::apply(const FluorescenceByChannel& fluorescence) const
{
    const auto k = channelCount();
    VEXOR_EXPECTS(fluorescence.size() == k);
    const auto& inverse = m_impl->inverse;
    const auto& translation = m_impl->translation;

    boost::container::small_vector<double, 6> centred;
    for (const auto& [channel, value] : fluorescence) {
        centred.push_back(static_cast<double>(value) - translation(Impl::index(centred.size())));
    }
    FluorescenceByChannel result = fluorescence;
    Eigen::Index row = 0;
    for (auto& [channel, value] : result) {
        double compensated = translation(row);
        for (Eigen::Index column = 0; column < inverse.cols(); ++column) {
            compensated += inverse(row, column) * centred[static_cast<std::size_t>(column)];
        }
        value = toFluorescence(compensated);
        ++row;
    }
    return result;
}

Fluorescence_t Compensation::applyToChannel(const FluorescenceByChannel& fluorescence, std::size_t channel) const
{
    VEXOR_EXPECTS(fluorescence.size() == channelCount());
    const auto found = fluorescence.find(channel);
    if (found == fluorescence.end()) {
        fluorescence.at(channel); // throws the map's out_of_range
    }
    const auto& inverse = m_impl->inverse;
    const auto& translation = m_impl->translation;
    const auto row = static_cast<Eigen::Index>(std::distance(fluorescence.begin(), found));
    // The terms in apply's order, so that the sum rounds alike.
    double compensated = translation(row);
    Eigen::Index column = 0;
    for (const auto& [other, value] : fluorescence) {
        compensated += inverse(row, column) * (static_cast<double>(value) - translation(column));
        ++column;
    }
    return toFluorescence(compensated);
}

ChannelPairCompensation::ChannelPairCompensation(const Compensation& compensation, std::size_t x, std::size_t y)
    : m_x(x), m_y(y), m_channels(compensation.channelCount())
{
    const auto size = static_cast<Eigen::Index>(m_channels);
    Eigen::MatrixXd coefficients(size, size);
    for (Eigen::Index row = 0; row < size; ++row) {
        for (Eigen::Index column = 0; column < size; ++column) {
            coefficients(row, column) =
                compensation.coefficient(static_cast<std::size_t>(row), static_cast<std::size_t>(column));
        }
        m_translation.push_back(compensation.translation(static_cast<std::size_t>(row)));
    }
    // The compensation's own inverse: the same computation over the same coefficients (the
    // identity's is the identity).
    Eigen::MatrixXd inverse = Eigen::MatrixXd::Identity(size, size);
    if (size > 0) {
        VEXOR_EXPECTS(inverseOf(coefficients, inverse));
    }
    for (Eigen::Index row = 0; row < size; ++row) {
        for (Eigen::Index column = 0; column < size; ++column) {
            m_inverse.push_back(inverse(row, column));
        }
    }
}

std::pair<Fluorescence_t, Fluorescence_t> ChannelPairCompensation::apply(const FluorescenceByChannel& fluorescence) const
{
    VEXOR_EXPECTS(fluorescence.size() == m_channels);
    std::size_t xRow = m_channels;
    std::size_t yRow = m_channels;
    std::size_t at = 0;
    for (const auto& [channel, value] : fluorescence) {
        xRow = channel == m_x ? at : xRow;
        yRow = channel == m_y ? at : yRow;
        ++at;
    }
    if (xRow == m_channels) {
        fluorescence.at(m_x); // throws the map's out_of_range
    }
    if (yRow == m_channels) {
        fluorescence.at(m_y);
    }
    boost::container::small_vector<double, 16> pairs;
    pairRowsOf(m_inverse, m_channels, xRow, yRow, pairs);
    return pairOf(pairs.data(), m_translation.data(), xRow, yRow, fluorescence);
}

void ChannelPairCompensation::applyToTable(const std::uint16_t* rows, std::size_t count, std::size_t xRow,
                                           std::size_t yRow, QPointF* out) const
{
    VEXOR_EXPECTS(xRow < m_channels && yRow < m_channels);
    static_assert(sizeof(QPointF) == 2 * sizeof(double), "a point is its two coordinates");
    boost::container::small_vector<double, 16> pairs;
    pairRowsOf(m_inverse, m_channels, xRow, yRow, pairs);
    const double* const translation = m_translation.data();
    using Rows = void (*)(const double*, const double*, const std::uint16_t*, std::size_t, std::size_t, std::size_t,
                          QPointF*);
    static constexpr Rows ofCount[] = {nullptr,          applyToRowsOf<1>, applyToRowsOf<2>, applyToRowsOf<3>,
                                       applyToRowsOf<4>, applyToRowsOf<5>, applyToRowsOf<6>, applyToRowsOf<7>,
                                       applyToRowsOf<8>};
    if (m_channels < std::size(ofCount)) {
        ofCount[m_channels](pairs.data(), translation, rows, count, xRow, yRow, out);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        writePair(pairOf(pairs.data(), translation, xRow, yRow, ValueRow{rows + i * m_channels, rows + (i + 1) * m_channels}),
                  out[i]);
    }
}

bool operator==(const Compensation& a, const Compensation& b)
{
    const auto& x = *a.m_impl;
    const auto& y = *b.m_impl;
    return x.translation.size() == y.translation.size() && x.coefficients == y.coefficients && x.inverse == y.inverse &&
           x.translation == y.translation;
}

} // namespace Vostra::LibOrvid

namespace Vostra::LibOrvidQt {

void registerCompensationMetaTypes()
{
    qRegisterMetaType<LibOrvid::Compensation>("Vostra::LibOrvid::Compensation");
    qRegisterMetaType<LibOrvid::Compensation>("LibOrvid::Compensation");
    qRegisterMetaType<LibOrvid::CompensationWithName>("Vostra::LibOrvid::CompensationWithName");
    qRegisterMetaType<LibOrvid::CompensationWithName>("LibOrvid::CompensationWithName");
}

} // namespace Vostra::LibOrvidQt

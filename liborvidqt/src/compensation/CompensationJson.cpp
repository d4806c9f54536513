/*
 * Converts a compensation to and from JSON text. Given parameters, compensationToJson() takes the
 * exposure times out of the values and sets "is_normalized"; compensationFromJson() checks the
 * size against the current channels and puts the exposure times back only if that mark is true.
 * Writer and reader share one flat order, the matrix column by column and then the translation.
 * The JSON names no channels, so a position stands for a channel in ascending order.
 */
#include "liborvidqt/compensation/CompensationJson.h"

#include "compensation/MessageText.h"

#include "libutils/BoundedJson.h"
#include "libutils/Contract.h"
#include "libutils/RuntimeError.h"
#include "libutils/TextConversion.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <vector>

namespace Vostra::LibOrvid {

namespace {

using Json = nlohmann::json;

// The exposure times of the channels in ascending channel order, as doubles.
std::vector<double> exposureTimesOf(const ScanningParameters& parameters)
{
    std::vector<double> times;
    times.reserve(parameters.exposureTimes.size());
    for (const auto& [channel, time] : parameters.exposureTimes) {
        times.push_back(static_cast<double>(time));
    }
    return times;
}

// A compensation whose every coefficient and translation value is rescaled from the exposure
// times; built again from its flat list, so the result is checked like any other.
Compensation rescaled(const Compensation& compensation, const ScanningParameters& parameters,
                      const std::function<double(double value, double s_row, double s_column)>& coefficient,
                      const std::function<double(double value, double s)>& translation)
{
    const auto k = compensation.channelCount();
    VEXOR_EXPECTS(k == parameters.exposureTimes.size());
    const auto s = exposureTimesOf(parameters);
    std::vector<double> values;
    values.reserve(k * k + k);
    // Columns outside, rows inside, as in the flat list the constructor takes; swapping the loops
    // would transpose the matrix.
    for (std::size_t column = 0; column < k; ++column) {
        for (std::size_t row = 0; row < k; ++row) {
            values.push_back(coefficient(compensation.coefficient(row, column), s[row], s[column]));
        }
    }
    for (std::size_t row = 0; row < k; ++row) {
        values.push_back(translation(compensation.translation(row), s[row]));
    }
    return Compensation(values);
}

// The numbers of a JSON array, each of which must be a number (integer or floating).
std::vector<double> numbersOf(const std::vector<Json>& elements)
{
    std::vector<double> numbers;
    numbers.reserve(elements.size());
    for (const auto& element : elements) {
        // The JSON library would read a boolean as 0 or 1.
        if (!element.is_number()) {
            throw LibUtils::RuntimeError(L"type must be number, but is " + LibUtils::utf8ToWide(element.type_name()));
        }
        numbers.push_back(element.get<double>());
    }
    return numbers;
}

// The "translation" array, or as many zeros as the matrix has rows when there is none.
std::vector<Json> translationFromJson(const Json& document, std::size_t rotation_count)
{
    const auto found = document.find("translation");
    if (found == document.end()) {
        // 9 rotation values give 3 zeros. The root is cut to an integer, so 8 values give 2 zeros
        // and 10 numbers in all, which is not k * k + k for any k.
        const auto rows = static_cast<std::size_t>(std::sqrt(static_cast<double>(rotation_count)));
        return std::vector<Json>(rows, Json(0.0));
    }
    auto translation = found->get<std::vector<Json>>();
    // Tests for a square matrix without taking a root: 9 rotation values need exactly 3
    // translation values.
    if (translation.size() * translation.size() != rotation_count) {
        throw LibUtils::RuntimeError(L"Invalid translation vector");
    }
    return translation;
}

// A "rotation" that is missing or not an array makes the JSON library throw, which
// compensationFromJson() reports.
Compensation compensationFromJsonObject(const Json& document)
{
    const auto rotation = document.at("rotation").get<std::vector<Json>>();
    const auto translation = translationFromJson(document, rotation.size());
    auto values = numbersOf(rotation);
    const auto translation_values = numbersOf(translation);
    values.insert(values.end(), translation_values.begin(), translation_values.end());
    return Compensation(values);
}

// An absent mark counts as false; one that is not a boolean makes the library throw.
bool isNormalized(const Json& document)
{
    const auto found = document.find("is_normalized");
    return found != document.end() && found->get<bool>();
}

} // namespace

// With c = 0.2, s_row = 100 and s_column = 50 the coefficient becomes 0.1, and a translation of 30
// in that row becomes 0.3. The diagonal keeps its value, both times being the same there.
Compensation normalizedCompensation(const Compensation& compensation, const ScanningParameters& parameters)
{
    return rescaled(
        compensation, parameters, [](double c, double s_row, double s_column) { return c * s_column / s_row; },
        [](double t, double s) { return t / s; });
}

// Undoes normalizedCompensation() for the same times: 0.1 * 100 / 50 is 0.2 again, and 0.3 * 100
// is 30. With other exposure times the result is scaled to those instead.
Compensation denormalizedCompensation(const Compensation& compensation, const ScanningParameters& parameters)
{
    return rescaled(
        compensation, parameters, [](double c, double s_row, double s_column) { return c * s_row / s_column; },
        [](double t, double s) { return t * s; });
}

std::string compensationToJson(const Compensation& compensation, const boost::optional<ScanningParameters>& parameters)
{
    const Compensation written = parameters ? normalizedCompensation(compensation, *parameters) : compensation;
    const auto k = written.channelCount();
    auto rotation = Json::array();
    for (std::size_t column = 0; column < k; ++column) {
        for (std::size_t row = 0; row < k; ++row) {
            rotation.push_back(written.coefficient(row, column));
        }
    }
    auto translation = Json::array();
    for (std::size_t row = 0; row < k; ++row) {
        translation.push_back(written.translation(row));
    }
    Json document = Json::object();
    if (parameters) {
        document["is_normalized"] = true;
    }
    document["rotation"] = std::move(rotation);
    document["translation"] = std::move(translation);
    return document.dump();
}

Compensation compensationFromJson(const std::string& text, const ScanningParameters& parameters)
{
    // Every std::exception from the parser, the conversions or the checks inside leaves as one
    // RuntimeError with the same prefix.
    try {
        const auto document = LibUtils::parseBoundedJson(text);
        auto compensation = compensationFromJsonObject(document);
        // Comes before denormalizedCompensation(), whose contract demands equal counts, so that a
        // matrix for another number of channels ends in a readable message. It also covers
        // documents without the mark, which skip that call.
        if (compensation.channelCount() != parameters.exposureTimes.size()) {
            throw LibUtils::RuntimeError(L"invalid matrix size.");
        }
        if (isNormalized(document)) {
            return denormalizedCompensation(compensation, parameters);
        }
        return compensation;
    } catch (const std::exception& error) {
        throw LibUtils::RuntimeError(L"Unable to parse matrix: " + Impl::messageText(error.what()));
    }
}

} // namespace Vostra::LibOrvid

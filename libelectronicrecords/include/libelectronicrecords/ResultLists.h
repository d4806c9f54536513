#pragma once
// Turning lists of expected values into one expected list, and joining errors.

#include "libelectronicrecords/ServiceError.h"

#include <tl/expected.hpp>

#include <string>
#include <utility>
#include <vector>

namespace Vostra::LibElectronicRecords {

// Joins the texts with " && "; an empty text at the start is skipped without separator.
// Precondition: at least one text.
std::wstring joinErrors(const std::vector<std::wstring>& errors);

// The first error with a non-empty message (or the last one when all are empty), its
// message followed by " && " and the message of each later error.
// Precondition: at least one error.
GenericError joinErrors(const std::vector<GenericError>& errors);

// Every value in input order, or the join of all the errors in input order.
template <class T, class E> tl::expected<std::vector<T>, E> collectResults(std::vector<tl::expected<T, E>> results)
{
    std::vector<T> values;
    std::vector<E> errors;
    for (auto& result : results) {
        if (result) {
            values.push_back(std::move(*result));
        } else {
            errors.push_back(std::move(result.error()));
        }
    }
    if (!errors.empty()) {
        return tl::unexpected<E>(joinErrors(errors));
    }
    return values;
}

} // namespace Vostra::LibElectronicRecords

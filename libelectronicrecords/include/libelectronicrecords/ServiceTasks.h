#pragma once
// Ready-made expected tasks and the small function objects that chains are built from.

#include "libelectronicrecords/ExpectedTask.h"
#include "libelectronicrecords/ServiceError.h"

#include <type_traits>
#include <utility>

namespace Vostra::LibElectronicRecords {

template <class T> using ServiceTask = libexpected_task::expected_task<T, GenericError>;

// A success, completed on the default scheduler.
ServiceTask<void> ok();

// Already completed with `failure`.
ServiceTask<void> error(GenericError failure);

// Predicate: true when its argument differs from `value`.
template <class V> auto isDifferentThan(V value)
{
    return [expected = std::move(value)](const auto& candidate) { return !(candidate == expected); };
}

// For and_then_basic: a copy of `failure` when `predicate` holds for the value, else the value.
template <class Predicate> auto errorsIf(Predicate predicate, GenericError failure)
{
    return [predicate = std::move(predicate),
            failure = std::move(failure)](auto value) -> tl::expected<decltype(value), GenericError> {
        if (predicate(std::as_const(value))) {
            return tl::unexpected<GenericError>(failure);
        }
        return value;
    };
}

// For then_map_basic: drops the value, turning a task of T into a task of nothing.
inline auto discardValue()
{
    return [](auto&&...) {};
}

} // namespace Vostra::LibElectronicRecords

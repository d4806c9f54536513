#pragma once

#include <utility>

namespace Vostra::LibUtils {

// Base class that lets C bind its own member functions to an instance, for use as
// steps of a task chain. The instance is held by reference and must outlive the call.
template <class C> class MemberFunctionBinder {
protected:
    template <class R, class... Args> static auto bindToInstance(C& instance, R (C::*function)(Args...))
    {
        return [&instance, function](Args... args) -> R { return (instance.*function)(std::forward<Args>(args)...); };
    }

    template <class R, class... Args> static auto bindToInstance(const C& instance, R (C::*function)(Args...) const)
    {
        return [&instance, function](Args... args) -> R { return (instance.*function)(std::forward<Args>(args)...); };
    }
};

} // namespace Vostra::LibUtils

#pragma once
// An asynchronous expected value: a pplx task whose value is either a T or an error E,
// with the operations that chain such tasks. An error travels down a chain unchanged
// and no later step function is called for it; an exception thrown by a step ends the
// chain and is rethrown by get() on the last task.

#include <pplx/pplxtasks.h>
#include <tl/expected.hpp>

#include <type_traits>
#include <utility>

namespace libexpected_task {

template <class T, class E> class expected_task;

namespace detail {

template <class X> struct is_expected : std::false_type {
};
template <class U, class G> struct is_expected<tl::expected<U, G>> : std::true_type {
};

template <class X> struct is_expected_task : std::false_type {
};
template <class U, class G> struct is_expected_task<expected_task<U, G>> : std::true_type {
};

// The result type of calling f with the value of an expected<T, E> (no argument for void).
template <class F, class T> struct value_call {
    using type = std::invoke_result_t<F&, T&&>;
};
template <class F> struct value_call<F, void> {
    using type = std::invoke_result_t<F&>;
};
template <class F, class T> using value_call_t = typename value_call<F, T>::type;

template <class F, class T, class E> decltype(auto) call_with_value(F& f, tl::expected<T, E>& result)
{
    if constexpr (std::is_void_v<T>) {
        (void)result;
        return f();
    } else {
        return f(std::move(*result));
    }
}

} // namespace detail

template <class T, class E> class expected_task {
public:
    using value_type = T;
    using error_type = E;
    using expected_type = tl::expected<T, E>;
    using task_type = pplx::task<expected_type>;

    // An empty handle; chaining on it throws pplx::invalid_operation.
    expected_task() = default;

    // Wraps a task of an expected value.
    expected_task(task_type task) : m_task(std::move(task)) {}

    // A task of a plain value (or of nothing) whose value becomes a success. An exception
    // of that task is not caught and travels on as an exception.
    template <class U = T, class = std::enable_if_t<std::is_same_v<U, T> && !detail::is_expected<U>::value>>
    expected_task(pplx::task<U> task) : m_task(toExpected(std::move(task)))
    {
    }

    // A task that is already completed with `value`.
    expected_task(expected_type value) : m_task(completed(std::move(value))) {}

    // A task that is already completed with the error.
    template <class G> expected_task(tl::unexpected<G> error) : m_task(completed(expected_type(std::move(error)))) {}

    // Blocks until the task has ended; rethrows its exception; throws
    // pplx::task_canceled when it was canceled.
    expected_type get() const { return m_task.get(); }

    const task_type& task() const { return m_task; }

    // f: T -> U. A value v gives success with f(v).
    template <class F> auto then_map_basic(F&& f) const
    {
        using U = detail::value_call_t<std::decay_t<F>, T>;
        using Result = tl::expected<U, E>;
        return expected_task<U, E>(m_task.then([fn = std::forward<F>(f)](expected_type previous) mutable -> Result {
            if (!previous) {
                return Result(tl::unexpect, std::move(previous.error()));
            }
            if constexpr (std::is_void_v<U>) {
                detail::call_with_value(fn, previous);
                return Result();
            } else {
                return Result(detail::call_with_value(fn, previous));
            }
        }));
    }

    // f: T -> tl::expected<U, E>. A value v gives f(v) unchanged.
    template <class F> auto and_then_basic(F&& f) const
    {
        using Result = std::decay_t<detail::value_call_t<std::decay_t<F>, T>>;
        static_assert(detail::is_expected<Result>::value, "and_then_basic needs a function returning tl::expected");
        static_assert(std::is_same_v<typename Result::error_type, E>, "and_then_basic keeps the error type");
        using U = typename Result::value_type;
        return expected_task<U, E>(m_task.then([fn = std::forward<F>(f)](expected_type previous) mutable -> Result {
            if (!previous) {
                return Result(tl::unexpect, std::move(previous.error()));
            }
            return detail::call_with_value(fn, previous);
        }));
    }

    // f: T -> expected_task<U, E>. A value v gives the result of the task f(v). The inner
    // task is chained, not waited for, so no pool thread is held while it runs; its
    // exception or cancellation ends this step the same way.
    template <class F> auto and_then_with_expectedtask(F&& f) const
    {
        using Inner = std::decay_t<detail::value_call_t<std::decay_t<F>, T>>;
        static_assert(detail::is_expected_task<Inner>::value,
                      "and_then_with_expectedtask needs a function returning an expected_task");
        static_assert(std::is_same_v<typename Inner::error_type, E>, "and_then_with_expectedtask keeps the error type");
        using InnerTask = typename Inner::task_type;
        using Result = typename Inner::expected_type;
        return Inner(m_task.then([fn = std::forward<F>(f)](expected_type previous) mutable -> InnerTask {
            if (!previous) {
                return pplx::task_from_result(Result(tl::unexpect, std::move(previous.error())));
            }
            InnerTask inner = Inner(detail::call_with_value(fn, previous)).task();
            if (inner == InnerTask()) {
                throw pplx::invalid_operation("and_then_with_expectedtask: the step returned an empty task");
            }
            return inner;
        }));
    }

    // f: E -> E2. An error e gives error f(e).
    template <class F> auto map_error_basic(F&& f) const
    {
        using E2 = std::decay_t<std::invoke_result_t<std::decay_t<F>&, E&&>>;
        using Result = tl::expected<T, E2>;
        return expected_task<T, E2>(m_task.then([fn = std::forward<F>(f)](expected_type previous) mutable -> Result {
            if (previous) {
                if constexpr (std::is_void_v<T>) {
                    return Result();
                } else {
                    return Result(std::move(*previous));
                }
            }
            return Result(tl::unexpect, fn(std::move(previous.error())));
        }));
    }

    // f: const E& -> nothing, called for its effect on an error; the error passes on.
    template <class F> expected_task or_else(F&& f) const
    {
        return expected_task(m_task.then([fn = std::forward<F>(f)](expected_type previous) mutable {
            if (!previous) {
                fn(std::as_const(previous.error()));
            }
            return previous;
        }));
    }

private:
    static task_type completed(expected_type value)
    {
        pplx::task_completion_event<expected_type> event;
        event.set(std::move(value));
        return task_type(event);
    }

    template <class U> static task_type toExpected(pplx::task<U> task)
    {
        if constexpr (std::is_void_v<U>) {
            return task.then([]() { return expected_type(); });
        } else {
            return task.then([](U value) { return expected_type(std::move(value)); });
        }
    }

    task_type m_task;
};

} // namespace libexpected_task

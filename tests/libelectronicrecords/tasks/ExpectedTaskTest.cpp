/*
 * Checks how values, errors, exceptions and cancellation travel through chains of `ServiceTask`
 * steps. An error is an ordinary result: steps that take a value are skipped and the error arrives
 * at `get()` as part of the returned `expected`. Exceptions and cancellation take another way and
 * make `get()` throw. Several tests share `failure`, whose code, message and context are all set
 * so that the loss of one shows.
 */
#include "libelectronicrecords/MemVar.h"
#include "libelectronicrecords/ServiceTasks.h"
#include "libutils/MemberFunctionBinder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>

namespace {

using namespace Vostra::LibElectronicRecords;
using libexpected_task::expected_task;

const GenericError failure(ErrorCodes::NotLoggedIn, L"no login", Permission::ManageUsers);

void expectSameError(const GenericError& actual, const GenericError& expected)
{
    EXPECT_EQ(actual.code, expected.code);
    EXPECT_EQ(actual.message, expected.message);
    EXPECT_EQ(actual.context.index(), expected.context.index());
    // The index check above does not stop the function. If only `expected` holds a permission,
    // `std::get` on `actual` throws, which fails the test as well.
    if (std::holds_alternative<Permission>(expected.context)) {
        EXPECT_EQ(std::get<Permission>(actual.context), std::get<Permission>(expected.context));
    }
}

// Three steps of different kinds; each counts its calls.
struct CountingChain {
    // Atomic because steps may run on pool threads while the test runs on its own.
    std::atomic<int> calls{0};

    // Doubles, adds one and turns the number into text: 20 becomes 40, then 41, then "41", with
    // three calls counted. The steps capture `this`, so the object must live until the returned
    // task has finished; the test ensures this by calling `get()` while `chain` is in scope.
    ServiceTask<std::string> run(ServiceTask<int> start)
    {
        return start
            .then_map_basic([this](int v) {
                ++calls;
                return v * 2;
            })
            .and_then_basic([this](int v) -> tl::expected<int, GenericError> {
                ++calls;
                return v + 1;
            })
            .and_then_with_expectedtask([this](int v) {
                // This step returns a task itself. The chain unwraps it, so `run` gives a task of
                // a string and not a task within a task.
                ++calls;
                return ServiceTask<std::string>(tl::expected<std::string, GenericError>(std::to_string(v)));
            });
    }
};

TEST(ExpectedTask, ChainsValuesAndPassesAnErrorUnchangedWithoutCallingLaterSteps)
{
    struct Case {
        const char* name;
        ServiceTask<int> start;
        tl::expected<std::string, GenericError> expected;
        int calls;
    };
    const Case cases[] = {
        {"completed value", ServiceTask<int>(tl::expected<int, GenericError>(20)), std::string("41"), 3},
        {"value of a running task", ServiceTask<int>(pplx::create_task([] { return 5; })), std::string("11"), 3},
        {"completed error", ServiceTask<int>(tl::unexpected<GenericError>(failure)), tl::unexpected(failure), 0},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        CountingChain chain;
        const auto result = chain.run(testCase.start).get();
        EXPECT_EQ(chain.calls, testCase.calls);
        // Stops when success and failure are mixed up, so that neither `*testCase.expected` nor
        // its `error()` is read while it holds the other kind.
        ASSERT_EQ(result.has_value(), testCase.expected.has_value());
        if (result) {
            EXPECT_EQ(*result, *testCase.expected);
        } else {
            expectSameError(result.error(), testCase.expected.error());
        }
    }
}

TEST(ExpectedTask, OrElseCallsItsFunctionOnlyForAnErrorAndKeepsIt)
{
    int calls = 0;
    // The handler takes the error as const and returns nothing, so it can watch the error but not
    // replace it.
    const auto onError = [&calls](const GenericError&) { ++calls; };
    EXPECT_EQ(*ServiceTask<int>(tl::expected<int, GenericError>(3)).or_else(onError).get(), 3);
    EXPECT_EQ(calls, 0);
    const auto failed = error(failure).or_else(onError).get();
    EXPECT_EQ(calls, 1);
    ASSERT_FALSE(failed);
    expectSameError(failed.error(), failure);
}

TEST(ExpectedTask, DiscardValueKeepsSuccessOrError)
{
    // The declared type matters: the text is dropped and only success or the error is left.
    const ServiceTask<void> success =
        ServiceTask<std::wstring>(tl::expected<std::wstring, GenericError>(L"uid")).then_map_basic(discardValue());
    EXPECT_TRUE(success.get());
    const ServiceTask<void> failed =
        ServiceTask<std::wstring>(tl::unexpected<GenericError>(failure)).then_map_basic(discardValue());
    ASSERT_FALSE(failed.get());
    expectSameError(failed.get().error(), failure);
}

TEST(ExpectedTask, ErrorsIfDifferentThanAnExpectedText)
{
    const GenericError unsupported(ErrorCodes::UnsupportedServerVersion, L"Unsupported server version");
    const auto check = errorsIf(isDifferentThan(std::string("1.0.264.3")), unsupported);
    for (const std::string version : {"1.0.264.3", "1.0.264.4", ""}) {
        const auto result =
            ServiceTask<std::string>(tl::expected<std::string, GenericError>(version)).and_then_basic(check).get();
        if (version == "1.0.264.3") {
            ASSERT_TRUE(result);
            EXPECT_EQ(*result, version);
        } else {
            ASSERT_FALSE(result);
            expectSameError(result.error(), unsupported);
        }
    }
}

TEST(ExpectedTask, ErrorIsCompletedAtOnceAndOkSucceeds)
{
    const auto failed = error(GenericError(ErrorCodes::Generic, L""));
    // Asked before the first `get()`, which would wait and so hide a task that was still running.
    EXPECT_TRUE(failed.task().is_done());
    EXPECT_FALSE(failed.get());
    EXPECT_TRUE(ok().get());
}

TEST(ExpectedTask, MapErrorTurnsTheErrorIntoItsMessage)
{
    using Vostra::LibResult::Functional::mem_var;
    // Only the error type changes, from `GenericError` to its text; code and context are lost from
    // here on.
    const expected_task<void, std::wstring> failed = error(failure).map_error_basic(mem_var(&GenericError::message));
    EXPECT_EQ(failed.get().error(), L"no login");
    const expected_task<void, std::wstring> succeeded = ok().map_error_basic(mem_var(&GenericError::message));
    EXPECT_TRUE(succeeded.get());
}

TEST(ExpectedTask, AnExceptionInTheSecondStepIsRethrownAndTheThirdIsNotCalled)
{
    bool thirdCalled = false;
    const auto chain = ok().then_map_basic([] { return 1; })
                           .then_map_basic([](int) -> int { throw std::runtime_error("step failed"); })
                           .then_map_basic([&thirdCalled](int) { thirdCalled = true; });
    EXPECT_THROW(
        {
            try {
                chain.get();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "step failed");
                // Rethrown so that `EXPECT_THROW` can check the type after the text has been
                // checked here.
                throw;
            }
        },
        std::runtime_error);
    EXPECT_FALSE(thirdCalled);
}

TEST(ExpectedTask, AnExceptionOfAWrappedPlainTaskTravelsAsAnException)
{
    const ServiceTask<int> wrapped(pplx::create_task([]() -> int { throw std::logic_error("bad"); }));
    // The exception is not turned into a `GenericError`, so a caller of `get()` has to expect a
    // throw as well as a returned error.
    EXPECT_THROW(wrapped.then_map_basic([](int v) { return v; }).get(), std::logic_error);
}

TEST(ExpectedTask, ACanceledInnerTaskCancelsTheOuterTask)
{
    pplx::cancellation_token_source source;
    // Canceling before the task is created leaves no race between its body and the cancellation.
    source.cancel();
    const ServiceTask<int> canceled(
        pplx::create_task([]() { return tl::expected<int, GenericError>(1); }, source.get_token()));
    const auto outer = ok().and_then_with_expectedtask([canceled] { return canceled; });
    EXPECT_THROW(outer.get(), pplx::task_canceled);
    EXPECT_THROW(outer.then_map_basic([](int v) { return v; }).get(), pplx::task_canceled);
}

TEST(ExpectedTask, AnEmptyInnerTaskIsAnInvalidOperation)
{
    // A default-constructed task has no work behind it and cannot be waited for. The outer task
    // reports that as an exception, not as an error value.
    const auto outer = ok().and_then_with_expectedtask([] { return ServiceTask<int>(); });
    EXPECT_THROW(outer.get(), pplx::invalid_operation);
}

class Doubler : Vostra::LibUtils::MemberFunctionBinder<Doubler> {
public:
    ServiceTask<int> twice(const ServiceTask<int>& start) const
    {
        // Binding ties the private `doubled` to this object, whose `m_factor` it reads when the
        // step runs, so the object must still exist then.
        return start.then_map_basic(bindToInstance(*this, &Doubler::doubled));
    }

private:
    int doubled(int v) const { return v * m_factor; }
    int m_factor = 2;
};

TEST(ExpectedTask, BoundMemberFunctionsServeAsSteps)
{
    // The temporary `Doubler` lives to the end of the full expression, and thus until `get()` has
    // returned 21 * 2 = 42.
    EXPECT_EQ(*Doubler().twice(ServiceTask<int>(tl::expected<int, GenericError>(21))).get(), 42);
}

} // namespace

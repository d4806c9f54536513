/*
 * Plays both sides of a scripted regulatory service. The script side posts answers through slots
 * invoked by name, while the application side calls new_uid, login or a checksum method and
 * collects the outcome from the returned task. An answer may be posted before the call, which then
 * finishes at once, or after it, in which case the call blocks until the slot runs. Tests of the
 * second order therefore make the call on another thread and post from the test thread. The
 * service and its message stream are new for each test.
 */
#include "liborvidqt/services/SquishRegulatoryService.h"

#include <QMetaMethod>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using namespace Vostra::LibElectronicRecords;
using Vostra::LibOrvidQt::SquishRegulatoryService;

// How long a call is given to show that it is still waiting.
constexpr auto stillWaiting = 50ms;

class SquishRegulatoryServiceTest : public ::testing::Test {
protected:
    // The script's call, made by slot name as the test tool makes it.
    template <class... Args> void invoke(const char* slot, Args... args)
    {
        // The pack expands to one Q_ARG per string, so the number of arguments picks the overload.
        // A direct connection runs the slot before invokeMethod returns, so the answer is in place
        // on the caller's next line. A name or signature that matches no slot gives false.
        ASSERT_TRUE(QMetaObject::invokeMethod(&service, slot, Qt::DirectConnection, Q_ARG(QString, args)...));
    }

    // Must stay above the service, which is handed this stream: members are built in order of
    // declaration and destroyed in reverse.
    std::wostringstream messages;
    SquishRegulatoryService service{nullptr, messages};
};

TEST_F(SquishRegulatoryServiceTest, IsARegulatedServiceFoundByItsObjectName)
{
    EXPECT_EQ(service.objectName(), "SquishRegulatoryService");
    EXPECT_TRUE(service.isRegulated());
}

TEST_F(SquishRegulatoryServiceTest, ListsItsSlotsInOrder)
{
    const QStringList expected{
        "forceLoginWithUser(QString,QString,QString,QString)",
        "forceLoginWithUser(QString,QString,QString)",
        "forceLoginWithUser(QString,QString)",
        "validateNewUid(QString)",
        "failNewUid(QString)",
        "validateUpdateChecksum()",
        "failUpdateChecksum(QString)",
        "validateCheckThatChecksumIsValid()",
        "failCheckThatChecksumIsValid(QString)",
    };
    const QMetaObject* meta = service.metaObject();
    QStringList declared;
    // Starting at methodOffset skips the methods inherited from QObject and other bases.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        declared << QString::fromLatin1(meta->method(i).methodSignature());
    }
    EXPECT_EQ(declared, expected);
}

TEST_F(SquishRegulatoryServiceTest, AStoredUidAnswersAtOnceAndOnlyTheLastOneCounts)
{
    // Both answers are posted before any call. A queue would hand out "first" here.
    invoke("validateNewUid", QString("first"));
    invoke("validateNewUid", QString("second"));
    const auto uid = service.new_uid();
    EXPECT_TRUE(uid.task().is_done());
    EXPECT_EQ(*uid.get(), L"second");
}

TEST_F(SquishRegulatoryServiceTest, AWaitingCallIsAnsweredFromAnotherThread)
{
    // A deferred launch would run nothing until get, and wait_for would then report deferred
    // instead of timeout.
    auto pending = std::async(std::launch::async, [this] { return service.new_uid().get(); });
    ASSERT_EQ(pending.wait_for(stillWaiting), std::future_status::timeout);
    invoke("failNewUid", QString("disk full"));
    const auto result = pending.get();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, ErrorCodes::Generic);
    EXPECT_EQ(result.error().message, L"disk full");
}

TEST_F(SquishRegulatoryServiceTest, EachChecksumAnswerServesOneCall)
{
    struct Case {
        const char* validate;
        const char* fail;
        // The member pointer lets both slot pairs run through the same steps.
        ServiceTask<void> (SquishRegulatoryService::*call)(const std::wstring&, const std::wstring&);
    };
    const Case cases[] = {
        {"validateUpdateChecksum", "failUpdateChecksum", &SquishRegulatoryService::updateChecksum},
        {"validateCheckThatChecksumIsValid", "failCheckThatChecksumIsValid",
         &SquishRegulatoryService::checkThatChecksumIsValid},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.validate);
        invoke(testCase.validate);
        EXPECT_TRUE((service.*testCase.call)(L"uid", L"sum").get());

        // The validation above was used up by the first call, so this one has to wait. Capturing
        // by reference works because get below ends the thread's work before the iteration does.
        auto second = std::async(std::launch::async, [&] { return (service.*testCase.call)(L"uid", L"sum").get(); });
        ASSERT_EQ(second.wait_for(stillWaiting), std::future_status::timeout);
        invoke(testCase.fail, QString("checksum mismatch"));
        const auto result = second.get();
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, L"checksum mismatch");
    }
}

TEST_F(SquishRegulatoryServiceTest, AForcedLoginAnswersOneAttempt)
{
    // Without a role and a permission list, the user gets SuperUser and no permissions, and the
    // missing list is reported as one empty name.
    invoke("forceLoginWithUser", QString("ann"), QString("Secret"));
    const auto user = service.login(L"ann", L"Secret").get();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->username, L"ann");
    EXPECT_EQ(user->fullName, L"ann");
    EXPECT_EQ(user->role, L"SuperUser");
    EXPECT_TRUE(user->permissions.empty());
    EXPECT_EQ(messages.str(), L"Unable to parse : ``\n");

    // Differs from the forced password only in the case of one letter, which is enough for a
    // refusal.
    auto second = std::async(std::launch::async, [this] { return service.login(L"ann", L"secret").get(); });
    ASSERT_EQ(second.wait_for(stillWaiting), std::future_status::timeout);
    invoke("forceLoginWithUser", QString("ann"), QString("Secret"), QString("Export Data"), QString("Operator"));
    const auto refused = second.get();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, ErrorCodes::Generic);
    EXPECT_TRUE(refused.error().message.empty());

    // The refused attempt consumed the forced login.
    auto third = std::async(std::launch::async, [this] { return service.login(L"ann", L"Secret").get(); });
    EXPECT_EQ(third.wait_for(stillWaiting), std::future_status::timeout);
    // Also releases the waiting thread, since the future's destructor would otherwise block on it.
    invoke("forceLoginWithUser", QString("ann"), QString("Secret"), QString("Export Data"), QString("Operator"));
    EXPECT_EQ(third.get()->role, L"Operator");
}

TEST_F(SquishRegulatoryServiceTest, PermissionListsAreTrimmedAndUnknownNamesReported)
{
    // The commas give four pieces. "Make Coffee" is reported and skipped, and the repeated "Run
    // Experiment" is kept, so three permissions remain in the order given.
    invoke("forceLoginWithUser", QString("ann"), QString("pw"),
           QString("Run Experiment, Export Data,Make Coffee, Run Experiment"));
    const auto user = service.login(L"ann", L"pw").get();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->permissions,
              (std::vector<Permission>{Permission::RunExperiment, Permission::ExportData, Permission::RunExperiment}));
    EXPECT_EQ(messages.str(), L"Unable to parse : `Make Coffee`\n");
}

} // namespace

#include "liborvidgui/login/UserInitials.h"

#include <gtest/gtest.h>

namespace Vostra::LibOrvidGui {
namespace {

TEST(UserInitials, SeparatorsInOrderThenTheUserName)
{
    struct Case {
        const wchar_t* fullName;
        const wchar_t* userName;
        const char* initials;
    };
    const Case cases[] = {
        {L"Ab-Cd Ef", L"u", "AE"}, // the space splits first
        {L"ab.cd", L"u", "ac"},    // upper-cased only on the button
        {L"a-b.c", L"u", "ac"},    // the point before the hyphen
        {L"Jean-Luc", L"u", "JL"},
        {L"Ab", L"xy", "xy"},
        {L"Ab", L"xyz", "xy"},
        {L"Ab", L"x", "x"},
        {L"Ab", L"", "?"},
        {L"", L"", "?"},
        {L" Ef", L"u", "E"},   // empty first word
        {L"Ab  Ef", L"u", "A"}, // empty second word
    };
    for (const auto& c : cases) {
        LibElectronicRecords::User user;
        user.fullName = c.fullName;
        user.username = c.userName;
        EXPECT_EQ(userInitials(user).toStdString(), c.initials)
            << QString::fromWCharArray(c.fullName).toStdString() << " / "
            << QString::fromWCharArray(c.userName).toStdString();
    }
}

} // namespace
} // namespace Vostra::LibOrvidGui

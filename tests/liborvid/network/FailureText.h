#pragma once

#include <exception>
#include <functional>
#include <string>

// The text of the exception that `action` throws, or "no failure".
inline std::string failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no failure";
}

#pragma once

#include "libelectronicrecords/ExpectedTask.h"

#include <string>

namespace Vostra::LibOrvidQt::IO {

// The result of a save step: nothing, or an error text meant for display.
using SaveTask = libexpected_task::expected_task<void, std::wstring>;

// A task that has already succeeded.
SaveTask ok();

// A task that has already failed with `message`.
SaveTask error(std::wstring message);

} // namespace Vostra::LibOrvidQt::IO

#pragma once

namespace Vostra::Analyse {

// Shows the log records of severity `minimum` and above on standard error, as UTF-8.
void showLogOnStandardError(int minimum);

} // namespace Vostra::Analyse

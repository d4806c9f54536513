// Paths that a test program is given by the build, relative to the folder of the program
// itself: a built tool it starts, a fixture folder of the source tree. No object then holds
// the absolute folder of its clone, and the compiler cache shares the objects between clones.
#pragma once

#include <QString>

namespace Vostra::TestSupport {

// The absolute, cleaned path of `relative` (a path relative to the folder of the running
// program, as vexor_test_path_definition in cmake/VexorTargets.cmake gives it).
QString pathFromTestProgram(const char* relative);

} // namespace Vostra::TestSupport

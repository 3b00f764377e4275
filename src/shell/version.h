#pragma once
#include <QString>

namespace tv {

// The version of this build (from the project's CMake version) and the day it was configured,
// yyyy.mm.dd.
QString programVersion();
QString buildDate();

} // namespace tv

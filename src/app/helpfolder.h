#pragma once

#include <QString>

namespace vehiquo::app {

// The folder of the help files for a program in `programFolder`: help/ beside the program
// (the build tree, a Windows folder), else the data folder of an installed copy
// (<prefix>/bin/../share/vehiquo/help); help/ beside the program when neither exists, so
// a message names the place looked at first.
[[nodiscard]] QString HelpFolder(const QString& programFolder);

}  // namespace vehiquo::app

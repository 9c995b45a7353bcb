#pragma once
// The application title that captions every message box: the program file's
// name without folder and without everything from its first "." on, every
// character after the first in lower case ("/opt/bin/VORLANE.exe" gives
// "Vorlane").
#include <QString>

namespace gaunt::platform {

QString ApplicationTitleFromPath(const QString& programPath);

// The title of the running program (needs the application object).
QString ApplicationTitle();

}  // namespace gaunt::platform

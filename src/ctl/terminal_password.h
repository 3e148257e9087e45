#pragma once

#include <QString>

namespace lirexctl {

// Asks for a password on standard error and reads it from standard input without echo when
// that is a terminal (a plain line from a pipe). Empty at the end of the input.
QString askPassword(const QString& prompt = QStringLiteral("Password: "));

} // namespace lirexctl

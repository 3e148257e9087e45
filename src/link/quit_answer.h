#pragma once

#include <QByteArrayView>

// Whether `received` (everything the console printed after the log-in's quit string
// "6\r quit\r") is the console's complete answer to that string, so that the log-in may go on
// at once instead of collecting for its whole time limit. False whenever the text does not
// prove it; the log-in then waits as long as it always did.
bool QuitAnswerComplete(QByteArrayView received);

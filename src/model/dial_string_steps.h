#pragma once

#include <QByteArray>
#include <QByteArrayList>

class LX_SPEC;

// A dial string split into readable steps, as three parallel lists (one element per step):
// the combination's characters as they stand in the string (empty for a run of digits), the
// text shown for the step, and the digits filled in (the run itself for a run of digits).
struct DialStringSteps {
    QByteArrayList patterns;
    QByteArrayList texts;
    QByteArrayList digits;

    int count() const { return int(texts.size()); }
};

// Splits `dialString` (blanks around it are ignored) into steps by the combinations of `spec`:
// - a run of digits is one step;
// - a "*" starts the first combination of `spec`, in catalogue order, whose pattern matches
//   here (its characters before the first "X" equal, a decimal digit at each position of its
//   "X" run); the step shows the combination's text with its first run of as many "X" as the
//   pattern has replaced by the digits found there;
// - any other character, and a "*" that starts no combination of `spec`, is dropped.
DialStringSteps SplitDialString(const QByteArray& dialString, const LX_SPEC& spec);

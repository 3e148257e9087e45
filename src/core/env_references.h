#pragma once

#include <QString>
#include <functional>

// Looks up an environment variable: its value, or empty text when it is not set.
using EnvLookup = std::function<QString(const QString& name)>;

// Expands references of the form %NAME% in `text`, one name per step: the first "%" and the
// next one after it enclose NAME; every occurrence of that reference in the whole text,
// scanned left to right, is replaced by the value of NAME, and text put in by the step is not
// scanned again within it. Steps repeat on the new text until no pair of "%" is left (a lone
// "%" stays as it is).
// Values that bring their own references back (a variable naming itself) would go on for
// ever: after kMaxEnvExpansionSteps steps, or once the text grows past kMaxEnvExpansionLength
// characters, the expansion is given up and yields empty text.
QString ExpandEnvReferences(const QString& text, const EnvLookup& lookup);
// The same with the process environment.
QString ExpandEnvReferences(const QString& text);

inline constexpr int kMaxEnvExpansionSteps = 1000;
inline constexpr int kMaxEnvExpansionLength = 32767;

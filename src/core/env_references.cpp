/*
 * Expands %NAME% references one name per pass: each pass takes the first pair of "%", replaces
 * every copy of that reference through the lookup, then scans the new text again until no pair is
 * left.
 */
#include "core/env_references.h"

#include <QtGlobal>

QString ExpandEnvReferences(const QString& text, const EnvLookup& lookup)
{
    QString result = text;
    for (int step = 0;; ++step) {
        const qsizetype open = result.indexOf(QLatin1Char('%'));
        if (open < 0)
            return result;
        const qsizetype close = result.indexOf(QLatin1Char('%'), open + 1);
        if (close < 0)
            return result;
        // The limit is checked only once another pair is found, so text finished in exactly
        // kMaxEnvExpansionSteps steps still comes back whole.
        if (step == kMaxEnvExpansionSteps)
            return QString();
        const QString name = result.mid(open + 1, close - open - 1);
        const QString reference = QLatin1Char('%') + name + QLatin1Char('%');
        // QString::replace scans left to right and never rescans what it has put in.
        result.replace(reference, lookup(name));
        if (result.size() > kMaxEnvExpansionLength)
            return QString();
    }
}

QString ExpandEnvReferences(const QString& text)
{
    return ExpandEnvReferences(text, [](const QString& name) {
        // "%%" encloses an empty name, which looks up nothing, so "100%%" becomes "100".
        return name.isEmpty() ? QString() : qEnvironmentVariable(name.toLocal8Bit().constData());
    });
}

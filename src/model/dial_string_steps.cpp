#include "model/dial_string_steps.h"

#include "model/lx_spec.h"

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number of characters of `text` matched by `pattern` at its start, with the digits at the
// "X" run in `digits`; 0 when the pattern does not match.
qsizetype matchPattern(const QByteArray& text, const QByteArray& pattern, QByteArray& digits)
{
    if (text.size() < pattern.size())
        return 0;
    qsizetype firstX = pattern.indexOf('X');
    if (firstX < 0)
        firstX = pattern.size();
    for (qsizetype i = 0; i < firstX; ++i) {
        if (text.at(i) != pattern.at(i))
            return 0;
    }
    digits.clear();
    for (qsizetype i = firstX; i < pattern.size() && pattern.at(i) == 'X'; ++i) {
        if (!isDigit(text.at(i)))
            return 0;
        digits += text.at(i);
    }
    return pattern.size();
}

// `description` with its first run of as many "X" as `digits` has replaced by the digits.
QByteArray fillIn(const QByteArray& description, const QByteArray& digits)
{
    if (digits.isEmpty())
        return description;
    const qsizetype at = description.indexOf(QByteArray(digits.size(), 'X'));
    if (at < 0)
        return description;
    QByteArray text = description;
    text.replace(at, digits.size(), digits);
    return text;
}

} // namespace

DialStringSteps SplitDialString(const QByteArray& dialString, const LX_SPEC& spec)
{
    DialStringSteps steps;
    const QByteArray text = dialString.trimmed();
    qsizetype pos = 0;
    while (pos < text.size()) {
        const char first = text.at(pos);
        if (isDigit(first)) {
            qsizetype end = pos;
            while (end < text.size() && isDigit(text.at(end)))
                ++end;
            const QByteArray run = text.mid(pos, end - pos);
            steps.patterns.append(QByteArray());
            steps.texts.append(run);
            steps.digits.append(run);
            pos = end;
            continue;
        }
        if (first == '*') {
            const QByteArray rest = text.mid(pos);
            bool matched = false;
            QByteArray digits;
            for (const LX_RECORD_SPEC* entry : spec.Entries()) {
                const qsizetype length = matchPattern(rest, entry->Pattern, digits);
                if (length == 0)
                    continue;
                steps.patterns.append(rest.left(length));
                steps.texts.append(fillIn(entry->Description, digits));
                steps.digits.append(digits);
                pos += length;
                matched = true;
                break;
            }
            if (matched)
                continue;
        }
        ++pos; // another character, or a "*" that starts no known combination
    }
    return steps;
}

/*
 * Copies the text and replaces each control byte, below 0x20 or 0x7f, with '?'.
 */
#include "mail/report.h"

QByteArray reportSafe(QByteArrayView text)
{
    QByteArray safe = text.toByteArray();
    for (char& c : safe) {
        if (static_cast<uchar>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    return safe;
}

/*
 * Splits a recipient text into distinct addresses, and joins address lists for the report and for
 * parked file names.
 */
#include "mail/mail_recipients.h"

#include <algorithm>

namespace MailRecipients {

QByteArrayList split(const QByteArray& text)
{
    QByteArrayList addresses;
    qsizetype start = 0;
    // The index text.size() acts as a final separator, so the last piece is taken too.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ',' && text[i] != ';')
            continue;
        qsizetype first = start;
        qsizetype last = i;
        while (first < last && text[first] == ' ')
            ++first;
        while (last > first && text[last - 1] == ' ')
            --last;
        const QByteArray address = text.mid(first, last - first);
        const bool named = std::any_of(addresses.begin(), addresses.end(),
            [&](const QByteArray& earlier) { return earlier.compare(address, Qt::CaseInsensitive) == 0; });
        if (!address.isEmpty() && !named)
            addresses.append(address);
        start = i + 1;
    }
    return addresses;
}

QByteArray shown(const QByteArrayList& addresses)
{
    return addresses.join(", ");
}

QByteArray listed(const QByteArrayList& addresses)
{
    return addresses.join(',');
}

} // namespace MailRecipients

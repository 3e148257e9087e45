/*
 * Builds the header field texts of outgoing mail and checks addresses and text for characters that
 * would end a header line or an SMTP command early. Printable ASCII goes out as it is or quoted;
 * anything else becomes RFC 2047 encoded words or, for attachment names, the RFC 2231 form.
 */
#include "mail/mail_headers.h"

#include <QLocale>
#include <QUuid>
#include <algorithm>

namespace {

// Header text may go as it is: printable ASCII.
bool isPlainAscii(const QString& text)
{
    // TAB, line breaks and every non-ASCII character make the text need encoding.
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() >= 0x7f)
            return false;
    }
    return true;
}

// Encoded words of at most 45 bytes of UTF-8 each (60 base64 characters, 72 with the
// delimiters), never splitting a character.
QByteArray encodedWords(const QString& text)
{
    constexpr int kBytesPerWord = 45;
    QByteArrayList words;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size();) {
        // One code point, a surrogate pair kept together.
        const qsizetype length = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray bytes = text.mid(i, length).toUtf8();
        i += length;
        // Example: Cyrillic letters are 2 bytes each, so 22 of them fill 44 bytes and the 23rd,
        // making 46, starts a new word. 45 bytes give 60 base64 characters, 72 with "=?UTF-8?B?"
        // and "?=".
        if (chunk.size() + bytes.size() > kBytesPerWord) {
            words.append(chunk);
            chunk.clear();
        }
        chunk += bytes;
    }
    // Empty text still yields one encoded word with no payload, so the result is never empty.
    if (!chunk.isEmpty() || words.isEmpty())
        words.append(chunk);
    QByteArray out;
    for (const QByteArray& word : words) {
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + word.toBase64() + "?=";
    }
    return out;
}

} // namespace

namespace MailHeaders {

bool hasControl(const QByteArray& text)
{
    for (const char c : text) {
        if (uchar(c) < 0x20 || uchar(c) == 0x7f)
            return true;
    }
    return false;
}

bool isUsableAddress(const QByteArray& address)
{
    if (address.isEmpty() || hasControl(address))
        return false;
    for (const char c : address) {
        if (c == ' ' || c == '<' || c == '>')
            return false;
    }
    return true;
}

QByteArray unstructured(const QString& text)
{
    // Plain text holding "=?" is encoded as well, so a reader cannot take it for an encoded word.
    if (isPlainAscii(text) && !text.contains(QLatin1String("=?")))
        return text.toLatin1();
    return encodedWords(text);
}

QByteArray displayName(const QString& name)
{
    if (name.isEmpty())
        return {};
    if (!isPlainAscii(name) || name.contains(QLatin1String("=?")))
        return encodedWords(name);
    QByteArray quoted = "\"";
    for (const QChar c : name) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            quoted += '\\';
        // Every character is printable ASCII here, so narrowing to char loses nothing.
        quoted += char(c.unicode());
    }
    return quoted + '"';
}

QByteArray fromField(const QString& name, const QByteArray& address)
{
    const QByteArray phrase = displayName(name);
    return "From: " + (phrase.isEmpty() ? QByteArray() : phrase + ' ') + '<' + address + '>';
}

QByteArray dateField(const QDateTime& when)
{
    // Example: an offset of -5400 seconds gives -90 minutes, written "-0130"; UTC gives "+0000".
    const int offsetMinutes = when.offsetFromUtc() / 60;
    const int absolute = qAbs(offsetMinutes);
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(absolute / 60, 2, 10, QLatin1Char('0'))
                             .arg(absolute % 60, 2, 10, QLatin1Char('0'));
    // The C locale keeps the day and month names in English whatever the system language.
    return "Date: " + QLocale::c().toString(when, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1()
        + zone.toLatin1();
}

QByteArray messageIdField(const QByteArray& fromAddress)
{
    // Without "@", lastIndexOf gives -1 and mid(0) returns the whole address, which is why
    // plainDomain also requires "@".
    QByteArray domain = fromAddress.mid(fromAddress.lastIndexOf('@') + 1);
    const bool plainDomain = fromAddress.contains('@') && !domain.isEmpty()
        && std::all_of(domain.begin(), domain.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
                   || c == '-';
           });
    if (!plainDomain)
        domain = "localhost";
    return "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' + domain + '>';
}

QByteArray attachmentDisposition(const QString& fileName)
{
    const QByteArray field = "Content-Disposition: attachment; ";
    if (isPlainAscii(fileName)) {
        QByteArray quoted;
        for (const QChar c : fileName) {
            if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
                quoted += '\\';
            quoted += char(c.unicode());
        }
        return field + "filename=\"" + quoted + '"';
    }
    // RFC 2231: charset, empty language, percent-encoded UTF-8.
    return field + "filename*=UTF-8''"
        + fileName.toUtf8().toPercentEncoding(QByteArrayLiteral("!#$&+-.^_`|~"));
}

} // namespace MailHeaders

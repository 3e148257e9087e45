#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The header fields of an outgoing message and the checks that keep outside text from becoming
// a header field or an SMTP command of its own.
namespace MailHeaders {

// True when `text` holds a control character (below 0x20, or 0x7f): CR, LF, TAB, NUL, ...
bool hasControl(const QByteArray& text);

// An address usable in MAIL FROM / RCPT TO and the header: not empty, no control character,
// no space and no angle bracket (which would end the address and add parameters to the command).
bool isUsableAddress(const QByteArray& address);

// Unstructured text (a subject) for the header: as it is when it is printable ASCII without
// the sequence "=?", otherwise RFC 2047 encoded words (UTF-8, base64), folded with CRLF SP so
// that no encoded word is longer than 75 characters.
QByteArray unstructured(const QString& text);

// A display name: empty for none; a quoted string when printable ASCII; otherwise encoded words.
QByteArray displayName(const QString& name);

// "From: NAME <ADDRESS>" and the other fields, without the line end.
QByteArray fromField(const QString& name, const QByteArray& address);
QByteArray dateField(const QDateTime& when);
// A unique identifier in the sender's domain (the text after the "@" of `fromAddress` when it is
// a plain domain name, otherwise "localhost").
QByteArray messageIdField(const QByteArray& fromAddress);

// The disposition of the attachment with its file name: a quoted string when the name is
// printable ASCII, otherwise the RFC 2231 form (filename*=UTF-8''...).
QByteArray attachmentDisposition(const QString& fileName);

} // namespace MailHeaders

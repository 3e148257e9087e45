#pragma once

#include <QByteArray>
#include <QByteArrayList>

// The recipients of a forwarded message: "PCFwdEmail" may name several addresses separated by
// "," or ";", with spaces around them ignored ("a@example.org; b@example.org"). Texts are cp1251.
namespace MailRecipients {

// The addresses of `text` in their order, each without the spaces around it; empty pieces
// (a separator at the end, two in a row) are passed over, and so is an address named before
// (letter case aside), so that nobody gets the message twice. One address stays as it is.
QByteArrayList split(const QByteArray& text);

// The addresses as the report shows them: separated by ", ".
QByteArray shown(const QByteArrayList& addresses);

// The addresses as a parked message's name holds them: separated by ",".
QByteArray listed(const QByteArrayList& addresses);

} // namespace MailRecipients

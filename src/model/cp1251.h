#pragma once

#include <QByteArray>
#include <QString>

// The one converter between stored text (Windows code page 1251 bytes) and text shown to
// people (QString). Every stored text in the program is cp1251; conversion happens only where
// text meets a person: widgets, message boxes, the terminal.
namespace Cp1251 {

QString toUnicode(const QByteArray& bytes);
QByteArray fromUnicode(const QString& text);

// UTF-8 source literal to cp1251 bytes.
inline QByteArray fromUtf8(const char* utf8) { return fromUnicode(QString::fromUtf8(utf8)); }

} // namespace Cp1251

// A cp1251 constant written as a UTF-8 literal in the source, converted once per call site.
#define CP(utf8) ([]() -> const QByteArray& { static const QByteArray s = Cp1251::fromUtf8(utf8); return s; }())

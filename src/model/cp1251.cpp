/*
 * Converts between cp1251 bytes and QString through Qt's windows-1251 codec, using a new decoder
 * or encoder for each call so that no conversion state carries over from one call to the next.
 */
#include "model/cp1251.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Cp1251 {

QString toUnicode(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-1251");
    return decoder.decode(bytes);
}

QByteArray fromUnicode(const QString& text)
{
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

} // namespace Cp1251

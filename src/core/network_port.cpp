/*
 * Parses and spells network port texts: parse strips the scheme and a trailing slash, splits host
 * from number by brackets for IPv6 or at the last colon, checks both and lower-cases the host, so
 * that url gives one spelling per port, which normalisedPortText and networkPortInForce hand on.
 */
#include "core/network_port.h"

#include "core/port_choice.h"

namespace {

constexpr char kRawScheme[] = "tcp://";
constexpr char kRfc2217Scheme[] = "rfc2217://";

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

bool hostCharsAllowed(const QString& host)
{
    for (QChar c : host) {
        const bool ok = (c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char('-')
            || c == QLatin1Char('.') || c == QLatin1Char('_');
        if (!ok)
            return false;
    }
    return true;
}

// Only ASCII letters and digits, ":", "." and "%" pass, and at least one ":" is required, so
// "[example]:80" is refused.
bool ipv6CharsAllowed(const QString& host)
{
    for (QChar c : host) {
        const bool ok = (c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char(':')
            || c == QLatin1Char('.') || c == QLatin1Char('%');
        if (!ok)
            return false;
    }
    return host.contains(QLatin1Char(':'));
}

} // namespace

bool NetworkPort::isNetworkText(const QString& text)
{
    const QString t = text.trimmed();
    return t.startsWith(QLatin1String(kRawScheme), Qt::CaseInsensitive)
        || t.startsWith(QLatin1String(kRfc2217Scheme), Qt::CaseInsensitive);
}

bool NetworkPort::parse(const QString& text, NetworkPort& out, QString* error)
{
    QString rest = text.trimmed();
    NetworkPort port;
    if (rest.startsWith(QLatin1String(kRawScheme), Qt::CaseInsensitive)) {
        port.protocol = Protocol::Raw;
        rest.remove(0, int(sizeof(kRawScheme)) - 1);
    } else if (rest.startsWith(QLatin1String(kRfc2217Scheme), Qt::CaseInsensitive)) {
        port.protocol = Protocol::Rfc2217;
        rest.remove(0, int(sizeof(kRfc2217Scheme)) - 1);
    } else {
        return fail(error, QStringLiteral("Адрес должен начинаться с tcp:// или rfc2217://"));
    }
    if (rest.endsWith(QLatin1Char('/')))
        rest.chop(1);

    QString portText;
    if (rest.startsWith(QLatin1Char('['))) {
        const qsizetype close = rest.indexOf(QLatin1Char(']'));
        // A ":" must follow "]": "[::1]" alone and "[::1]2000" fail here, while "[::1]:" gets
        // through and fails later on its empty number.
        if (close < 0 || close + 1 >= rest.size() || rest.at(close + 1) != QLatin1Char(':'))
            return fail(error, QStringLiteral("Адрес IPv6 пишется в скобках с номером порта: [::1]:2000"));
        port.host = rest.mid(1, close - 1);
        portText = rest.mid(close + 2);
        if (!ipv6CharsAllowed(port.host))
            return fail(error, QStringLiteral("Неверный адрес IPv6: %1").arg(port.host));
    } else {
        // The last colon splits, so an unbracketed "::1:2000" leaves "::1" as host, which the
        // check below refuses with the bracket message.
        const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
        if (colon < 0)
            return fail(error, QStringLiteral("Не указан номер порта: %1").arg(text.trimmed()));
        port.host = rest.left(colon);
        portText = rest.mid(colon + 1);
        if (port.host.contains(QLatin1Char(':')))
            return fail(error, QStringLiteral("Адрес IPv6 пишется в скобках: [%1]").arg(port.host));
        if (!hostCharsAllowed(port.host))
            return fail(error, QStringLiteral("Неверное имя узла: %1").arg(port.host));
    }
    if (port.host.isEmpty())
        return fail(error, QStringLiteral("Не указано имя узла"));
    // At most five digits keeps toUInt in range; "80a", "+80", "123456" and "0" all end as 0 or
    // beyond 65535 and fail the range check.
    bool digits = !portText.isEmpty() && portText.size() <= 5;
    for (QChar c : portText)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const uint number = digits ? portText.toUInt() : 0;
    if (number < 1 || number > 65535)
        return fail(error, QStringLiteral("Неверный номер порта: %1").arg(portText));
    port.port = quint16(number);
    // Lower-cased after the checks, so "Host" and "host" give the same url and hence the same lock
    // key.
    port.host = port.host.toLower();
    out = port;
    return true;
}

QString NetworkPort::hostPort() const
{
    // After parse only an IPv6 host holds ":", so it gets its brackets back: "::1" with 2000 gives
    // "[::1]:2000".
    const QString shownHost
        = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return shownHost + QLatin1Char(':') + QString::number(port);
}

QString NetworkPort::url() const
{
    return QLatin1String(protocol == Protocol::Raw ? kRawScheme : kRfc2217Scheme) + hostPort();
}

QString normalisedPortText(const QString& text)
{
    NetworkPort port;
    if (NetworkPort::parse(text, port))
        return port.url();
    return text;
}

QString networkPortInForce(const QString& portDevice)
{
    // ComPort 0 yields no device file, so only LIREX_PORT or the stored PortDevice can name a
    // network port here.
    const QString named = ChooseSerialPort(0, portDevice);
    return NetworkPort::isNetworkText(named) ? normalisedPortText(named) : QString();
}

#include "model/lx_date.h"

#include "model/cp1251.h"
#include "model/date_text.h"
#include "model/lx_error.h"
#include "model/notifier.h"

LX_DATE::LX_DATE()
{
    Default = "010101";
    Value = "010101";
    Description = CP("Дата в формате ddmmуу");
    MinLength = 6;
    MaxLength = 6;
    AllowedChars = QByteArray("0123456789") + kBackspace;
    RangeMessage = CP("Недопустимый формат даты");
}

bool LX_DATE::SetValue(const QByteArray& text)
{
    try {
        QByteArray shown = text;
        if (!shown.contains('.')) {
            shown.insert(qMin<qsizetype>(2, shown.size()), '.');
            shown.insert(qMin<qsizetype>(5, shown.size()), ".20");
        }
        if (!Validate(shown))
            return false;
        // The stored form keeps the last two digits of the year and is shown in the 2000s:
        // only dd.mm.20yy maps onto it. A two-digit year or another century would be stored
        // cut or shifted, so it is refused.
        if (shown.size() != 10 || shown.mid(6, 2) != "20") {
            Notifier::current().showMessage(shown + " - " + RangeMessage);
            return false;
        }
        Value = shown.left(2) + shown.mid(3, 2) + shown.mid(8, 2);
        return true;
    } catch (const LX_ERROR& error) {
        Notifier::current().showMessage(error.message());
        return false;
    }
}

QByteArray LX_DATE::GetText() const
{
    return Value.left(2) + '.' + Value.mid(2, 2) + ".20" + Value.mid(4, 2);
}

bool LX_DATE::Validate(const QByteArray& text)
{
    QDate date;
    if (DateText::parseDate(text, &date))
        return true;
    Notifier::current().showMessage(text + " - " + RangeMessage);
    return false;
}

/*
 * Converts four-digit pair values between the stored "aabb" form and the shown form with a
 * separator, checking the shown form through the value's own Validate.
 */
#include "model/digit_pairs.h"

#include "model/lx_error.h"
#include "model/lx_type.h"
#include "model/notifier.h"

namespace DigitPairs {

bool SetValue(LX_TYPE& value, const QByteArray& text, char separator)
{
    try {
        QByteArray shown = text;
        // Text shorter than two characters gets the separator added at its end.
        if (!shown.contains(separator))
            shown.insert(qMin<qsizetype>(2, shown.size()), separator);
        if (!value.Validate(shown))
            return false;
        // Example: "0930" with ":" becomes "09:30" for Validate, and then "09" + "30" is stored as
        // "0930".
        value.Value = shown.left(2) + shown.mid(3, 2);
        return true;
    } catch (const LX_ERROR& error) {
        Notifier::current().showMessage(error.message());
        return false;
    }
}

QByteArray Text(const QByteArray& value, char separator)
{
    // Example: the stored value "0930" with "." is shown as "09.30".
    return value.left(2) + separator + value.mid(2, 2);
}

} // namespace DigitPairs

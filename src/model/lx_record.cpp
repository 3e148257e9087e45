/*
 * A record owns its value and links it back through Owner. The getters pass straight to the value.
 * The three setters share guardedSet, which makes the change, works out Modified and refreshes the
 * owning table.
 */
#include "model/lx_record.h"

#include "model/lx_error.h"
#include "model/lx_table.h"
#include "model/notifier.h"

LX_RECORD::LX_RECORD(std::unique_ptr<LX_TYPE> type, QByteArray key, QByteArray code, QByteArray description)
    : Description(std::move(description))
    , Key(std::move(key))
    , Code(std::move(code))
    , Type(std::move(type))
{
    // Owner is set only when a value was given.
    if (Type)
        Type->Owner = this;
}

LX_RECORD::~LX_RECORD() = default;

qint32 LX_RECORD::GetInt() const
{
    return Type->GetInt();
}

QByteArray LX_RECORD::GetText() const
{
    return Type->GetText();
}

QByteArray LX_RECORD::GetValue() const
{
    return Type->GetValue();
}

QByteArray LX_RECORD::GetHint() const
{
    return Type->GetHint();
}

template <class Set, class Get> bool LX_RECORD::guardedSet(Set set, Get get)
{
    QByteArray message;
    try {
        // before is read inside the try block, so a getter that raises is reported like a refused
        // text.
        const auto before = get();
        const bool ok = set();
        // Modified is false when the set fails or leaves the value as it was. Setting 5 over 5
        // therefore clears an earlier Modified.
        Modified = ok && get() != before;
        if (Table) {
            if (Modified)
                Table->State = 4;
            Table->UpdateNode();
            Table->PropagateStateUp(Table->State);
        }
        return ok;
    } catch (const LX_ERROR& error) {
        message = error.message();
    } catch (const std::exception& error) {
        message = error.what();
    }
    // Only LX_ERROR and std::exception are caught here; anything else thrown passes out of the
    // setter.
    Notifier::current().showMessage(Key + " (" + Description + ") " + ": " + message);
    return false;
}

bool LX_RECORD::SetValue(const QByteArray& text)
{
    return guardedSet([&] { return Type->SetValue(text); }, [&] { return Type->GetValue(); });
}

bool LX_RECORD::SetInt(qint64 n)
{
    return guardedSet([&] { return Type->SetInt(n); }, [&] { return Type->GetInt(); });
}

bool LX_RECORD::SetText(const QByteArray& text)
{
    return guardedSet([&] { return Type->SetText(text); }, [&] { return Type->GetText(); });
}

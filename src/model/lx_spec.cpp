/*
 * Holds the fixed catalogue of dial-string special combinations and builds lists that select
 * groups from it. A list keeps pointers into the catalogue in catalogue order, so building or
 * assigning a list copies no entry. NonEmpty is taken from the group flags.
 */
#include "model/lx_spec.h"

#include "model/cp1251.h"

LX_RECORD_SPEC::LX_RECORD_SPEC(QByteArray name, QByteArray pattern, QByteArray group, QByteArray description)
    : Name(std::move(name))
    , Pattern(std::move(pattern))
    , Group(std::move(group))
    , Description(std::move(description))
{
}

const QList<LX_RECORD_SPEC>& LX_SPEC::Catalogue()
{
    // A function-local static is built once, on the first call, and lives until the end of the
    // run. That is what keeps the pointers held by lists valid.
    static const QList<LX_RECORD_SPEC> catalogue {
        { "ENTRY_STAR", "**", "0", CP("Вставить *") },
        { "ENTRY_POUND", "*1", "0", CP("Вставить #") },
        { "ENTRY_FLASH", "*6", "1", CP("Флэш") },
        { "ENTRY_PAUSE1S", "*7", "1", CP("Пауза 1с") },
        { "ENTRY_WDIALTONE", "*8XX", "1", CP("Ждать сигнала готовности XX секунд") },
        { "ENTRY_PAUSE", "*90XX", "1", CP("Пауза XX секунд") },
        { "ENTRY_WANSWER", "*91XX", "1", CP("Ждать ответа абонента XX секунд") },
        { "ENTRY_WRINGBACK", "*92XX", "1", CP("Ждать ответа абонента или сигнала КПВ XX секунд") },
        { "ENTRY_NEWCALL", "*93", "1", CP("Новый звонок") },
        { "ENTRY_TOMENU", "*94XX", "1", CP("Перейти к меню XX") },
        { "ENTRY_PLAYMSG", "*95XXX", "1", CP("Проиграть сообщение XXX из таблицы") },
        { "ENTRY_PUTNUMBER", "*0", "2", CP("Вставить номер ") },
        { "ENTRY_PUTLASTXFER", "*40", "3",
            CP("Вставить последний номер, на который был произведен перевод звонка") },
        { "ENTRY_PUTLASTMB", "*41", "3",
            CP("Вставить последний номер почтового ящика, к которому был доступ") },
        { "ENTRY_PUTLASTCMDEXT", "*42", "3",
            CP("Вставить последний номер внутреннего абонента, полученный от УАТС") },
        { "ENTRY_SKIPDIGITS", "*50X", "4", CP("Пропустить X цифр, X=1..9") },
        { "ENTRY_EXTDIGITS", "*51X", "4",
            CP("Следующие X цифр - цифры номера внутреннего абонента, X=1..9") },
        { "ENTRY_CALLERDIIGITS", "*52X", "4",
            CP("Следующие X цифр - цифры номера вызывающего абонента, X=1..9") },
    };
    return catalogue;
}

LX_SPEC::LX_SPEC(bool group0, bool group1, bool group2, bool group3, bool group4)
{
    const bool selected[kGroupCount] = { group0, group1, group2, group3, group4 };
    for (const LX_RECORD_SPEC& entry : Catalogue()) {
        // The range check keeps the group number inside the selected array. For example,
        // LX_SPEC(false, true, false, false, false) holds the nine group-1 combinations, from
        // ENTRY_FLASH to ENTRY_PLAYMSG.
        const int group = entry.Group.toInt();
        if (group >= 0 && group < kGroupCount && selected[group])
            m_entries.append(&entry);
    }
    NonEmpty = group0 || group1 || group2 || group3 || group4;
}

void LX_SPEC::Assign(const LX_SPEC& source)
{
    // Only the pointers are copied, so both lists then point at the same catalogue entries.
    m_entries = source.m_entries;
    NonEmpty = source.NonEmpty;
}

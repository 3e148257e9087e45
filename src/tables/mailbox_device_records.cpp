/*
 * Adds the device's records of one mailbox to any table, in the device's order. This lets the
 * settings base and the mailbox base share the same keys, limits and defaults; only the caption of
 * the announcement number comes from the caller.
 */
#include "tables/mailbox_device_records.h"

#include "model/cp1251.h"
#include "model/lx_code.h"
#include "model/lx_file.h"
#include "model/lx_int.h"
#include "model/lx_table.h"

namespace {

// A digit string without special combinations.
std::unique_ptr<LX_CODE> digits(const QByteArray& defaultText, qint32 minLength, qint32 maxLength)
{
    return std::make_unique<LX_CODE>(defaultText, minLength, maxLength, false, false, false, false, false);
}

} // namespace

void AddMailboxDeviceRecords(LX_TABLE& table, const QByteArray& announcePhoneCaption)
{
    // The owner, announcement and forwarding numbers each allow 0 to 20 digits with "-" as the
    // default. The password defaults to "63" and needs 2 to 10 digits.
    table.AddRecord(digits("-", 0, 20), "OwnerNum", "01", CP("Номер владельца ящика"));
    table.AddRecord(digits("63", 2, 10), "Pwd", "02", CP("Пароль ящика"));
    table.AddRecord(std::make_unique<LX_INT>(1, 500, 10), "MaxSizeMin", "03", CP("Емкость ящика в минутах"));
    table.AddRecord(std::make_unique<LX_INT>(1, 500, 40), "MaxMsgs", "04",
        CP("Максимальное количество сообщений в ящике"));
    table.AddRecord(
        std::make_unique<LX_INT>(0, 30, 7), "DaysToKeep", "05", CP("Количество дней хранения сообщения"));
    table.AddRecord(std::make_unique<LX_INT>(0, 1, 0), "AutoRemoveOld", "05",
        CP("Автоматически удалять старые сообщения при переполнении ящика"));
    // The greeting is a file record, like a message table's "Desc".
    table.AddRecord(std::make_unique<LX_FILE>(), "Greet", "10", CP("Приветствие"));
    table.AddRecord(std::make_unique<LX_INT>(0, 1, 0), "AlwaysPlayGreeting", "11",
        CP("Всегда воспроизводить приветствие (1) / воспроизводить приветствие только при переводе на п/я по "
           "'занято/нет ответа'"));
    table.AddRecord(std::make_unique<LX_INT>(0, 1, 0), "ReverseOrder", "12",
        CP("Сообщение воспроизводятся в порядке поступления (0) / в обратном порядке (1)"));
    // By the caption, mode 0 means no announcements, 1 the message lamp on the phone, and 2 a call
    // to the owner's city number. The period (0..120 minutes, default 30), the ring count and the
    // number that follow configure it.
    table.AddRecord(std::make_unique<LX_INT>(0, 2, 0), "AnnounceMode", "20",
        CP("Способ оповещения о сообщениях: без оповещений (0) / индикатором сообщений на ТА  (1) / звонком "
           "на городской номер абонента (2)"));
    table.AddRecord(
        std::make_unique<LX_INT>(0, 120, 30), "AnnouncePeriodMin", "21", CP("Интервал оповещений в минутах"));
    table.AddRecord(std::make_unique<LX_INT>(1, 99, 6), "AnnounceWaitRings", "22",
        CP("Количество звонков при оповещении"));
    table.AddRecord(digits("-", 0, 20), "AnnouncePhone", "23", announcePhoneCaption);
    // By the caption, mode 0 means forwarding is off, 1 forwards to another number, and 2 forwards
    // to the mailbox. The ring count (1..99, default 6) and the number that follow configure it.
    table.AddRecord(std::make_unique<LX_INT>(0, 2, 0), "CallFwdMode", "30",
        CP("Режим переадресации звонков: отключена (0)/ на другой номер (1) / на почтовый ящик (2)"));
    table.AddRecord(std::make_unique<LX_INT>(1, 99, 6), "CallFwdWaitRings", "31",
        CP("Количество звонков при переадресации"));
    table.AddRecord(digits("-", 0, 20), "CallFwdNum", "32", CP("Номер телефона для переадресации"));
}

#include "tables/lx_table_mailbox.h"

#include "model/cp1251.h"
#include "model/lx_code.h"
#include "model/lx_file.h"
#include "model/lx_int.h"
#include "tables/described_node.h"

namespace {

// A digit string without special combinations.
std::unique_ptr<LX_CODE> digits(const QByteArray& defaultText, qint32 minLength, qint32 maxLength)
{
    return std::make_unique<LX_CODE>(defaultText, minLength, maxLength, false, false, false, false, false);
}

} // namespace

LX_TABLE_MAILBOX::LX_TABLE_MAILBOX(
    const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor)
    : LX_TABLE_OBJECT(name, description, code, editor)
{
    ImageIndex = -7;
    AddRecord(digits("-", 0, 20), "OwnerNum", "01", CP("Номер владельца ящика"));
    AddRecord(digits("63", 2, 10), "Pwd", "02", CP("Пароль ящика"));
    AddRecord(std::make_unique<LX_INT>(1, 500, 10), "MaxSizeMin", "03", CP("Емкость ящика в минутах"));
    AddRecord(std::make_unique<LX_INT>(1, 500, 40), "MaxMsgs", "04",
        CP("Максимальное количество сообщений в ящике"));
    AddRecord(
        std::make_unique<LX_INT>(0, 30, 7), "DaysToKeep", "05", CP("Количество дней хранения сообщения"));
    AddRecord(std::make_unique<LX_INT>(0, 1, 0), "AutoRemoveOld", "05",
        CP("Автоматически удалять старые сообщения при переполнении ящика"));
    AddRecord(std::make_unique<LX_FILE>(), "Greet", "10", CP("Приветствие"));
    AddRecord(std::make_unique<LX_INT>(0, 1, 0), "AlwaysPlayGreeting", "11",
        CP("Всегда воспроизводить приветствие (1) / воспроизводить приветствие только при переводе на п/я по "
           "'занято/нет ответа'"));
    AddRecord(std::make_unique<LX_INT>(0, 1, 0), "ReverseOrder", "12",
        CP("Сообщение воспроизводятся в порядке поступления (0) / в обратном порядке (1)"));
    AddRecord(std::make_unique<LX_INT>(0, 2, 0), "AnnounceMode", "20",
        CP("Способ оповещения о сообщениях: без оповещений (0) / индикатором сообщений на ТА  (1) / звонком "
           "на городской номер абонента (2)"));
    AddRecord(
        std::make_unique<LX_INT>(0, 120, 30), "AnnouncePeriodMin", "21", CP("Интервал оповещений в минутах"));
    AddRecord(std::make_unique<LX_INT>(1, 99, 6), "AnnounceWaitRings", "22",
        CP("Количество звонков при оповещении"));
    AddRecord(digits("-", 0, 20), "AnnouncePhone", "23",
        CP("Номер для оповещения (если отличается от номера ящика)"));
    AddRecord(std::make_unique<LX_INT>(0, 2, 0), "CallFwdMode", "30",
        CP("Режим переадресации звонков: отключена (0)/ на другой номер (1) / на почтовый ящик (2)"));
    AddRecord(std::make_unique<LX_INT>(1, 99, 6), "CallFwdWaitRings", "31",
        CP("Количество звонков при переадресации"));
    AddRecord(digits("-", 0, 20), "CallFwdNum", "32", CP("Номер телефона для переадресации"));
}

bool LX_TABLE_MAILBOX::IsInUse() const
{
    const LX_RECORD* owner = FindRecord("OwnerNum");
    const QByteArray number = owner ? owner->GetText() : QByteArray();
    return !number.isEmpty() && number != "-";
}

QByteArray LX_TABLE_MAILBOX::GetHint() const
{
    if (IsInUse())
        return Description + ": " + FindRecord("OwnerNum")->GetText();
    return Description + ": " + CP("свободен");
}

void LX_TABLE_MAILBOX::UpdateNode()
{
    LX_TABLE_OBJECT::UpdateNode();
    ShowDisplayNameInNode(*this);
}

#include "tables/lx_table_mailaccess.h"

#include "model/cp1251.h"
#include "model/lx_code.h"
#include "model/lx_file.h"
#include "model/lx_int.h"
#include "model/lx_message.h"
#include "model/lx_str.h"

namespace {

// A digit string without special combinations.
std::unique_ptr<LX_CODE> digits(const QByteArray& defaultText, qint32 minLength, qint32 maxLength)
{
    return std::make_unique<LX_CODE>(defaultText, minLength, maxLength, false, false, false, false, false);
}

bool isComputerSide(const QByteArray& key)
{
    return key.startsWith("PC");
}

// The message and flag slots are the same in every mailbox: their keys, codes and captions are
// made once and shared by all mailboxes, and the texts their values carry (hint, messages,
// allowed characters, default) are shared with one prototype of each kind. A mailbox holds a
// thousand of them, so this keeps a mailbox base of many mailboxes small.
struct SlotTexts {
    SlotTexts()
    {
        for (int i = 0; i < LX_TABLE_MAILACCESS::kMessageSlots; ++i) {
            const QByteArray n = QByteArray::number(i);
            messages[i] = { "RTMessages[" + n + "]", QByteArray::number(5000 + i), CP("Сообщение ") + n };
            flags[i] = { "RTIsNew[" + n + "]", QByteArray::number(6000 + i), CP("Новое ") + n };
        }
    }
    LX_TABLE_MAILACCESS::SlotRecordTexts messages[LX_TABLE_MAILACCESS::kMessageSlots];
    LX_TABLE_MAILACCESS::SlotRecordTexts flags[LX_TABLE_MAILACCESS::kMessageSlots];
    LX_MESSAGE messagePrototype;
    LX_INT flagPrototype { 0, 1, 0 };
};

const SlotTexts& slotTexts()
{
    static const SlotTexts texts;
    return texts;
}

// Makes `value` share the texts of `prototype`, a value built with the same arguments.
void shareTexts(LX_TYPE& value, const LX_TYPE& prototype)
{
    value.Name = prototype.Name;
    value.Description = prototype.Description;
    value.RangeMessage = prototype.RangeMessage;
    value.LengthMessage = prototype.LengthMessage;
    value.CharMessage = prototype.CharMessage;
    value.AllowedChars = prototype.AllowedChars;
    value.Default = prototype.Default;
    if (value.Value == prototype.Value)
        value.Value = prototype.Value;
}

} // namespace

LX_TABLE_MAILACCESS::LX_TABLE_MAILACCESS(const QByteArray& name, const QByteArray& description,
    const QByteArray& code, TableEditor* editor, int /*ordinal*/)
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
    AddRecord(digits("-", 0, 20), "AnnouncePhone", "23", CP("Номер телефона для оповещения"));
    AddRecord(std::make_unique<LX_INT>(0, 2, 0), "CallFwdMode", "30",
        CP("Режим переадресации звонков: отключена (0)/ на другой номер (1) / на почтовый ящик (2)"));
    AddRecord(std::make_unique<LX_INT>(1, 99, 6), "CallFwdWaitRings", "31",
        CP("Количество звонков при переадресации"));
    AddRecord(digits("-", 0, 20), "CallFwdNum", "32", CP("Номер телефона для переадресации"));
    AddRecord(std::make_unique<LX_INT>(0, 1, 1), "PCSaveLocally", "", CP("Сохранять локально"));
    AddRecord(std::make_unique<LX_INT>(0, 1, 0), "PCFwdToEmail", "", CP("Пересылать на электронную почту"));
    AddRecord(std::make_unique<LX_INT>(0, 1, 1), "PCDeleteAfterDownload", "",
        CP("Удалять сообщения из ящика после загрузки"));
    AddRecord(std::make_unique<LX_STR>(1000, QByteArray()), "PCDownloadPath", "",
        CP("Папка для хранения сообщений"));
    AddRecord(std::make_unique<LX_STR>(1000, QByteArray()), "PCFwdEmail", "",
        CP("Адрес эл. почты для пересылки сообщений"));
    AddRecord(
        std::make_unique<LX_INT>(0, 500, 0), "RTTotalMsgs", "40", CP("Текущее количество сообщений в ящике"));
    AddRecord(
        std::make_unique<LX_INT>(0, 500, 0), "RTCurSizeMin", "41", CP("Ощий объем сообщений в минутах"));
    Records.reserve(Records.size() + 2 * kMessageSlots);
    const SlotTexts& shared = slotTexts();
    for (int i = 0; i < kMessageSlots; ++i)
        addSlotRecord(std::make_unique<LX_MESSAGE>(), shared.messages[i], shared.messagePrototype);
    for (int i = 0; i < kMessageSlots; ++i)
        addSlotRecord(std::make_unique<LX_INT>(0, 1, 0), shared.flags[i], shared.flagPrototype);
}

void LX_TABLE_MAILACCESS::addSlotRecord(
    std::unique_ptr<LX_TYPE> value, const SlotRecordTexts& texts, const LX_TYPE& prototype)
{
    shareTexts(*value, prototype);
    AddRecord(texts.key, std::make_unique<LX_RECORD>(std::move(value), texts.key, texts.code, texts.caption));
}

QByteArray LX_TABLE_MAILACCESS::GetHint() const
{
    const LX_RECORD* owner = FindRecord("OwnerNum");
    const QByteArray number = owner ? owner->GetText() : QByteArray();
    return number.isEmpty() || number == "-" ? QByteArray("-") : number;
}

bool LX_TABLE_MAILACCESS::IsDeviceRecord(const LX_RECORD& record) const
{
    return !isComputerSide(record.Key);
}

bool LX_TABLE_MAILACCESS::IsStoredRecord(const LX_RECORD& record) const
{
    return record.Key == "OwnerNum" || record.Key == "Pwd" || isComputerSide(record.Key);
}

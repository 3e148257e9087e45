#include "tables/lx_table_mailaccess.h"

#include "model/cp1251.h"
#include "model/lx_int.h"
#include "model/lx_message.h"
#include "model/lx_str.h"
#include "tables/mailbox_device_records.h"

namespace {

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
    AddMailboxDeviceRecords(*this, CP("Номер телефона для оповещения"));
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

/*
 * Builds the device-wide settings record by record: passwords and the configuration-mode code,
 * line and timing parameters, transfer and signalling codes, then ten PBX command codes, a
 * timetable choice for each port and a port-by-port pass-through matrix. The helpers fix the
 * LX_CODE flag patterns the records use. The port and timetable counts are read from the current
 * model once, before any record is added, so the record set matches the model selected when the
 * table is built.
 */
#include "tables/lx_table_sysparam.h"

#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/lx_code.h"
#include "model/lx_int.h"
#include "tables/reference_range.h"

#include <memory>

namespace {

// Digits only.
std::unique_ptr<LX_CODE> digits(const char* defaultText, qint32 minLength, qint32 maxLength)
{
    return std::make_unique<LX_CODE>(defaultText, minLength, maxLength, false, false, false, false, false);
}

// Digits with star and pound.
std::unique_ptr<LX_CODE> starPound(const char* defaultText, qint32 maxLength)
{
    return std::make_unique<LX_CODE>(defaultText, 0, maxLength, true, false, false, false, false);
}

// A dial string: star and pound, dialling control, insert number.
std::unique_ptr<LX_CODE> dialString(const char* defaultText)
{
    return std::make_unique<LX_CODE>(defaultText, 0, 30, true, true, true, false, false);
}

std::unique_ptr<LX_INT> integer(qint64 min, qint64 max, qint64 defaultValue)
{
    return std::make_unique<LX_INT>(min, max, defaultValue);
}

} // namespace

LX_TABLE_SYSPARAM::LX_TABLE_SYSPARAM(
    const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor)
    : LX_TABLE_OBJECT(name, description, code, editor)
{
    ImageIndex = -1;
    const int ports = currentModel().PortCount();
    const int timetables = currentModel().TimetableCount();

    // All three passwords are 2 to 10 digits; only the first takes its default from the shared
    // constant.
    AddRecord(digits(kDefaultPassword, 2, 10), "Password[1]", "01", CP("Пароль настройки"));
    AddRecord(digits("8373", 2, 10), "Password[2]", "02", CP("Пароль уровня 2"));
    AddRecord(digits("8482", 2, 10), "Password[3]", "03", CP("Пароль уровня 3"));
    AddRecord(starPound("*208*3", 30), "AdminModeCode", "05", CP("Код входа в режим настройки"));
    AddRecord(integer(0, 1, 0), "PulseDialing", "10", CP("Тип набора УАТС: "));
    AddRecord(integer(10, 1000, 80), "DTMFLenMs", "11", CP("Длительность цифр DTMF(мс)"));
    AddRecord(integer(10, 1000, 200), "FlashLenMs", "12", CP("Длительность FLASH(мс)"));
    // By their captions the gains are stored as dB plus 12, so 0..24 covers -12 to +12 dB, and the
    // default 12 means 0 dB.
    AddRecord(integer(0, 24, 12), "GainRxdB12", "13", CP("Уровень усиления по приему (дБ+12)"));
    AddRecord(integer(0, 24, 12), "GainTxdB12", "14", CP("Уровень усиления по передаче (дБ+12)"));
    AddRecord(integer(0, 1, 0), "AGCDisabled", "15", CP("Автоматическая регулировка усиления"));
    AddRecord(integer(0, 2, 0), "XferMode", "16", CP("Тип перевода звонка:"));
    AddRecord(integer(0, 10000, 0), "WaitForCmdMs", "20",
        CP("Время ожидания команды от УАТС после ответа на вызов (мс)"));
    AddRecord(integer(0, 10000, 2000), "WaitAfterPickupMs", "21",
        CP("Пауза перед началом работы при ответе на вызов (мс)"));
    AddRecord(integer(0, 10000, 500), "InDiscLenMs", "22", CP("Время реакции на разрыв шлейфа (мс)"));
    // The key begins with the Cyrillic capital Es, as the device's settings files spell it.
    AddRecord(dialString("*6*7*0"), CP("СodeXferLocal"), "30", CP("Код перевода вызова (внутренний звонок)"));
    AddRecord(
        dialString("*6"), "CodeReturnLocal", "31", CP("Код возврата к исходному вызову (внутренний звонок)"));
    AddRecord(dialString("*6*7*0"), "CodeXferCOCall", "32", CP("Код перевода вызова (внешний звонок)"));
    AddRecord(
        dialString("*6"), "CodeReturnCOCall", "33", CP("Код возврата к исходному вызову (внешний звонок)"));
    // The mask allows only 10 characters, while its replacement is a full 30-character dial string
    // with dialling control.
    AddRecord(starPound("-", 10), "COCallMask", "34", CP("Маска внешнего звонка "));
    AddRecord(dialString("-"), "COCallSubst", "35", CP("Замена маски внешнего звонка "));
    AddRecord(dialString("-"), "CodeMsgLampOn", "38", CP("Код включения индикатора сообщения"));
    AddRecord(dialString("-"), "CodeMsgLampOff", "39", CP("Код выключения индикатора сообщения"));
    AddRecord(starPound("-", 30), "CodeRingback", "40", CP("Код 'Абонент свободен, идет вызов'"));
    AddRecord(starPound("-", 30), "CodeBusy", "41", CP("Код 'Абонент занят'"));
    AddRecord(starPound("-", 30), "CodeDND", "42", CP("Код 'Не беспокоить'"));
    AddRecord(starPound("-", 30), "CodeAnswer", "43", CP("Код 'Абонент ответил'"));
    AddRecord(starPound("-", 30), "CodeDisc", "44", CP("Код 'Разрыв соединения'"));

    // The PBX command codes are the only records here whose last LX_CODE flag is set. Their codes
    // run from 50 to 59 and match the index in the key and caption.
    for (int i = 0; i <= 9; ++i) {
        const QByteArray index = QByteArray::number(i);
        AddRecord(std::make_unique<LX_CODE>("-", 0, 30, true, false, false, false, true),
            "PBXCmdTable[" + index + ']', QByteArray::number(50 + i),
            CP("Код команды ") + index + CP(" от УАТС"));
    }
    // Ports are numbered from 1. Each picks a timetable in 0..ReferenceMax, so a model without
    // timetables still accepts 0. Port 3 gets code 603.
    for (int j = 1; j <= ports; ++j) {
        const QByteArray index = QByteArray::number(j);
        AddRecord(std::make_unique<LX_INT>(0, ReferenceMax(timetables), 0), "PortTimeTable[" + index + ']',
            QByteArray::number(600 + j), CP("Расписание для порта ") + index);
    }
    // A P by P matrix with codes 700 + 10·k + l, so row 2, column 3 is 723. The diagonal cell is
    // captioned "Включен" with the row, and every other cell "Порт" with the column.
    for (int k = 1; k <= ports; ++k) {
        const QByteArray row = QByteArray::number(k);
        for (int l = 1; l <= ports; ++l) {
            const QByteArray column = QByteArray::number(l);
            AddRecord(integer(0, 1, 0), "PassthroughMode[" + row + "][" + column + ']',
                QByteArray::number(700 + 10 * k + l), k == l ? CP("Включен ") + row : CP("Порт ") + column);
        }
    }
}

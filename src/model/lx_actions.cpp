/*
 * Builds the fixed catalogue of action kinds, each record pairing a name, a two-digit code, a
 * caption and a parameter prototype. The two flags drop ACTION_DEFAULT or the three user-number
 * kinds, which moves the positions of every later kind: codes stay fixed, but positions differ
 * between catalogues. With `noDefault`, ACTION_DISC sits at position 0 instead of 1. IndexOfCode
 * maps a stored code back to a position, and FillList gives the captions for choosing a kind.
 */
#include "model/lx_actions.h"

#include "model/cp1251.h"
#include "model/lx_code.h"

#include <memory>

namespace {

// LX_ACTION's cast to LX_CODE fails on this prototype, so these kinds carry no parameter.
std::unique_ptr<LX_TYPE> noParameter()
{
    return std::make_unique<LX_TYPE>();
}

// A number of up to 20 digits, without special combinations.
std::unique_ptr<LX_TYPE> numberParameter()
{
    // Minimum length 0, so an empty number passes the length check; with every group off only
    // digits are allowed.
    return std::make_unique<LX_CODE>(QByteArray(), 0, 20, false, false, false, false, false);
}

} // namespace

LX_ACTIONS::LX_ACTIONS(const QByteArray& defaultAction, bool noDefault, bool noUserNumber)
    : DefaultAction(defaultAction)
{
    if (!noDefault)
        AddRecord(noParameter(), "ACTION_DEFAULT", "00", CP("Действие по умолчанию (из профиля)"));
    AddRecord(noParameter(), "ACTION_DISC", "01", CP("Разорвать соединение"));
    AddRecord(noParameter(), "ACTION_IGNORE", "02", CP("Игнорировать событие"));
    AddRecord(noParameter(), "ACTION_BADINPUT", "03", CP("Ошибка ввода"));
    AddRecord(noParameter(), "ACTION_TO_OPER", "04", CP("Перевести вызов на оператора"));
    // Menu number, profile change and profile, language change and language: seven digits.
    AddRecord(std::make_unique<LX_CODE>("0000001", 7, 7, true, false, false, false, false), "ACTION_TO_MENU",
        "10", CP("Перейти к другому меню"));
    AddRecord(noParameter(), "ACTION_REPEAT", "11", CP("Повторить меню"));
    AddRecord(noParameter(), "ACTION_BACK", "12", CP("Вернуться к предыдущему меню"));
    AddRecord(noParameter(), "ACTION_TOP", "13", CP("Вернуться к стартовому меню"));
    if (!noUserNumber)
        AddRecord(noParameter(), "ACTION_XFER_USER", "20", CP("Перевести вызов на номер от пользователя"));
    AddRecord(numberParameter(), "ACTION_XFER_FIXED", "21", CP("Перевести вызов на фиксированный  номер"));
    AddRecord(noParameter(), "ACTION_XFER_REPEAT", "22", CP("Повторить перевод вызова"));
    AddRecord(noParameter(), "ACTION_XFER_PBX", "23", CP("Перевести вызов на номер от УАТС"));
    if (!noUserNumber)
        AddRecord(
            noParameter(), "ACTION_LVMSG_USER", "30", CP("Оставить сообщение на номер  от пользователя"));
    AddRecord(
        numberParameter(), "ACTION_LVMSG_FIXED", "31", CP("Оставить сообщение  на фиксированный номер"));
    AddRecord(noParameter(), "ACTION_LVMSG_LAST", "32", CP("Оставить сообщение на  номер перевода"));
    AddRecord(noParameter(), "ACTION_LVMSG_PBX", "33", CP("Оставить сообщение  на номер  от УАТС"));
    if (!noUserNumber)
        AddRecord(noParameter(), "ACTION_GETMSG_USER", "40", CP("Читать сообщения - номер от пользователя"));
    AddRecord(numberParameter(), "ACTION_GETMSG_FIXED", "41", CP("Читать сообщения - фиксированный номер"));
    // No kind has code "42", so a stored "42…" is refused by IndexOfCode and SetValue.
    AddRecord(noParameter(), "ACTION_GETMSG_PBX", "43", CP("Читать сообщения - номер от УАТС"));
    // A dial string: digits with star and pound, dialling control and the last numbers.
    AddRecord(std::make_unique<LX_CODE>(QByteArray(), 0, 30, true, true, false, true, false), "ACTION_DIAL",
        "50", CP("Набор строки цифр"));
}

void LX_ACTIONS::FillList(RecordItemList& list)
{
    list.clear();
    for (const RecordEntry& entry : Records)
        list.append(RecordItem { entry.second->Description, entry.second.get() });
}

int LX_ACTIONS::IndexOfCode(QByteArrayView code) const
{
    for (size_t i = 0; i < Records.size(); ++i) {
        // Codes here are unique, so the first match is the only match; a `code` of any length
        // other than two never matches.
        if (Records[i].second->Code == code)
            return int(i);
    }
    return -1;
}

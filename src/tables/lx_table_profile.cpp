/*
 * Builds a profile's records in a fixed order: the description and start settings, then the
 * default actions for a timeout, each key, star, pound, a fax tone and each PBX command, then the
 * dialling timers and the situation menus. The menu count is read from the current model once, and
 * every menu reference is bounded by it. The node update adds the display name after the base
 * update.
 */
#include "tables/lx_table_profile.h"

#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/lx_action.h"
#include "model/lx_code.h"
#include "model/lx_int.h"
#include "model/lx_str.h"
#include "tables/described_node.h"
#include "tables/reference_range.h"

#include <memory>

namespace {

// Offers neither "ACTION_DEFAULT" nor the kinds that take a number from the caller.
std::unique_ptr<LX_ACTION> profileAction()
{
    return std::make_unique<LX_ACTION>(true, true);
}

// Offers the kinds that take a number from the caller, not "ACTION_DEFAULT".
std::unique_ptr<LX_ACTION> profileKeyAction()
{
    return std::make_unique<LX_ACTION>(true, false);
}

// The parentheses make '[' join a QByteArray first; family + '[' on its own would be pointer
// arithmetic on the C string. ("PBXCmdActions", 3) gives "PBXCmdActions[3]".
QByteArray indexed(const char* family, int index)
{
    return family + ('[' + QByteArray::number(index) + ']');
}

} // namespace

LX_TABLE_PROFILE::LX_TABLE_PROFILE(
    const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor)
    : LX_TABLE_OBJECT(name, description, code, editor)
{
    ImageIndex = -5;
    const qint32 menus = currentModel().MenuCount();

    AddRecord(std::make_unique<LX_STR>(31, QByteArray()), "Desc", "00", CP("Описание профиля"));
    // With a menu count of 0, NewReference still gives the range 0..0, so the default 0 is
    // accepted.
    AddRecord(NewReference(menus), "TopMenu", "01", CP("Стартовое меню"));
    AddRecord(std::make_unique<LX_INT>(1, 3, 1), "Language", "02", CP("Стартовый язык"));
    AddRecord(
        std::make_unique<LX_INT>(1, 99, 1), "NRingsToPickup", "03", CP("Число звонков до ответа на вызов"));
    AddRecord(std::make_unique<LX_CODE>("-", 1, 20, false, false, false, false, false), "OperNum", "04",
        CP("Внутренний номер оператора"));
    AddRecord(profileAction(), "ActionTO", "100", CP("Действие по умолчанию - таймаут"));
    // Keys 1 to 9, then 0 (codes 101 to 110).
    for (int n = 1; n <= 10; ++n) {
        const QByteArray digit = QByteArray::number(n % 10);
        // The key name and caption use the digit, while the code uses n. Pass n = 10 is named
        // ActionDTMF[0] and gets code 110, so the codes stay consecutive after 109.
        AddRecord(profileKeyAction(), "ActionDTMF[" + digit + ']', QByteArray::number(100 + n),
            CP("Действие по умолчанию - ввод цифры ") + digit);
    }
    AddRecord(profileAction(), "ActionSTAR", "111", CP("Действие по умолчанию - ввод *"));
    AddRecord(profileAction(), "ActionPOUND", "112", CP("Действие по умолчанию - ввод #"));
    AddRecord(profileAction(), "ActionFAX", "113", CP("Действие по умолчанию -  сигнал факса"));
    // Ten PBX command actions with codes 200 to 209; the index in the key matches the command
    // number in the caption.
    for (int c = 0; c <= 9; ++c) {
        AddRecord(profileAction(), indexed("PBXCmdActions", c), QByteArray::number(200 + c),
            CP("Действие при получении команды ") + QByteArray::number(c) + CP(" от УАТС"));
    }
    // Only the first-digit wait allows 0. The defaults are 10, 5 and 25, and the upper bound is
    // 240 for all three.
    AddRecord(
        std::make_unique<LX_INT>(0, 240, 10), "Wait1stDigit", "31", CP("Время ожидания набора первой цифры"));
    AddRecord(std::make_unique<LX_INT>(1, 240, 5), "WaitInterDigit", "32",
        CP("Время ожидания набора остальных цифр"));
    AddRecord(std::make_unique<LX_INT>(1, 240, 25), "WaitForAnswer", "33",
        CP("Время ожидания ответа при переводе вызова"));
    // The eight situation menus take codes 41 to 48, and each starts at menu 0 whatever the
    // model's menu count.
    AddRecord(NewReference(menus), "MenuBadInput", "41", CP("Меню 'Ошибка ввода'"));
    AddRecord(NewReference(menus), "MenuDialError", "42", CP("Меню 'Ошибка набора'"));
    AddRecord(NewReference(menus), "MenuBusy", "43", CP("Меню 'Абонент без почтового ящика занят'"));
    AddRecord(NewReference(menus), "MenuBusyMB", "44", CP("Меню 'Абонент с почтовым ящиком занят'"));
    AddRecord(
        NewReference(menus), "MenuNA", "45", CP("Меню 'Абонент без почтового ящика не отвечает/недоступен'"));
    AddRecord(
        NewReference(menus), "MenuNAMB", "46", CP("Меню 'Абонент с почтовым ящиком не отвечает/недоступен'"));
    AddRecord(NewReference(menus), "MenuOperBusy", "47", CP("Меню 'Оператор занят'"));
    AddRecord(NewReference(menus), "MenuOperNA", "48", CP("Меню 'Оператор не отвечает'"));
}

void LX_TABLE_PROFILE::UpdateNode()
{
    LX_TABLE_OBJECT::UpdateNode();
    ShowDisplayNameInNode(*this);
}

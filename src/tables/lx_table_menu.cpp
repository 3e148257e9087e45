/*
 * Builds the records of one voice menu: the description, one message reference per language, and
 * the timeout, digit, star, pound and fax actions. It also adds the menu's own timers and its own
 * error menus. Message and menu references are bounded by the current model's counts at the time
 * the menu is built. Actions come from two helpers that differ only in whether they offer the
 * kinds that take a number from the caller. UpdateNode adds the display name to the tree node
 * after the inherited update.
 */
#include "tables/lx_table_menu.h"

#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/lx_action.h"
#include "model/lx_int.h"
#include "model/lx_str.h"
#include "tables/described_node.h"
#include "tables/reference_range.h"

#include <memory>

namespace {

// Offers "ACTION_DEFAULT", not the kinds that take a number from the caller.
std::unique_ptr<LX_ACTION> menuAction()
{
    return std::make_unique<LX_ACTION>(false, true);
}

// Offers "ACTION_DEFAULT" and the kinds that take a number from the caller.
std::unique_ptr<LX_ACTION> menuKeyAction()
{
    return std::make_unique<LX_ACTION>(false, false);
}

} // namespace

LX_TABLE_MENU::LX_TABLE_MENU(
    const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor)
    : LX_TABLE_OBJECT(name, description, code, editor)
{
    ImageIndex = -6;
    // Both counts are read once, so every reference in this menu uses the model in force when it
    // was built.
    const qint32 messages = currentModel().MessageCount();
    const qint32 menus = currentModel().MenuCount();

    AddRecord(std::make_unique<LX_STR>(31, QByteArray()), "Desc", "00", CP("Описание меню"));
    AddRecord(NewReference(messages), "MsgLng1", "01", CP("Индекс сообщения для языка 1"));
    AddRecord(NewReference(messages), "MsgLng2", "02", CP("Индекс сообщения для языка 2"));
    AddRecord(NewReference(messages), "MsgLng3", "03", CP("Индекс сообщения для языка 3"));
    AddRecord(menuAction(), "ActionTO", "100", CP("Действие - таймаут"));
    // Keys 1 to 9, then 0 (codes 101 to 110).
    for (int n = 1; n <= 10; ++n) {
        // n % 10 turns the tenth pass into the digit 0: n = 1 gives "ActionDTMF[1]" with code 101,
        // and n = 10 gives "ActionDTMF[0]" with code 110.
        const QByteArray digit = QByteArray::number(n % 10);
        AddRecord(menuKeyAction(), "ActionDTMF[" + digit + ']', QByteArray::number(100 + n),
            CP("Действие - ввод цифры ") + digit);
    }
    // Star, pound and fax use menuAction, so unlike the digit keys they do not offer the kinds
    // that take a number from the caller.
    AddRecord(menuAction(), "ActionSTAR", "111", CP("Действие  - ввод *"));
    AddRecord(menuAction(), "ActionPOUND", "112", CP("Действие  - ввод #"));
    AddRecord(menuAction(), "ActionFAX", "113", CP("Действие -  сигнал факса"));
    // A switch of 0 or 1, starting at 0; the records coded 31 to 33 that follow are the menu's own
    // timers.
    AddRecord(
        std::make_unique<LX_INT>(0, 1, 0), "OvrProfileTimers", "30", CP("использовать собственные таймеры"));
    // Wait1stDigit may be 0, but WaitInterDigit starts its range at 1; the three timers start at
    // 10, 5 and 25.
    AddRecord(
        std::make_unique<LX_INT>(0, 240, 10), "Wait1stDigit", "31", CP("Время ожидания набора первой цифры"));
    AddRecord(std::make_unique<LX_INT>(1, 240, 5), "WaitInterDigit", "32",
        CP("Время ожидания набора остальных цифр"));
    AddRecord(std::make_unique<LX_INT>(0, 240, 25), "WaitForAnswer", "33",
        CP("Время ожидания ответа при переводе вызова"));
    AddRecord(std::make_unique<LX_INT>(0, 1, 0), "OvrProfileMenus", "40",
        CP("использовать собственные меню обработки ошибок"));
    // The error menus are references over every menu of the model, coded 41 to 46 in this order.
    AddRecord(NewReference(menus), "MenuBadInput", "41", CP("Меню 'Ошибка ввода'"));
    AddRecord(NewReference(menus), "MenuDialError", "42", CP("Меню 'Ошибка набора'"));
    AddRecord(NewReference(menus), "MenuBusy", "43", CP("Меню 'Абонент без почтового ящика занят'"));
    AddRecord(NewReference(menus), "MenuBusyMB", "44", CP("Меню 'Абонент с почтовым ящиком занят'"));
    AddRecord(
        NewReference(menus), "MenuNA", "45", CP("Меню 'Абонент без почтового ящика не отвечает/недоступен'"));
    AddRecord(
        NewReference(menus), "MenuNAMB", "46", CP("Меню 'Абонент с почтовым ящиком не отвечает/недоступен'"));
}

void LX_TABLE_MENU::UpdateNode()
{
    LX_TABLE_OBJECT::UpdateNode();
    ShowDisplayNameInNode(*this);
}

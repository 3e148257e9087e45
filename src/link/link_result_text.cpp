/*
 * Gives each LinkResult code its short cp1251 Russian description for error lines.
 */
#include "link/link_result_text.h"

#include "model/cp1251.h"

QByteArray linkResultText(LinkResult r)
{
    // Codes the switch does not list, such as 5 or 108, fall through to the generic device error
    // text.
    switch (r) {
    case Link::kOk:
        return CP("Успешно");
    case Link::kDeviceTimeout:
        return CP("Тайм-аут в устройстве");
    case Link::kBadObjectCode:
        return CP("Неверный код объекта");
    case Link::kBadFieldValue:
        return CP("Неверное значение поля");
    case Link::kFileTimeout:
        return CP("Тайм-аут при загрузке файла");
    case Link::kFileCrc:
        return CP("Ошибка CRC при загрузке файла");
    case Link::kFileBlock:
        return CP("Ошибка блока при загрузке файла");
    case Link::kFileTooManyFailures:
        return CP("Слишком много сбоев при загрузке файла");
    case Link::kFileExists:
        return CP("Файл с таким именем уже существует");
    case Link::kFileNotFound:
        return CP("Файл не найден");
    case Link::kFileCancelled:
        return CP("Передача прервана");
    case Link::kNoAnswer:
        return CP("Нет ответа от устройства");
    // kStopped (101) names the user as the one who stopped, while kFileCancelled (17) only says
    // the transfer was broken off, so the two stay distinguishable.
    case Link::kStopped:
        return CP("Передача прервана пользователем");
    case Link::kWrongPassword:
        return CP("Неправильный пароль");
    case Link::kNoSuchFile:
        return CP("Нет такого файла");
    case Link::kAudioFailed:
        return CP("Не удалось преобразовать звук");
    case Link::kBusy:
        return CP("Устройство занято");
    case Link::kNotConnected:
        return CP("Устройство не обнаружено");
    case Link::kMessageGone:
        return CP("Сообщение удалено из ящика");
    // This also covers codes the device may send that have no constant in Link.
    default:
        return CP("Ошибка устройства");
    }
}

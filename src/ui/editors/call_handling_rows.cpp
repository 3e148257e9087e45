/*
 * Builds the shared timer and error-menu rows, numbering each control by its position: timer i
 * gets me_3(i+1) and error list i gets cb_4(i+1). The callers bind these controls to the records
 * named in the header's key arrays, in the same order.
 */
#include "ui/editors/call_handling_rows.h"

#include "ui/editors/editor_pages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace CallHandlingRows {

void addTimers(QGridLayout* grid, int firstRow, QLineEdit* boxes[3])
{
    static const char* const kCaptions[3] = { "Время ожидания набора первой цифры, с",
        "Время ожидания набора остальных цифр, с", "Время ожидания ответа при переводе вызова, с" };
    QWidget* page = grid->parentWidget();
    // All three boxes are created before any row is added.
    for (int i = 0; i < 3; ++i) {
        boxes[i] = new QLineEdit(page);
        boxes[i]->setObjectName(QStringLiteral("me_3%1").arg(i + 1));
    }
    for (int i = 0; i < 3; ++i)
        EditorPages::addRow(grid, firstRow + i, QString::fromUtf8(kCaptions[i]), boxes[i]);
}

void addErrorMenus(QGridLayout* grid, int titleRow, int count, QComboBox** lists)
{
    static const char* const kSituations[8] = { "Ошибка ввода", "Ошибка набора", "Абонент без почтового ящика занят",
        "Абонент с почтовым ящиком занят", "Абонент без почтового ящика не отвечает/недоступен",
        "Абонент с почтовым ящиком не отвечает/недоступен", "Оператор занят", "Оператор не отвечает" };
    QWidget* page = grid->parentWidget();
    grid->addWidget(new QLabel(QStringLiteral("Меню"), page), titleRow, 1);
    // count may be at most 8, the size of kSituations. The lists start one row below the title,
    // and their captions are put in quotes.
    for (int i = 0; i < count; ++i) {
        lists[i] = EditorPages::newList(QStringLiteral("cb_4%1").arg(i + 1), page);
        EditorPages::addRow(grid, titleRow + 1 + i,
            QLatin1Char('"') + QString::fromUtf8(kSituations[i]) + QLatin1Char('"'), lists[i]);
    }
}

} // namespace CallHandlingRows

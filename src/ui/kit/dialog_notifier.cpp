/*
 * Shows the core's notices as modal message boxes. Each entry point picks an icon and a title, and
 * converts any cp1251 title to Unicode. showBox then converts the text and builds a one-button box
 * over the active window, run through ModalSeam.
 */
#include "ui/kit/dialog_notifier.h"

#include "model/cp1251.h"
#include "ui/kit/modal_seam.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>

namespace {

void showBox(QMessageBox::Icon icon, const QString& title, const QByteArray& text)
{
    QMessageBox box(icon, title, Cp1251::toUnicode(text), QMessageBox::Ok, QApplication::activeWindow());
    // Plain text, so characters in the message that look like markup are shown as typed.
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    ModalSeam::run(box);
}

} // namespace

void DialogNotifier::showMessage(const QByteArray& text)
{
    showBox(QMessageBox::Information, QApplication::applicationName(), text);
}

void ShowErrorBox(const QByteArray& title, const QByteArray& text)
{
    showBox(QMessageBox::Critical, Cp1251::toUnicode(title), text);
}

void ShowInfoBox(const QByteArray& title, const QByteArray& text)
{
    showBox(QMessageBox::Information, Cp1251::toUnicode(title), text);
}

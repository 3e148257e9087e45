/*
 * Gives the value dialogs their shared behaviour: a modal dialog without a context-help button
 * that follows each caller's window, is hidden rather than destroyed, and is shown modally through
 * ModalSeam or modelessly with activation. It reads and writes its target by text, through
 * QLineEdit directly or through any other object's "text" property.
 */
#include "ui/editors/tfrm.h"

#include "ui/kit/modal_seam.h"

#include <QLineEdit>

Tfrm::Tfrm(QWidget* parent)
    : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
}

void Tfrm::LoadValue(LX_TYPE*) { }

void Tfrm::setParentWindow(QObject* parent)
{
    auto* window = qobject_cast<QWidget*>(parent);
    // Anything that is not a widget, or is already the parent, is ignored.
    if (!window || parentWidget() == window)
        return;
    // The current flags are passed back to setParent, so the dialog stays a separate window after
    // the move.
    const Qt::WindowFlags flags = windowFlags();
    setParent(window, flags);
}

void Tfrm::detachFromParent()
{
    // The dialog lives for the whole run: it stays with its owner, only hidden.
    hide();
}

void Tfrm::bringToFront()
{
    raise();
}

void Tfrm::showDialog(bool modal)
{
    if (modal) {
        ModalSeam::run(*this);
        return;
    }
    show();
    activateWindow();
}

void Tfrm::hideDialog()
{
    hide();
}

void Tfrm::setTarget(QObject* target)
{
    Target = target;
}

void Tfrm::load(LX_TYPE* value)
{
    LoadValue(value);
}

QString Tfrm::targetText() const
{
    // Target is a QPointer, so a destroyed target reads as null and gives empty text.
    if (auto* box = qobject_cast<QLineEdit*>(Target.data()))
        return box->text();
    return Target ? Target->property("text").toString() : QString();
}

void Tfrm::deliverToTarget(const QString& text)
{
    if (auto* box = qobject_cast<QLineEdit*>(Target.data())) {
        box->setText(text);
        box->setFocus(Qt::OtherFocusReason);
    } else if (Target) {
        Target->setProperty("text", text);
        if (auto* widget = qobject_cast<QWidget*>(Target.data()))
            widget->setFocus(Qt::OtherFocusReason);
    }
}

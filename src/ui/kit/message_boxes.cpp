/*
 * Three modal question boxes built on MessageBoxBase, each created once by its Msg function and
 * then reused. Each is parented to the window active at that first call and held in a QPointer. If
 * a box is deleted, for example with its parent, the pointer turns null and the next call makes a
 * new one. Each button closes the box through done() with its ModalResult code. showText fills in
 * the cp1251 text and returns what ModalSeam::run gives back.
 */
#include "ui/kit/message_boxes.h"

#include "model/cp1251.h"
#include "ui/kit/modal_seam.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

QPointer<Tfrm_msg_warn_query> frm_msg_warn_query;
QPointer<Tfrm_msg_warn_query_all> frm_msg_warn_query_all;
QPointer<Tfrm_msg_err_ari> frm_msg_err_ari;

namespace {

// Titles and captions are UTF-8 literals, while message texts arrive as cp1251.
QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

MessageBoxBase::MessageBoxBase(const QString& title, bool stopPicture, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    setModal(true);
    auto* top = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    // The error box shows the critical picture; the query boxes show the warning picture.
    const QIcon icon = style()->standardIcon(
        stopPicture ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxWarning);
    picture->setPixmap(icon.pixmap(32, 32));
    picture->setAlignment(Qt::AlignTop);
    top->addWidget(picture);
    lbl_Text = new QLabel(this);
    lbl_Text->setObjectName(QStringLiteral("lbl_Text"));
    lbl_Text->setAlignment(Qt::AlignCenter);
    lbl_Text->setWordWrap(true);
    lbl_Text->setMinimumWidth(280);
    lbl_Text->setTextFormat(Qt::PlainText);
    top->addWidget(lbl_Text, 1);
    // The row starts as one stretch; the first added button brings the second.
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(m_buttons);
}

QPushButton* MessageBoxBase::addButton(const QString& caption, int result)
{
    auto* button = new QPushButton(caption, this);
    button->setAutoDefault(true);
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    // The buttons stand together in the middle, between two stretches.
    if (m_buttons->count() == 1)
        m_buttons->addStretch();
    m_buttons->insertWidget(m_buttons->count() - 1, button);
    return button;
}

void MessageBoxBase::reject()
{
    // Closing the window by its frame, or an Escape that a subclass passes on, answers Cancel.
    done(ModalResult::Cancel);
}

int MessageBoxBase::showText(const QByteArray& text, QPushButton* focusButton)
{
    lbl_Text->setText(Cp1251::toUnicode(text));
    // The box is reused, so it is resized for each new text.
    adjustSize();
    raise();
    focusButton->setDefault(true);
    focusButton->setFocus();
    // Clears the result of the previous showing before the box runs again.
    setResult(0);
    return ModalSeam::run(*this);
}

Tfrm_msg_warn_query::Tfrm_msg_warn_query(QWidget* parent)
    : MessageBoxBase(U("Предупреждение"), false, parent)
{
    setObjectName(QStringLiteral("frm_msg_warn_query"));
    btn_Yes = addButton(U("Да"), ModalResult::Yes);
    btn_No = addButton(U("Нет"), ModalResult::No);
    btn_Cancel = addButton(U("Отмена"), ModalResult::Cancel);
}

int Tfrm_msg_warn_query::Ask(const QByteArray& text)
{
    // Enter answers No.
    return showText(text, btn_No);
}

void Tfrm_msg_warn_query::keyPressEvent(QKeyEvent* event)
{
    // Plain Escape answers No rather than Cancel; with a modifier it reaches the base and ends as
    // Cancel.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        done(ModalResult::No);
        return;
    }
    MessageBoxBase::keyPressEvent(event);
}

Tfrm_msg_warn_query_all::Tfrm_msg_warn_query_all(QWidget* parent)
    : MessageBoxBase(U("Предупреждение"), false, parent)
{
    setObjectName(QStringLiteral("frm_msg_warn_query_all"));
    btn_Yes = addButton(U("Да"), ModalResult::Yes);
    btn_No = addButton(U("Нет"), ModalResult::No);
    btn_YesToAll = addButton(U("Да - для всех"), ModalResult::YesToAll);
    btn_NoToAll = addButton(U("Нет - для всех"), ModalResult::NoToAll);
    btn_Cancel = addButton(U("Отмена"), ModalResult::Cancel);
}

int Tfrm_msg_warn_query_all::Ask(const QByteArray& text)
{
    return showText(text, btn_No);
}

void Tfrm_msg_warn_query_all::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        done(ModalResult::No);
        return;
    }
    MessageBoxBase::keyPressEvent(event);
}

Tfrm_msg_err_ari::Tfrm_msg_err_ari(QWidget* parent)
    : MessageBoxBase(U("Ошибка"), true, parent)
{
    setObjectName(QStringLiteral("frm_msg_err_ari"));
    btn_Abort = addButton(U("Остановить"), ModalResult::Abort);
    btn_Retry = addButton(U("Повторить"), ModalResult::Retry);
    btn_Ignore = addButton(U("Пропустить"), ModalResult::Ignore);
    btn_Cancel = addButton(U("Отмена"), ModalResult::Cancel);
    // Cancel keeps its code but the user cannot choose it.
    btn_Cancel->setVisible(false);
    btn_Cancel->setEnabled(false);
}

int Tfrm_msg_err_ari::Ask(const QByteArray& text, bool allowSkip)
{
    // Every button is reset on each Ask, since the box is reused; without allowSkip, Ignore stays
    // visible but disabled.
    btn_Abort->setVisible(true);
    btn_Abort->setEnabled(true);
    btn_Retry->setVisible(true);
    btn_Retry->setEnabled(true);
    btn_Ignore->setVisible(true);
    btn_Ignore->setEnabled(allowSkip);
    btn_Cancel->setVisible(false);
    btn_Cancel->setEnabled(false);
    return showText(text, btn_Abort);
}

void Tfrm_msg_err_ari::keyPressEvent(QKeyEvent* event)
{
    // Escape is swallowed, so this box answers only through its buttons or the window frame.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    MessageBoxBase::keyPressEvent(event);
}

int MsgWarnQuery(const QByteArray& text)
{
    // Made on first use; with no active window the box has no parent.
    if (!frm_msg_warn_query)
        frm_msg_warn_query = new Tfrm_msg_warn_query(QApplication::activeWindow());
    return frm_msg_warn_query->Ask(text);
}

int MsgWarnQueryAll(const QByteArray& text)
{
    if (!frm_msg_warn_query_all)
        frm_msg_warn_query_all = new Tfrm_msg_warn_query_all(QApplication::activeWindow());
    return frm_msg_warn_query_all->Ask(text);
}

int MsgErrAri(const QByteArray& text, bool allowSkip)
{
    if (!frm_msg_err_ari)
        frm_msg_err_ari = new Tfrm_msg_err_ari(QApplication::activeWindow());
    return frm_msg_err_ari->Ask(text, allowSkip);
}

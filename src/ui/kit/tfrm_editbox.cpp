/*
 * Builds the one-line edit dialog in code: a label bound to the text box as its buddy, plus a
 * default OK button and a cancel button wired to accept() and reject(). The fixed size constraint
 * keeps the window at the size its layout needs.
 */
#include "ui/kit/tfrm_editbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_editbox::Tfrm_editbox(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_editbox"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    lb_00 = new QLabel(this);
    lb_00->setObjectName(QStringLiteral("lb_00"));
    me_01 = new QLineEdit(this);
    me_01->setObjectName(QStringLiteral("me_01"));
    me_01->setMinimumWidth(300);
    // The buddy lets a mnemonic in the label text move the focus to the text box.
    lb_00->setBuddy(me_01);
    layout->addWidget(lb_00);
    layout->addWidget(me_01);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bt_OK = new QPushButton(QStringLiteral("OK"), this);
    bt_OK->setObjectName(QStringLiteral("bt_OK"));
    bt_OK->setDefault(true);
    bt_Cancel = new QPushButton(QStringLiteral("Отмена"), this);
    bt_Cancel->setObjectName(QStringLiteral("bt_Cancel"));
    buttons->addWidget(bt_OK);
    buttons->addWidget(bt_Cancel);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(bt_OK, &QPushButton::clicked, this, &Tfrm_editbox::accept);
    connect(bt_Cancel, &QPushButton::clicked, this, &Tfrm_editbox::reject);
}

void Tfrm_editbox::prepare(const QString& caption, const QString& label, const QString& text)
{
    setWindowTitle(caption);
    lb_00->setText(label);
    me_01->setText(text);
}

QString Tfrm_editbox::text() const
{
    return me_01->text();
}

void Tfrm_editbox::accept()
{
    // The text is trimmed before the dialog closes, so text() read after OK has no leading or
    // trailing blanks.
    me_01->setText(me_01->text().trimmed());
    QDialog::accept();
}

void Tfrm_editbox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Set after the base handler, so the focus lands in the text box each time the dialog is
    // shown, not on the default button.
    me_01->setFocus(Qt::ActiveWindowFocusReason);
}

/*
 * Binds a date picker and a time picker to the Date, Time and Seconds records of the clock table.
 * showValues parses the stored texts into the pickers while m_showing is raised, so the pickers'
 * change signals do not write them back. A user's change is formatted and stored through SetText,
 * and then showValues runs again, so a refused value springs back to the stored one.
 */
#include "ui/editors/ted_clock.h"

#include "model/cp1251.h"
#include "model/lx_record.h"
#include "model/lx_table.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QTimeEdit>
#include <QVBoxLayout>

Ted_clock::Ted_clock(QWidget* parent)
    : TLX_EDITOR(parent)
{
    setObjectName(QStringLiteral("ed_clock"));
    auto* layout = new QVBoxLayout(pnl_middle);
    auto* grid = new QGridLayout;
    lb_date = new QLabel(QStringLiteral("Текущая дата "), pnl_middle);
    lb_time = new QLabel(QStringLiteral("Текущее время "), pnl_middle);
    dtDate = new QDateEdit(pnl_middle);
    dtDate->setObjectName(QStringLiteral("dtDate"));
    // showValues reads the stored date in this same dd.MM.yyyy pattern, while dtDateChange writes
    // it as ddMMyy.
    dtDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // The stored date keeps two digits of the year, read as this century.
    dtDate->setDateRange(QDate(2000, 1, 1), QDate(2099, 12, 31));
    dtDate->setCalendarPopup(true);
    dtTime = new QTimeEdit(pnl_middle);
    dtTime->setObjectName(QStringLiteral("dtTime"));
    dtTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    lb_date->setBuddy(dtDate);
    lb_time->setBuddy(dtTime);
    grid->addWidget(lb_date, 0, 0);
    grid->addWidget(dtDate, 0, 1);
    grid->addWidget(lb_time, 1, 0);
    grid->addWidget(dtTime, 1, 1);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    layout->addStretch(1);

    // Each signal stores only when no showValues call is in progress. Without this check, filling
    // the pickers would write the values back.
    connect(dtDate, &QDateEdit::dateChanged, this, [this] {
        if (m_showing == 0)
            dtDateChange();
    });
    connect(dtTime, &QTimeEdit::timeChanged, this, [this] {
        if (m_showing == 0)
            dtTimeChange();
    });
}

void Ted_clock::LoadTable(LX_TABLE* table)
{
    TLX_EDITOR::LoadTable(table);
    // A missing record leaves its pointer null and disables the picker. The time picker needs both
    // Time and Seconds.
    m_date = table ? table->FindRecord("Date") : nullptr;
    m_time = table ? table->FindRecord("Time") : nullptr;
    m_seconds = table ? table->FindRecord("Seconds") : nullptr;
    dtDate->setEnabled(m_date != nullptr);
    dtTime->setEnabled(m_time && m_seconds);
    // Each picker remembers its record, as bound controls do.
    dtDate->setProperty("record", QVariant::fromValue<void*>(m_date));
    dtTime->setProperty("record", QVariant::fromValue<void*>(m_time));
    dtDate->setToolTip(m_date ? Cp1251::toUnicode(m_date->GetHint()) : QString());
    dtTime->setToolTip(m_time ? Cp1251::toUnicode(m_time->GetHint()) : QString());
    // Runs on every load, so the pickers never show the previous table's values.
    showValues();
}

void Ted_clock::showValues()
{
    // A counter rather than a flag, so the guard stays correct even if calls nest.
    ++m_showing;
    if (m_date) {
        const QDate date = QDate::fromString(QString::fromLatin1(m_date->GetText()), QStringLiteral("dd.MM.yyyy"));
        // Text that does not parse leaves the picker on its previous date.
        if (date.isValid())
            dtDate->setDate(date);
    }
    if (m_time && m_seconds) {
        // The seconds are padded to two digits and appended. For example, a Time text of "12:05"
        // and Seconds "7" give "12:05:07"; Time text in any form other than HH:mm fails to parse.
        const QString text = QString::fromLatin1(m_time->GetText() + ':' + m_seconds->GetText().rightJustified(2, '0'));
        const QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
        if (time.isValid())
            dtTime->setTime(time);
    }
    --m_showing;
}

void Ted_clock::dtDateChange()
{
    if (!m_date)
        return;
    // The date is stored as ddMMyy, so 5 March 2024 becomes "050324". On refusal the focus returns
    // to the picker.
    if (!m_date->SetText(dtDate->date().toString(QStringLiteral("ddMMyy")).toLatin1()))
        dtDate->setFocus(Qt::OtherFocusReason);
    showValues();
}

void Ted_clock::dtTimeChange()
{
    if (!m_time || !m_seconds)
        return;
    const QTime time = dtTime->time();
    bool ok = m_time->SetText(time.toString(QStringLiteral("HHmm")).toLatin1());
    // SetText is on the left of `&&` so the seconds are always stored, even when the hours and
    // minutes were refused.
    ok = m_seconds->SetText(time.toString(QStringLiteral("ss")).toLatin1()) && ok;
    if (!ok)
        dtTime->setFocus(Qt::OtherFocusReason);
    showValues();
}

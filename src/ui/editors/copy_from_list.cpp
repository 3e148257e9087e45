/*
 * Fills the header list "Копировать из:" and copies the values of a chosen table into the edited
 * one. fill stores the list and the edited table and builds lines, each carrying its table's
 * record pointer as item data. An activation reaches chosen, which turns the line back into a
 * table, asks through MsgWarnQuery using the source's genitive name and the target's name, then
 * copies with copyRecords and reloads the editor. When the choice is refused or cannot be used,
 * the selection is reset.
 */
#include "ui/editors/copy_from_list.h"

#include "ui/editors/tlx_editor.h"
#include "model/cp1251.h"
#include "model/lx_record.h"
#include "model/lx_table.h"
#include "ui/kit/message_boxes.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

namespace {

QString u(const QByteArray& cp1251)
{
    return Cp1251::toUnicode(cp1251);
}

// A list whose lines change only by choosing one: typed letters would otherwise pick lines.
class ChoiceOnlyFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    // A single printable character or a backspace is swallowed. Keys without text, such as the
    // arrows, still reach the list.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const QString typed = static_cast<QKeyEvent*>(event)->text();
            if (typed.size() == 1 && (typed[0].isPrint() || typed[0] == QChar('\b')))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// When onlyOthersInUse is set, a line whose caption contains this word counts as a free mailbox
// and is left out.
const char kFree[] = "свободен";

} // namespace

CopyFromList::CopyFromList(TLX_EDITOR* editor, Options options)
    : QObject(editor)
    , m_editor(editor)
    , m_options(std::move(options))
{
    lb_Copy = new QLabel(QStringLiteral("Копировать из:"), editor->pnl_top);
    lb_Copy->setObjectName(QStringLiteral("lb_Copy"));
    cb_Copy = new QComboBox(editor->pnl_top);
    cb_Copy->setObjectName(QStringLiteral("cb_Copy"));
    cb_Copy->setMaxVisibleItems(20);
    cb_Copy->setMinimumContentsLength(18);
    cb_Copy->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The filter is parented to the list, so it is deleted with it.
    cb_Copy->installEventFilter(new ChoiceOnlyFilter(cb_Copy));
    // The label and list are placed only when the header panel has a horizontal layout.
    if (auto* layout = qobject_cast<QHBoxLayout*>(editor->pnl_top->layout())) {
        layout->addWidget(lb_Copy);
        layout->addWidget(cb_Copy);
    }
    // activated fires only on a user's choice, so filling the list or resetting its index in code
    // never starts a copy.
    connect(cb_Copy, &QComboBox::activated, this, &CopyFromList::chosen);
}

void CopyFromList::fill(LX_TABLE* list, LX_TABLE* edited)
{
    m_list = list;
    m_edited = edited;
    TLX_EDITOR::ShowingScope showing(m_editor);
    cb_Copy->clear();
    if (list) {
        RecordItemList items;
        list->FillList(items);
        const QByteArray own = edited ? edited->GetHint() : QByteArray();
        for (const RecordItem& item : items) {
            if (m_options.onlyOthersInUse && (item.caption.contains(CP(kFree)) || item.caption == own))
                continue;
            cb_Copy->addItem(u(item.caption), QVariant::fromValue<void*>(item.record));
        }
    }
    // Nothing is selected after a fill. The enabled state is changed only under onlyOthersInUse;
    // otherwise it is left as it was.
    cb_Copy->setCurrentIndex(-1);
    if (m_options.onlyOthersInUse) {
        const bool any = cb_Copy->count() > 0;
        cb_Copy->setEnabled(any);
        lb_Copy->setEnabled(any);
    }
}

void CopyFromList::setShown(bool shown)
{
    lb_Copy->setVisible(shown);
    cb_Copy->setVisible(shown);
}

// The first word that starts the name is replaced: "профиль 3" becomes "профиля 3". The rest of
// the name is kept byte for byte.
QByteArray CopyFromList::genitiveName(const QByteArray& name)
{
    static const std::pair<const char*, const char*> kWords[] = {
        { "расписание", "расписания" },
        { "профиль", "профиля" },
        { "ящик", "ящика" },
    };
    for (const auto& [word, genitive] : kWords) {
        const QByteArray nominative = Cp1251::fromUtf8(word);
        if (name.startsWith(nominative))
            return Cp1251::fromUtf8(genitive) + name.mid(nominative.size());
    }
    return name;
}

// With a colon the name is cut before it, so "abc: def" gives "abc"; without one the whole name is
// returned.
QByteArray CopyFromList::targetName(const LX_TABLE& table)
{
    const QByteArray name = table.GetHint();
    const qsizetype colon = name.indexOf(':');
    return colon < 0 ? name : name.left(colon);
}

// Records are paired by position, up to the smaller count. With 10 source records and 8 target
// records, positions 0 to 7 are copied and nothing else changes. Skipping is decided by the target
// record's key, ignoring case.
void CopyFromList::copyRecords(const LX_TABLE& source, LX_TABLE& target, const QByteArrayList& skippedKeys)
{
    const int count = qMin(source.RecordCount(), target.RecordCount());
    for (int i = 0; i < count; ++i) {
        const LX_RECORD* from = source.GetRecord(i);
        LX_RECORD* to = target.GetRecord(i);
        bool skipped = false;
        for (const QByteArray& key : skippedKeys)
            skipped = skipped || to->Key.compare(key, Qt::CaseInsensitive) == 0;
        if (!skipped)
            to->SetValue(from->GetValue());
    }
}

void CopyFromList::chosen(int index)
{
    LX_TABLE* edited = m_edited;
    // The item data is the record pointer stored by fill. A line whose record is not a table, or a
    // missing edited table, only resets the selection.
    auto* record = index >= 0 ? static_cast<LX_RECORD*>(cb_Copy->itemData(index).value<void*>()) : nullptr;
    LX_TABLE* source = record ? asTable(record->Type.get()) : nullptr;
    if (!edited || !source) {
        cb_Copy->setCurrentIndex(-1);
        return;
    }
    // The question is built in CP1251: the line's text is converted back to CP1251 and put in the
    // genitive.
    const QByteArray question = CP("Копировать данные из ")
        + genitiveName(Cp1251::fromUnicode(cb_Copy->itemText(index))) + CP(" в ") + targetName(*edited) + "?";
    if (MsgWarnQuery(question) != ModalResult::Yes) {
        cb_Copy->setCurrentIndex(-1);
        return;
    }
    copyRecords(*source, *edited, m_options.skippedKeys);
    // The editor is reloaded so its controls show the copied values.
    m_editor->LoadTable(edited);
}

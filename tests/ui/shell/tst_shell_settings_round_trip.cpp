// The whole road of a settings base: values typed into the editor frames of the main window
// (each commits through its record when the focus leaves it), saved with the tool-bar button,
// opened again through "Открыть...", and read back both in the window and with
// "lirexctl settings get".

#include "ui/editors/settings_editors.h"
#include "ui/editors/tlx_editor.h"
#include "model/current_model.h"
#include "model/lx_record.h"
#include "model/lx_table.h"
#include "tables/settings_base.h"
#include "model/table_editors.h"
#include "ui/shell/editor_panel.h"
#include "ui/kit/lx_treeview.h"
#include "ui/shell/main_window.h"
#include "shell_fixture.h"
#include "support/capture_notifier.h"
#include "support/lirexctl_run.h"
#include "support/typing.h"

#include <QApplication>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A frame with one text box per value of its table, named by the record's key, each bound as
// the table editors bind theirs. It stands for any editor: the commit rules are the frame's.
class TextBoxEditor final : public TLX_EDITOR {
public:
    using TLX_EDITOR::TLX_EDITOR;
    void LoadTable(LX_TABLE* table) override
    {
        TLX_EDITOR::LoadTable(table);
        for (QLineEdit* box : std::as_const(boxes)) {
            unbind(box);
            delete box;
        }
        boxes.clear();
        if (!pnl_middle->layout())
            new QVBoxLayout(pnl_middle);
        for (const LX_TABLE::RecordEntry& entry : table->Records) {
            if (asTable(entry.second->Type.get()))
                continue;
            auto* box = new QLineEdit(pnl_middle);
            box->setObjectName(QString::fromLatin1(entry.second->Key));
            pnl_middle->layout()->addWidget(box);
            bindText(box, entry.second.get());
            boxes.append(box);
        }
    }
    QLineEdit* box(const char* key) const
    {
        for (QLineEdit* b : boxes)
            if (b->objectName() == QLatin1String(key))
                return b;
        return nullptr;
    }
    QList<QLineEdit*> boxes;
};

struct Edit {
    const char* section;
    const char* key;
    const char* typed; // UTF-8
};

// One value of each common kind: numbers, digit strings, texts with Cyrillic letters,
// star-pound codes, times of a timetable, a mailbox's fields.
const Edit kEdits[] = {
    { "SYSPARAM", "DTMFLenMs", "120" },
    { "SYSPARAM", "Password[1]", "4321" },
    { "SYSPARAM", "AdminModeCode", "*77*2" },
    { "MENU(3)", "Desc", "Главное меню" },
    { "TIMETABLE(1)", "Desc", "Ночь" },
    { "MAILBOX(2)", "OwnerNum", "205" },
    { "MAILBOX(2)", "Pwd", "9876" },
};

} // namespace

class tst_shell_settings_round_trip : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    CaptureNotifier m_notifier;
    QString path(const QString& name) const { return m_dir.filePath(name); }

    static ShellTreeNode* nodeOf(Tfrm_main& w, const QByteArray& section)
    {
        std::function<ShellTreeNode*(ShellTreeNode*)> find = [&](ShellTreeNode* node) -> ShellTreeNode* {
            if (node->data() && node->data()->Name == section)
                return node;
            for (int i = 0; i < node->childCount(); ++i)
                if (ShellTreeNode* found = find(static_cast<ShellTreeNode*>(node->child(i))))
                    return found;
            return nullptr;
        };
        return find(w.lx_treeview->root());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void roundTrip_data()
    {
        QTest::addColumn<int>("model");
        QTest::newRow("LX") << 29;
        QTest::newRow("LX USB") << 28;
        QTest::newRow("LY") << 58;
    }
    void roundTrip()
    {
        QFETCH(int, model);
        const QString settings = path(QStringLiteral("lirex%1.ini").arg(model));
        {
            QSettings raw(settings, QSettings::IniFormat);
            raw.setValue("ConfigID", model);
        }
        Tfrm_main::Options options;
        options.settingsFile = settings;
        options.workingDir = m_dir.path();
        options.prepareFolders = false;
        options.serviceMode = true;
        auto w = std::make_unique<Tfrm_main>(options);
        CreateSettingsEditors(w->pnl_editor);
        auto* editor = new TextBoxEditor(w->pnl_editor);
        editor->hide();
        ed_sysparam = ed_menu = ed_timetable = ed_mailbox = editor;
        w->FirstShow();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));

        const QString file = path(QStringLiteral("trip%1.%2").arg(model).arg(model == 58 ? "lyc" : "lxc"));
        {
            FileScript files;
            files.answers = QStringList { file };
            w->mn_New->trigger();
        }
        QCOMPARE(w->currentMode(), WindowMode::Editing);

        for (const Edit& edit : kEdits) {
            ShellTreeNode* node = nodeOf(*w, edit.section);
            QVERIFY2(node, edit.section);
            w->lx_treeview->selectNode(node);
            QVERIFY(editor->isVisible());
            QLineEdit* box = editor->box(edit.key);
            QVERIFY2(box, edit.key);
            box->setFocus(Qt::OtherFocusReason);
            QTRY_COMPARE(QApplication::focusWidget(), box);
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            typeText(box, QString::fromUtf8(edit.typed));
            w->lx_treeview->setFocus(Qt::OtherFocusReason); // leaving the box commits it
            QTRY_COMPARE(QApplication::focusWidget(), w->lx_treeview);
        }
        QCOMPARE(m_notifier.messages, QByteArrayList());
        QCOMPARE(w->currentMode(), WindowMode::Unsaved);
        QTest::mouseClick(w->bt_Save, Qt::LeftButton);
        QCOMPARE(w->currentMode(), WindowMode::Editing);

        // Another base in between, so that the values come from the file.
        {
            FileScript files;
            files.answers = QStringList { path(QStringLiteral("other%1.lxc").arg(model)), file };
            w->mn_New->trigger();
            QVERIFY(SettingsBase::current().baseFile != file);
            w->mn_Open->trigger();
        }
        QCOMPARE(SettingsBase::current().baseFile, file);
        QCOMPARE(currentModel().ConfigID(), model);
        for (const Edit& edit : kEdits) {
            w->lx_treeview->selectNode(nodeOf(*w, edit.section));
            QCOMPARE(editor->box(edit.key)->text(), QString::fromUtf8(edit.typed));
            const LirexctlRun get = lirexctl({ "settings", "get", file, edit.section, edit.key });
            QCOMPARE(get.status, 0);
            QCOMPARE(get.out, QString::fromUtf8(edit.typed) + '\n');
        }
        QCOMPARE(w->currentMode(), WindowMode::Editing);
        w.reset();
        DestroyBase();
        CurrentModel::instance().reset();
    }
};

QTEST_MAIN(tst_shell_settings_round_trip)
#include "tst_shell_settings_round_trip.moc"

#include "ui/editors/settings_fixture.h"
#include "ui/editors/ted_exttable.h"
#include "model/cp1251.h"
#include "model/table_editors.h"
#include "support/capture_notifier.h"
#include "support/typing.h"
#include "tables/lx_table_exttable.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

namespace {

void focus(QWidget* widget)
{
    widget->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), widget);
}

} // namespace

class tst_editors_exttable : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<SettingsEditorsFixture> m_fixture;

    Ted_exttable* editor() { return static_cast<Ted_exttable*>(ed_exttable); }
    LX_TABLE* table() { return SettingsEditorsFixture::base().extTable; }

    void load(int model)
    {
        m_fixture->buildBase(model);
        editor()->setParentWindow(m_fixture->host.get());
        editor()->resize(m_fixture->host->size());
        editor()->show();
        editor()->LoadTable(table());
    }

private slots:
    void init() { m_fixture = std::make_unique<SettingsEditorsFixture>(); }
    void cleanup() { m_fixture.reset(); }

    // One labelled box per group of the model, bound to its group, rebuilt at every load.
    void oneRowPerGroup_data() { addModelRows(); }
    void oneRowPerGroup()
    {
        QFETCH(int, model);
        load(model);
        QVERIFY(table()->FindRecord("ExtTable[3]")->SetValue("100-199"));
        editor()->LoadTable(table());
        editor()->LoadTable(table());
        QCOMPARE(table()->Editor, ed_exttable);
        QCOMPARE(editor()->stCaption->text(), QStringLiteral("группы разрешенных номеров"));
        const int groups = currentModel().GroupCount();
        QCOMPARE(editor()->boxes.size(), groups);
        QCOMPARE(editor()->pnl_groups->findChildren<QLineEdit*>().size(), groups);
        for (int i = 0; i < groups; ++i) {
            QLineEdit* box = editor()->boxes[i];
            LX_RECORD* record = table()->GetRecord(i);
            QCOMPARE(box->objectName(), QStringLiteral("ed_%1").arg(i));
            QCOMPARE(TLX_EDITOR::boundRecord(box), record);
            QCOMPARE(box->text(), i == 3 ? QStringLiteral("100-199") : QStringLiteral("-"));
            QCOMPARE(box->toolTip(), Cp1251::toUnicode(record->Type->GetHint()));
            QCOMPARE(box->geometry(), QRect(160, 24 * i + 10, 280, 21));
            auto* label = editor()->pnl_groups->findChild<QLabel*>(QStringLiteral("lb_%1").arg(i));
            QVERIFY(label);
            QCOMPARE(label->text(), QStringLiteral("Группа номеров [%1]").arg(i));
        }
        QVERIFY(editor()->gb1->isVisibleTo(editor()));
    }

    // Leaving a box commits; a bad range is reported once, kept out and the box gets the focus
    // back; a box showing "-" is emptied on entry and, left empty, keeps the group empty.
    void commitRefusalAndDash_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("range") << "2000-2999" << QByteArray("2000-2999") << QByteArray();
        QTest::newRow("single number") << "5" << QByteArray("5") << QByteArray();
        QTest::newRow("left empty") << "" << QByteArray("-") << QByteArray();
        QTest::newRow("lengths differ") << "20-3" << QByteArray("-")
                                        << "ExtTable[1] (" + CP("Группа номеров [1]") + ") : "
                + CP("Недопустимый диапазон : 20-3");
        QTest::newRow("descending") << "3-2" << QByteArray("-")
                                    << "ExtTable[1] (" + CP("Группа номеров [1]") + ") : "
                + CP("Недопустимый диапазон : 3-2");
    }
    void commitRefusalAndDash()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, message);
        load(29);
        QVERIFY(SettingsEditorsFixture::activate(editor()));
        QLineEdit* box = editor()->boxes[1];
        focus(box);
        QCOMPARE(box->text(), QString());
        typeText(box, typed);
        QCOMPARE(box->text(), typed);
        CaptureNotifier notifier;
        editor()->boxes[2]->setFocus();
        QCOMPARE(table()->FindRecord("ExtTable[1]")->GetValue(), stored);
        QCOMPARE(notifier.messages, message.isEmpty() ? QByteArrayList() : QByteArrayList({ message }));
        if (message.isEmpty()) {
            QCOMPARE(table()->State, qint8(stored == "-" ? 1 : 4));
        } else {
            QTRY_COMPARE(QApplication::focusWidget(), box);
            // The box showed the stored "-" again and, entered again, is empty for a new try.
            QCOMPARE(box->text(), QString());
        }
    }

    // Typing is judged without the selected part: a full box takes a digit over its selection;
    // after a dash the second number stops at the length of the first.
    void typingJudgedWithoutSelection()
    {
        load(58);
        QLineEdit* box = editor()->boxes[0];
        box->setText(QString(20, QLatin1Char('1')));
        box->selectAll();
        typeText(box, QStringLiteral("7"));
        QCOMPARE(box->text(), QStringLiteral("7"));
        box->clear();
        typeText(box, QStringLiteral("-123-45678"));
        QCOMPARE(box->text(), QStringLiteral("123-456"));
    }
};

QTEST_MAIN(tst_editors_exttable)
#include "tst_editors_exttable.moc"

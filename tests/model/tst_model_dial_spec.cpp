/*
 * Tests the dial-string catalogue and the filtered lists built from it. LX_SPEC::Catalogue() holds
 * one fixed sequence of entries, each with a name, a pattern, a description and a group digit. An
 * LX_SPEC built from five flags keeps pointers to the catalogue entries whose group is enabled, in
 * catalogue order. It sets NonEmpty when it kept any. Assign copies those pointers, so an entry
 * has the same address in every list and stays valid after the lists are gone.
 */
#include "model/cp1251.h"
#include "model/lx_spec.h"

#include <QtTest>

namespace {

// Collects a list's entry names in order, so a whole selection can be compared in one QCOMPARE.
QByteArrayList names(const LX_SPEC& spec)
{
    QByteArrayList list;
    for (const LX_RECORD_SPEC* entry : spec.Entries())
        list.append(entry->Name);
    return list;
}

} // namespace

class tst_model_dial_spec : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void catalogueOrderAndGroups()
    {
        const QList<LX_RECORD_SPEC>& all = LX_SPEC::Catalogue();
        QByteArrayList list;
        QByteArray groups;
        for (const LX_RECORD_SPEC& entry : all) {
            list.append(entry.Name);
            // Each group is appended as one character, so the string below gives the group of each
            // entry position by position.
            groups += entry.Group;
        }
        QCOMPARE(list,
            QByteArrayList({ "ENTRY_STAR", "ENTRY_POUND", "ENTRY_FLASH", "ENTRY_PAUSE1S", "ENTRY_WDIALTONE",
                "ENTRY_PAUSE", "ENTRY_WANSWER", "ENTRY_WRINGBACK", "ENTRY_NEWCALL", "ENTRY_TOMENU",
                "ENTRY_PLAYMSG", "ENTRY_PUTNUMBER", "ENTRY_PUTLASTXFER", "ENTRY_PUTLASTMB",
                "ENTRY_PUTLASTCMDEXT", "ENTRY_SKIPDIGITS", "ENTRY_EXTDIGITS", "ENTRY_CALLERDIIGITS" }));
        // STAR and POUND are group 0, FLASH through PLAYMSG group 1, PUTNUMBER alone group 2, the
        // three PUTLAST entries group 3 and the three digit entries group 4; the filter rows below
        // rely on this split.
        QCOMPARE(groups, QByteArray("001111111112333444"));
    }

    void entries_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<QString>("description");
        // Each X in a pattern matches an X placeholder in its description, so "*8XX" pairs with
        // "XX" seconds.
        QTest::newRow("star") << QByteArray("ENTRY_STAR") << QByteArray("**") << QStringLiteral("Вставить *");
        QTest::newRow("pound") << QByteArray("ENTRY_POUND") << QByteArray("*1")
                               << QStringLiteral("Вставить #");
        QTest::newRow("dial tone") << QByteArray("ENTRY_WDIALTONE") << QByteArray("*8XX")
                                   << QStringLiteral("Ждать сигнала готовности XX секунд");
        QTest::newRow("play message") << QByteArray("ENTRY_PLAYMSG") << QByteArray("*95XXX")
                                      << QStringLiteral("Проиграть сообщение XXX из таблицы");
        QTest::newRow("put number") << QByteArray("ENTRY_PUTNUMBER") << QByteArray("*0")
                                    << QStringLiteral("Вставить номер "); // trailing blank
        QTest::newRow("caller digits")
            << QByteArray("ENTRY_CALLERDIIGITS") << QByteArray("*52X")
            << QStringLiteral("Следующие X цифр - цифры номера вызывающего абонента, X=1..9");
    }
    void entries()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, pattern);
        QFETCH(QString, description);
        for (const LX_RECORD_SPEC& entry : LX_SPEC::Catalogue()) {
            if (entry.Name == name) {
                QCOMPARE(entry.Pattern, pattern);
                // Descriptions are stored as code-page bytes, so the Unicode text is encoded
                // before comparing.
                QCOMPARE(entry.Description, Cp1251::fromUnicode(description));
                return;
            }
        }
        // Reached only when no catalogue entry has the requested name.
        QFAIL("no such entry");
    }

    void listsSelectGroupsInCatalogueOrder_data()
    {
        // The five flags enable groups 0 to 4 in the order LX_SPEC's constructor takes them.
        QTest::addColumn<QList<bool>>("groups");
        QTest::addColumn<QByteArrayList>("expected");
        QTest::addColumn<bool>("nonEmpty");
        QTest::newRow("none") << QList<bool> { false, false, false, false, false } << QByteArrayList()
                              << false;
        QTest::newRow("star and pound") << QList<bool> { true, false, false, false, false }
                                        << QByteArrayList({ "ENTRY_STAR", "ENTRY_POUND" }) << true;
        QTest::newRow("insert number") << QList<bool> { false, false, true, false, false }
                                       << QByteArrayList({ "ENTRY_PUTNUMBER" }) << true;
        // Groups 0, 1 and 3 give STAR through PLAYMSG and then the PUTLAST entries. PUTNUMBER from
        // group 2 is skipped, but catalogue order is kept.
        QTest::newRow("dial action: 0, 1 and 3")
            << QList<bool> { true, true, false, true, false }
            << QByteArrayList(
                   { "ENTRY_STAR", "ENTRY_POUND", "ENTRY_FLASH", "ENTRY_PAUSE1S", "ENTRY_WDIALTONE",
                       "ENTRY_PAUSE", "ENTRY_WANSWER", "ENTRY_WRINGBACK", "ENTRY_NEWCALL", "ENTRY_TOMENU",
                       "ENTRY_PLAYMSG", "ENTRY_PUTLASTXFER", "ENTRY_PUTLASTMB", "ENTRY_PUTLASTCMDEXT" })
            << true;
        QTest::newRow("digit classes and 2") << QList<bool> { false, false, true, false, true }
                                             << QByteArrayList({ "ENTRY_PUTNUMBER", "ENTRY_SKIPDIGITS",
                                                    "ENTRY_EXTDIGITS", "ENTRY_CALLERDIIGITS" })
                                             << true;
    }
    void listsSelectGroupsInCatalogueOrder()
    {
        QFETCH(QList<bool>, groups);
        QFETCH(QByteArrayList, expected);
        QFETCH(bool, nonEmpty);
        const LX_SPEC spec(groups[0], groups[1], groups[2], groups[3], groups[4]);
        QCOMPARE(names(spec), expected);
        QCOMPARE(spec.NonEmpty, nonEmpty);
        // Strings(i) must equal the description of Objects(i), so display text and entry pointer
        // stay paired at every index.
        for (int i = 0; i < spec.Count(); ++i)
            QCOMPARE(spec.Strings(i), spec.Objects(i)->Description);
    }

    void listsShareTheEntries()
    {
        // Keeps an address taken from a list that is destroyed at the end of the block below.
        const LX_RECORD_SPEC* star = nullptr;
        {
            const LX_SPEC first(true, true, true, true, true);
            star = first.Objects(0);
            LX_SPEC second;
            QVERIFY(!second.NonEmpty);
            QCOMPARE(second.Count(), 0);
            // Assign carries over both the entries and the NonEmpty flag.
            second.Assign(first);
            QVERIFY(second.NonEmpty);
            QCOMPARE(second.Entries(), first.Entries());
            // The list holds addresses inside the catalogue itself, not copies of entries.
            QCOMPARE(second.Objects(0), &LX_SPEC::Catalogue().at(0));
            // Assigning an empty list empties it again.
            second.Assign(LX_SPEC());
            QCOMPARE(second.Count(), 0);
            QVERIFY(!second.NonEmpty);
        }
        // Entries outlive every list.
        const LX_SPEC later(true, false, false, false, false);
        // A list built after the others are gone hands back the same address, so entries belong to
        // the catalogue and not to any list.
        QCOMPARE(later.Objects(0), star);
        QCOMPARE(star->Name, QByteArray("ENTRY_STAR"));
    }
};

QTEST_GUILESS_MAIN(tst_model_dial_spec)
#include "tst_model_dial_spec.moc"

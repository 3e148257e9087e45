/*
 * Tests ExpandEnvReferences, which replaces %NAME% references in a text with values from a lookup
 * function, or from the process environment when no function is given. The table covers unset
 * names, repeated and adjacent references, stray percent signs, nested values and the cases where
 * expansion is given up. expands uses a fixed hash, so the rows do not depend on the real
 * environment, while readsProcessEnvironment sets and unsets real variables.
 */
#include "core/env_references.h"

#include <QHash>
#include <QtTest>

class tst_core_env_references : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void expands_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("no reference") << "C:\\Temp"
                                      << "C:\\Temp";
        QTest::newRow("variable then folder") << "%USERPROFILE%\\Local\\Temp"
                                              << "C:\\Users\\ivan\\Local\\Temp";
        QTest::newRow("unset variable becomes empty") << "%NOT_SET%\\Temp"
                                                      << "\\Temp";
        QTest::newRow("every occurrence") << "%ONE%-%ONE%-%TWO%"
                                          << "1-1-2";
        QTest::newRow("adjacent references") << "%ONE%%TWO%"
                                             << "12";
        QTest::newRow("unterminated percent stays") << "50%"
                                                    << "50%";
        QTest::newRow("unterminated after a reference") << "%ONE%/a%b"
                                                        << "1/a%b";
        // "%%" is a reference with an empty name, replaced by nothing.
        QTest::newRow("empty name") << "a%%b"
                                    << "ab";
        // A value holding references is expanded in a later step.
        QTest::newRow("nested value") << "%NESTED%/x"
                                      << "C:\\Users\\ivan/x";
        // "%A%A%" with A = "%%": the step puts in "%%" and goes on after it, leaving "%%A%";
        // scanning the inserted text again would have eaten the second "A" as well.
        QTest::newRow("inserted text not rescanned") << "%PCT%PCT%"
                                                     << "PCT%";
        // SELF expands to itself at every step, so the expansion is given up and the result is
        // empty rather than looping.
        QTest::newRow("self reference given up") << "%SELF%"
                                                 << "";
        // DOUBLE doubles its length at every step, and a result that keeps growing is given up as
        // empty.
        QTest::newRow("growth given up") << "%DOUBLE%"
                                         << "";
    }

    void expands()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QHash<QString, QString> env {
            { "USERPROFILE", "C:\\Users\\ivan" },
            { "ONE", "1" },
            { "TWO", "2" },
            { "NESTED", "%USERPROFILE%" },
            { "PCT", "%%" },
            { "SELF", "%SELF%" },
            { "DOUBLE", "%DOUBLE%%DOUBLE%" },
        };
        // QHash::value returns an empty string for a name not in the hash, which is how NOT_SET
        // becomes empty.
        QCOMPARE(ExpandEnvReferences(text, [&](const QString& name) { return env.value(name); }), expected);
    }

    void readsProcessEnvironment()
    {
        qputenv("LIREX_TST_PROFILE", "/home/ivan");
        qunsetenv("LIREX_TST_UNSET");
        // The unset variable expands to nothing, leaving "/home/ivan/tmp".
        QCOMPARE(ExpandEnvReferences("%LIREX_TST_PROFILE%/tmp%LIREX_TST_UNSET%"), QString("/home/ivan/tmp"));
    }
};

QTEST_GUILESS_MAIN(tst_core_env_references)
#include "tst_core_env_references.moc"

#pragma once

#include <QByteArray>
#include <QList>

// One special combination of a dial string: the characters it consists of ("X" stands for a
// digit to be filled in, e.g. "*8XX"), its group ("0" to "4") and the text shown for it (an "X"
// run in it is replaced by the filled-in digits).
class LX_RECORD_SPEC {
public:
    LX_RECORD_SPEC(QByteArray name, QByteArray pattern, QByteArray group, QByteArray description);

    QByteArray Name;
    QByteArray Pattern;
    QByteArray Group;
    QByteArray Description;
};

// The special combinations a dial-string value may hold: captions (each combination's
// Description) with the combination itself, in catalogue order, plus the NonEmpty mark.
// The combinations live in one static catalogue for the whole run; lists only point at them,
// so copying a list never copies an entry and every pointer stays valid.
class LX_SPEC {
public:
    // Group 0: star and pound; 1: dialling control; 2: insert number; 3: insert last numbers;
    // 4: digit classes.
    static constexpr int kGroupCount = 5;

    LX_SPEC() = default;
    LX_SPEC(bool group0, bool group1, bool group2, bool group3, bool group4);

    // Every combination, in catalogue order.
    static const QList<LX_RECORD_SPEC>& Catalogue();

    int Count() const { return int(m_entries.size()); }
    // The caption of entry i (its Description).
    const QByteArray& Strings(int i) const { return m_entries.at(i)->Description; }
    // The combination of entry i.
    const LX_RECORD_SPEC* Objects(int i) const { return m_entries.at(i); }
    const QList<const LX_RECORD_SPEC*>& Entries() const { return m_entries; }

    // Takes the entries and the NonEmpty mark of `source` (the entries are shared, not copied).
    void Assign(const LX_SPEC& source);

    bool NonEmpty = false;

private:
    QList<const LX_RECORD_SPEC*> m_entries;
};

#pragma once

#include <QObject>
#include <QString>

class LX_TABLE;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QGridLayout;
class QStringListModel;
class QTabWidget;
class QWidget;

// The display names of the tables of one list (menus, profiles, message files), shared by every
// drop-down list of an editor that offers them: filled once per load, and only when they changed.
class TableChoices : public QObject {
    Q_OBJECT
public:
    explicit TableChoices(QObject* parent);

    // Takes the display names of `list`'s visible tables (none without a list). Call it while
    // the editor shows values (the attached lists lose their selection when the names change).
    void update(LX_TABLE* list);
    // Makes `combo` offer these names; a list with nothing to offer is disabled.
    void attach(QComboBox* combo);
    // Enables the attached lists that have names to offer and disables the others.
    void enableAttached();
    int count() const;

private:
    QStringListModel* m_model;
    QList<QComboBox*> m_attached;
};

namespace EditorPages {

// The page control of an editor with pages, "PageControl1", filling `panel` (the editor's
// middle panel, which gets its layout here).
QTabWidget* addPageControl(QWidget* panel);
// A new page of `pages` with a grid layout, titled `title`.
QGridLayout* addPage(QTabWidget* pages, const QString& title);
// A label `caption` in column 0 and `control` in column 1 of `row`.
void addRow(QGridLayout* grid, int row, const QString& caption, QWidget* control);
// A drop-down list named `name` that shows at most 20 lines.
QComboBox* newList(const QString& name, QWidget* parent);
// A radio group named `name` with one button per item, one under the other; the buttons'
// ids in `*buttons` are their positions.
QGroupBox* newRadioGroup(const QString& name, const QString& title, const QStringList& items, QWidget* parent,
    QButtonGroup** buttons);

} // namespace EditorPages

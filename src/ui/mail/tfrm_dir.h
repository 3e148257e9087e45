#pragma once

#include <QDialog>

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

// The folder dialog: a tree of the computer's folders over an edit field. Selecting a folder in
// the tree puts its path into the field; a path typed or given that names an existing folder
// is selected in the tree. The caller reads `path()` after OK.
class Tfrm_dir : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_dir(QWidget* parent = nullptr);

    // Shows the dialog modally starting at `path`; true on OK.
    bool ask(const QString& path);
    void setPath(const QString& path);
    QString path() const;

    QLabel* lbl_Dir = nullptr;
    QTreeView* tv_Dirs = nullptr;
    QLineEdit* ed_Dir = nullptr;
    QPushButton* bt_OK = nullptr;
    QPushButton* bt_Cancel = nullptr;

private:
    void selectInTree(const QString& path);

    QFileSystemModel* m_model = nullptr;
};

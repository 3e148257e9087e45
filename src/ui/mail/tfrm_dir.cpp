/*
 * Provides a folder chooser dialog: a tree of directories and drives from a file-system model, and
 * an edit field that holds the answer. ask puts the caller's path in the field, selects that
 * folder in the tree if it exists, and runs the dialog modally. path() then returns the field's
 * text, which the user may also have typed by hand. Clicking a folder, or moving the current item
 * in the tree, writes that folder's native path into the field.
 */
#include "ui/mail/tfrm_dir.h"

#include "ui/kit/modal_seam.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

Tfrm_dir::Tfrm_dir(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_dir"));
    setWindowTitle(QStringLiteral("Выберите папку"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);

    lbl_Dir = new QLabel(QStringLiteral("Папка для сохранения сообщений:"), this);
    lbl_Dir->setObjectName(QStringLiteral("lbl_Dir"));
    layout->addWidget(lbl_Dir);

    m_model = new QFileSystemModel(this);
    // Only directories and drives are listed, without "." and "..".
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QDir::rootPath());
    tv_Dirs = new QTreeView(this);
    tv_Dirs->setObjectName(QStringLiteral("tv_Dirs"));
    tv_Dirs->setModel(m_model);
    tv_Dirs->setRootIndex(m_model->index(QDir::rootPath()));
    // Every column but the name is hidden, so the tree shows folder names alone.
    for (int column = 1; column < m_model->columnCount(); ++column)
        tv_Dirs->hideColumn(column);
    tv_Dirs->header()->hide();
    tv_Dirs->setMinimumSize(320, 300);
    layout->addWidget(tv_Dirs, 1);

    ed_Dir = new QLineEdit(this);
    ed_Dir->setObjectName(QStringLiteral("ed_Dir"));
    layout->addWidget(ed_Dir);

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

    connect(bt_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(tv_Dirs, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        ed_Dir->setText(QDir::toNativeSeparators(m_model->filePath(index)));
    });
    // Moves made with the keyboard update the field too; an invalid index leaves the text as it
    // is.
    connect(tv_Dirs->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& index) {
            if (index.isValid())
                ed_Dir->setText(QDir::toNativeSeparators(m_model->filePath(index)));
        });
}

// The result is true only when the dialog is accepted, with OK or Enter, since OK is the default
// button.
bool Tfrm_dir::ask(const QString& path)
{
    setPath(path);
    ed_Dir->setFocus();
    return ModalSeam::run(*this) == QDialog::Accepted;
}

void Tfrm_dir::setPath(const QString& path)
{
    ed_Dir->setText(path);
    selectInTree(path);
}

QString Tfrm_dir::path() const
{
    return ed_Dir->text();
}

// Only a non-empty path naming an existing directory is selected in the tree; anything else leaves
// the tree as it was.
void Tfrm_dir::selectInTree(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir())
        return;
    const QModelIndex index = m_model->index(info.absoluteFilePath());
    if (!index.isValid())
        return;
    // Selecting in the tree must not rewrite the path the caller gave.
    const QSignalBlocker blocker(tv_Dirs->selectionModel());
    // With the signals blocked, a given relative path such as "msgs" stays as written instead of
    // turning into the tree's absolute native path.
    tv_Dirs->setCurrentIndex(index);
    tv_Dirs->scrollTo(index);
}

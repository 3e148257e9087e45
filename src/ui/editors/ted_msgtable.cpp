#include "ui/editors/ted_msgtable.h"

#include "ui/editors/message_file_copy.h"
#include "ui/kit/qt_wav_player.h"
#include "model/cp1251.h"
#include "model/lx_record.h"
#include "model/lx_table.h"
#include "model/notifier.h"
#include "ui/kit/modal_seam.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

Ted_msgtable::Ted_msgtable(QWidget* parent)
    : TLX_EDITOR(parent)
{
    setObjectName(QStringLiteral("ed_msgtable"));
    auto* layout = new QVBoxLayout(pnl_middle);
    gb_file = new QGroupBox(pnl_middle);
    auto* grid = new QGridLayout(gb_file);
    lb_file = new QLabel(QStringLiteral("Имя файла: "), gb_file);
    me = new QLineEdit(gb_file);
    me->setObjectName(QStringLiteral("me"));
    // The name is chosen, never typed.
    me->setReadOnly(true);
    QPalette palette = me->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    me->setPalette(palette);
    lb_file->setBuddy(me);
    btOpen = new QPushButton(QStringLiteral("Обзор  ..."), gb_file);
    btOpen->setObjectName(QStringLiteral("btOpen"));
    bt_Remove = new QPushButton(QStringLiteral("Очистить ..."), gb_file);
    bt_Remove->setObjectName(QStringLiteral("bt_Remove"));
    grid->addWidget(lb_file, 0, 0);
    grid->addWidget(me, 0, 1);
    grid->addWidget(btOpen, 0, 2);
    grid->addWidget(bt_Remove, 0, 3);

    mp1 = new QWidget(gb_file);
    mp1->setObjectName(QStringLiteral("mp1"));
    auto* buttons = new QHBoxLayout(mp1);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto makeButton = [this, buttons](const char* name, QStyle::StandardPixmap icon, const QString& tip) {
        auto* button = new QToolButton(mp1);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(style()->standardIcon(icon));
        button->setToolTip(tip);
        buttons->addWidget(button);
        return button;
    };
    mp1Play = makeButton("mp1Play", QStyle::SP_MediaPlay, QStringLiteral("Воспроизвести"));
    mp1Pause = makeButton("mp1Pause", QStyle::SP_MediaPause, QStringLiteral("Пауза"));
    mp1Stop = makeButton("mp1Stop", QStyle::SP_MediaStop, QStringLiteral("Стоп"));
    buttons->addStretch(1);
    grid->addWidget(mp1, 1, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    layout->addWidget(gb_file);
    layout->addStretch(1);

    connect(btOpen, &QPushButton::clicked, this, &Ted_msgtable::btOpenClick);
    connect(bt_Remove, &QPushButton::clicked, this, &Ted_msgtable::bt_RemoveClick);
    connect(mp1Play, &QToolButton::clicked, this, &Ted_msgtable::mp1PlayClick);
    connect(mp1Pause, &QToolButton::clicked, this, &Ted_msgtable::mp1PauseClick);
    connect(mp1Stop, &QToolButton::clicked, this, &Ted_msgtable::mp1StopClick);
    setPlayerEnabled(false);
}

Ted_msgtable::~Ted_msgtable()
{
    if (m_player)
        m_player->close();
}

void Ted_msgtable::setPlayer(std::unique_ptr<WavPlayer> player)
{
    if (m_player)
        m_player->close();
    m_player = std::move(player);
}

WavPlayer* Ted_msgtable::player()
{
    if (!m_player)
        m_player = std::make_unique<QtWavPlayer>();
    return m_player.get();
}

QString Ted_msgtable::messageSubFolder() const
{
    const QString folder = CurrentMessageFolder();
    if (folder.isEmpty() || !EditedTable)
        return QString();
    return folder + QString::fromLatin1(EditedTable->Value) + QLatin1Char('/');
}

void Ted_msgtable::setPlayerEnabled(bool enabled)
{
    mp1->setEnabled(enabled);
    for (QToolButton* button : { mp1Play, mp1Pause, mp1Stop })
        button->setEnabled(enabled);
}

void Ted_msgtable::closePlayer()
{
    setPlayerEnabled(false);
    if (m_player)
        m_player->close();
}

bool Ted_msgtable::openInPlayer(const QString& path)
{
    closePlayer();
    if (!QFileInfo(path).isFile())
        return false;
    WavPlayer* wav = player();
    if (!wav->open(path)) {
        Notifier::current().showMessage(CP("Ошибка ") + QByteArray::number(wav->errorNumber()) + ": "
            + Cp1251::fromUnicode(wav->errorText()));
        return false;
    }
    setPlayerEnabled(true);
    return true;
}

void Ted_msgtable::LoadTable(LX_TABLE* table)
{
    closePlayer();
    TLX_EDITOR::LoadTable(table);
    LX_RECORD* desc = table ? table->FindRecord("Desc") : nullptr;
    if (!desc) {
        unbind(me);
        me->clear();
        btOpen->setEnabled(false);
        bt_Remove->setEnabled(false);
        return;
    }
    bindText(me, desc);
    const QString folder = messageSubFolder();
    btOpen->setEnabled(!folder.isEmpty());
    bt_Remove->setEnabled(true);
    if (!folder.isEmpty() && IsBareFileName(me->text()))
        openInPlayer(folder + me->text());
}

void Ted_msgtable::LeaveTable()
{
    closePlayer();
}

void Ted_msgtable::btOpenClick()
{
    LX_RECORD* desc = boundRecord(me);
    const QString folder = messageSubFolder();
    if (!desc || folder.isEmpty())
        return;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Open;
    request.title = QStringLiteral("файлы сообщений");
    request.directory = CurrentMessageFolder();
    request.filter = FileDialogSeam::qtFilter(QStringLiteral("Файлы сообщений *.wav|*.wav"));
    request.defaultSuffix = QStringLiteral("wav");
    const QString chosen = FileDialogSeam::choose(this, request);
    if (chosen.isEmpty())
        return;

    if (!QDir().mkpath(folder)) {
        Notifier::current().showMessage(CP("Невозможно создать папку: ") + Cp1251::fromUnicode(folder));
        return;
    }
    const QString name = QFileInfo(chosen).fileName();
    const QString target = folder + name;
    closePlayer();
    // A name the file system cannot hold in the base's code page is refused like any failed copy.
    if (Cp1251::toUnicode(Cp1251::fromUnicode(name)) != name || !CopyFileWhole(chosen, target)) {
        Notifier::current().showMessage(CP("Невозможно скопировать файл: ") + Cp1251::fromUnicode(chosen));
        return;
    }
    if (!openInPlayer(target))
        return;
    me->setText(name);
    commitControl(me);
    refreshCaption();
}

void Ted_msgtable::bt_RemoveClick()
{
    if (!boundRecord(me))
        return;
    closePlayer();
    me->setText(QStringLiteral("-"));
    commitControl(me);
    refreshCaption();
}

void Ted_msgtable::mp1PlayClick()
{
    if (m_player && mp1->isEnabled())
        m_player->play();
}

void Ted_msgtable::mp1PauseClick()
{
    if (m_player && mp1->isEnabled())
        m_player->pause();
}

void Ted_msgtable::mp1StopClick()
{
    // Stop goes back to the start.
    if (m_player && mp1->isEnabled()) {
        m_player->stop();
        m_player->setPositionMs(0);
    }
}

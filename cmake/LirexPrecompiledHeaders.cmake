# Precompiled headers: the Qt and standard headers that most translation units read are parsed
# once per header set instead of once per file. One set for the core, one for the windows, and
# one of each for the test programs, which all take theirs from a single donor target.
option(LIREX_PCH "Precompile the Qt and standard headers shared by the targets" ON)

set(LIREX_PCH_CORE
  <algorithm> <functional> <memory> <optional> <vector>
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject> <QPointer>
  <QSaveFile> <QString> <QStringList> <QTimer>)
set(LIREX_PCH_WIDGETS ${LIREX_PCH_CORE}
  <QApplication> <QBoxLayout> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QGroupBox>
  <QKeyEvent> <QLabel> <QLineEdit> <QPushButton> <QTabWidget> <QToolButton> <QWidget>)
set(LIREX_PCH_TEST <QtTest> <QElapsedTimer> <QProcess> <QSettings> <QTemporaryDir>)

# lirex_precompile(TARGET SET...): precompile the named header sets for TARGET.
function(lirex_precompile target)
  if(NOT LIREX_PCH)
    return()
  endif()
  set(headers)
  foreach(set IN LISTS ARGN)
    list(APPEND headers ${LIREX_PCH_${set}})
  endforeach()
  list(REMOVE_DUPLICATES headers)
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# lirex_precompile_from(TARGET DONOR): TARGET compiles with DONOR's precompiled headers; both
# must be built with the same definitions and options.
function(lirex_precompile_from target donor)
  if(LIREX_PCH)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  endif()
endfunction()

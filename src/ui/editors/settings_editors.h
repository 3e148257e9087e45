#pragma once
class QWidget;
// Creates the editor frames of the settings-base tables, once for the whole run, as children of
// `host` (the main window's editor panel), and installs each in its `ed_...` pointer
// (model/table_editors.h). Call it before any settings base is built.
void CreateSettingsEditors(QWidget* host);

/*
 * Defines the shared empty editor, null until installed.
 */
#include "model/table_editor.h"

TableEditor* ed_empty = nullptr;

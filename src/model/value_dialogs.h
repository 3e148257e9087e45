#pragma once

class ValueDialog;

// The two value dialogs that dial-string values refer to. The windows install them once at
// start; until then (and in the core-only programs) both are nullptr and values simply have no
// dialog. Values take the dialog at construction, so install before building a settings base.
class ValueDialogs {
public:
    // The dial-sequence editor (frm_spec).
    static ValueDialog* spec();
    // The menu-jump dialog (frm_gotomenu).
    static ValueDialog* gotoMenu();

    // Each returns the dialog it replaces; nullptr uninstalls.
    static ValueDialog* installSpec(ValueDialog* dialog);
    static ValueDialog* installGotoMenu(ValueDialog* dialog);
};

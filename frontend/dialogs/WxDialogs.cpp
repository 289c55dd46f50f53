/*
 * Runs each question as a modal dialog on the stack and reads the answer before the dialog is
 * destroyed at the end of the call. Files, ports, examples and line numbers come back through a
 * reference, with the return value telling whether the user accepted. The message boxes turn the
 * pressed button into a bool or an UnsavedAnswer, and a bool is true only for the affirmative
 * button. A box ended by endModalDialogs() therefore reads as a refusal.
 */
#include "dialogs/WxDialogs.h"

#include <wx/filedlg.h>
#include <wx/numdlg.h>

#include "dialogs/EndableMessageBox.h"
#include "dialogs/ExampleDialog.h"
#include "dialogs/PortDialog.h"

bool WxDialogs::askFile(wxWindow* parent, const FileRequest& request, FileChoice& choice) {
    wxFileDialog dialog(parent, request.message, request.defaultDir, request.defaultFile,
                        request.wildcard, request.style);
    if (dialog.ShowModal() != wxID_OK) return false;
    choice = fileChoiceFor(dialog.GetPath());
    return true;
}

bool WxDialogs::choosePort(wxWindow* parent, const PortRequest& request, wxString& chosen) {
    PortDialog dialog(parent, request);
    // wxID_OK alone is not enough: a blank port also counts as no answer, so a true result comes
    // with a non-empty `chosen`.
    if (dialog.ShowModal() != wxID_OK || dialog.port().empty()) return false;
    chosen = dialog.port();
    return true;
}

bool WxDialogs::chooseExample(wxWindow* parent, const std::vector<ExampleProgram>& examples,
                              wxString& path) {
    ExampleDialog dialog(parent, examples);
    if (dialog.ShowModal() != wxID_OK || dialog.chosenPath().empty()) return false;
    path = dialog.chosenPath();
    return true;
}

void WxDialogs::showMessage(wxWindow* parent, const wxString& text, const wxString& caption,
                            long style) {
    EndableMessageBox box(parent, text, caption, style);
    box.ShowModal();
}

bool WxDialogs::askOkCancel(wxWindow* parent, const wxString& text, const wxString& caption,
                            long style, const OkCancelLabels& labels) {
    EndableMessageBox box(parent, text, caption, style);
    // New labels change only what the buttons say; the result is still compared with wxID_OK.
    box.SetOKCancelLabels(labels.ok, labels.cancel);
    return box.ShowModal() == wxID_OK;
}

Dialogs::UnsavedAnswer WxDialogs::askSaveChanges(wxWindow* parent, const wxString& programName) {
    EndableMessageBox question(parent, DialogRequests::saveChangesText(programName), "Zelt",
                               wxYES_NO | wxCANCEL | wxYES_DEFAULT | wxICON_QUESTION);
    question.SetYesNoCancelLabels("&Save", "&Discard", "&Cancel");
    switch (question.ShowModal()) {
        case wxID_YES:
            return UnsavedAnswer::save;
        case wxID_NO:
            return UnsavedAnswer::discard;
        // Everything except Yes and No lands here, including the wxID_CANCEL of a box ended from
        // outside, so such a box neither saves nor discards the edits.
        default:
            return UnsavedAnswer::cancel;
    }
}

bool WxDialogs::confirmReplace(wxWindow* parent, const wxString& path, const wxString& caption) {
    EndableMessageBox question(parent, DialogRequests::replaceFileText(path), caption,
                               wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    // The button that reads Cancel is really the No button, and wxNO_DEFAULT puts it in front:
    // pressing Enter at once keeps the existing file.
    question.SetYesNoLabels("&Replace", "&Cancel");
    return question.ShowModal() == wxID_YES;
}

bool WxDialogs::askYesNo(wxWindow* parent, const wxString& question, const wxString& caption) {
    EndableMessageBox dialog(parent, question, caption, wxYES_NO | wxYES_DEFAULT | wxICON_QUESTION);
    return dialog.ShowModal() == wxID_YES;
}

bool WxDialogs::confirmStopRun(wxWindow* parent) {
    EndableMessageBox question(parent, DialogRequests::stopRunText, "Zelt",
                               wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    // Here too the default is the No button labelled Cancel, so a hasty Enter lets the run go on.
    question.SetYesNoLabels("&Stop and Quit", "&Cancel");
    return question.ShowModal() == wxID_YES;
}

bool WxDialogs::askLineNumber(wxWindow* parent, int currentLine, int lastLine, int& chosen) {
    wxNumberEntryDialog dialog(parent, wxEmptyString, "Line number:", "Go to Line", currentLine, 1,
                               lastLine);
    if (dialog.ShowModal() != wxID_OK) return false;
    chosen = static_cast<int>(dialog.GetValue());
    return true;
}

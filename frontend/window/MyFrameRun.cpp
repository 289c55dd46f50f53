/*
 * Forwards the window's run commands to the run object, passing the document's current text
 * wherever a program is started or resumed.
 */
#include "document/ProgramDocument.h"
#include "editor/ProgramEditor.h"
#include "run/FaultReport.h"
#include "run/WindowRun.h"
#include "window/MyFrame.h"

void MyFrame::OnRun(wxCommandEvent&) {
    myRun();
}

void MyFrame::myRun() {
    run->run(document->text());
}

void MyFrame::OnResume(wxCommandEvent&) {
    run->resume(document->text());
}

void MyFrame::OnRunFromHere(wxCommandEvent&) {
    const std::string text = document->text();
    // The caret is a byte offset, not a character count; engineLineAt turns it into a line of the
    // same text the run then starts with.
    const auto caret = static_cast<std::size_t>(document->editor().GetCurrentPos());
    run->start(text, StartPoint::fromLine(engineLineAt(text, caret)));
}

void MyFrame::OnStop(wxCommandEvent&) {
    run->stop();
}

void MyFrame::OnPause(wxCommandEvent&) {
    run->togglePause();
}

void MyFrame::OnHold(wxCommandEvent&) {
    run->toggleHold();
}

void MyFrame::OnSkip(wxCommandEvent&) {
    run->skip();
}

bool MyFrame::runActive() const {
    return run->active();
}

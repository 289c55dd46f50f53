#pragma once

// Ends every modal dialog of the toolkit's own loop as if cancelled, so that the command that
// opened it unwinds. The window's message boxes are the toolkit's own (EndableMessageBox.h), so
// this ends them too.
void endModalDialogs();

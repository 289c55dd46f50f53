#pragma once

// Ends every modal dialog of the toolkit's own loop as if cancelled, so that the command that
// opened it unwinds. A native message box has a loop of its own and stays until answered.
void endModalDialogs();

#include "ToolkitInit.h"

#include <wx/init.h>

void ensureToolkit() {
    static wxInitializer initializer;
    (void)initializer;
}

/*
 * Falls back to the widest limits unless the settings file yields all three codes and they pass
 * valid() together.
 */
#include "AssumedGenerator.h"

#include "PortChoice.h"
#include "settings/Settings.h"

GeneratorModel assumedGenerator() {
    Settings settings(wxString::FromUTF8(settingsFile()));
    GeneratorModel remembered;
    if (settings.readGenerator(remembered.model, remembered.crystal, remembered.clock) &&
        remembered.valid())
        return remembered;
    return GeneratorModel::widest();
}

#include "ModelListing.h"

#include <cstdio>

#include "generator/GeneratorModel.h"

namespace {

std::string hzText(double hz) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g Hz", hz);
    return text;
}

}  // namespace

std::string modelListing() {
    std::string text;
    for (int model = 1; GeneratorModel::modelName(model) != nullptr; ++model)
        for (int crystal = 0; crystal <= 2; ++crystal)
            for (int clock = 0; clock <= 2; ++clock) {
                const GeneratorModel generator{model, crystal, clock};
                char line[160];
                std::snprintf(line, sizeof line,
                              "%s  model %d  crystal %d  clock %d  A up to %s  B up to %s\n",
                              generator.name(), model, crystal, clock,
                              hzText(generator.limitA()).c_str(),
                              hzText(generator.limitB()).c_str());
                text += line;
            }
    return text;
}

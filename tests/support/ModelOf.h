#pragma once
#include "generator/GeneratorModel.h"

// A generator model by its three numbers, as the identification reply gives them.
inline GeneratorModel modelOf(int number, int crystal, int clock) {
    GeneratorModel model;
    model.model = number;
    model.crystal = crystal;
    model.clock = clock;
    return model;
}

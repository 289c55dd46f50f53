#include "generator/LineTime.h"

namespace line {

std::size_t commandBytes(GeneratorCommand::Kind kind, const GeneratorModel& model) {
    using Kind = GeneratorCommand::Kind;
    switch (kind) {
        case Kind::reset:
            return 11;
        case Kind::identify:
            return 1;
        case Kind::frequencyA:
            return model.wideWordA() ? 5 : 4;
        case Kind::frequencyB:
            return 4;
        case Kind::dutyA:
        case Kind::dutyB:
        case Kind::wave:
        case Kind::offset:
            return 2;
    }
    return 0;
}

}  // namespace line

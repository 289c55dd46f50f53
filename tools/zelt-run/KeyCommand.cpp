#include "KeyCommand.h"

#include <cctype>

KeyCommand keyCommand(char key) {
    switch (std::tolower(static_cast<unsigned char>(key))) {
        case 'p':
            return KeyCommand::pause;
        case 'h':
            return KeyCommand::hold;
        case 's':
            return KeyCommand::skip;
        case 'r':
            return KeyCommand::resume;
        case 'q':
            return KeyCommand::stop;
        default:
            return KeyCommand::none;
    }
}

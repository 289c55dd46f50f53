#include "language/StatementTable.h"

#include <iterator>

namespace {

using Op = Instruction::Op;
using K = ArgumentKind;

const StatementForm forms[] = {
    {"dwell", Op::dwell, 1, {K::time}},
    {"cdwell", Op::cdwell, 1, {K::count}},
    {"pause", Op::pause, 1, {K::seconds}},
    {"print", Op::print, 1, {K::text}},
    {"exit", Op::exit, 0, {}},
    {"program", Op::program, 1, {K::channel}},
    {"wave", Op::wave, 2, {K::channel, K::waveShape}},
    {"duty", Op::duty, 1, {K::percent}},
    {"__duty", Op::rawDuty, 1, {K::rawValue}},
    {"vduty", Op::vduty, 4, {K::frequency, K::percent, K::frequency, K::percent}},
    {"pulse", Op::pulse, 2, {K::frequency, K::percent}},
    {"backfreq", Op::backfreq, 3, {K::channel, K::frequency, K::percent}},
    {"vbackfreq", Op::vbackfreq, 4, {K::channel, K::factor, K::factor, K::percent}},
    {"vgate", Op::vgate, 3, {K::factor, K::factor, K::percent}},
    {"vpulse", Op::vgate, 3, {K::factor, K::factor, K::percent}},
    {"offset", Op::offset, 1, {K::offset}},
    {"__offset", Op::rawOffset, 1, {K::offset}},
    {"fuzz", Op::fuzz, 2, {K::band, K::step}},
    {"converge", Op::converge, 2, {K::band, K::step}},
    {"sweep", Op::sweep, 3, {K::frequency, K::frequency, K::step}},
    {"repeat", Op::repeat, 1, {K::count}},
    {"end", Op::end, 1, {K::repeatWord}},
    {"label", Op::label, 1, {K::labelName}},
    {"goto", Op::gotoLabel, 1, {K::labelName}},
};

}  // namespace

const StatementForm* statementFormsBegin() {
    return std::begin(forms);
}
const StatementForm* statementFormsEnd() {
    return std::end(forms);
}

const StatementForm* findStatementForm(std::string_view word) {
    for (const StatementForm& form : forms)
        if (form.word == word) return &form;
    return nullptr;
}

StatementArguments readArguments(const StatementForm& form, LineScanner& scan) {
    StatementArguments read;
    for (int i = 0; i < form.argumentCount; ++i) {
        read.values[i] = form.arguments[i] == ArgumentKind::text
                             ? scan.rest()
                             : scan.nextArg(i == form.argumentCount - 1);
        if (read.values[i] == nullptr) break;
    }
    return read;
}

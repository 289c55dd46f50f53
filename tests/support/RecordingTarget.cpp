#include "RecordingTarget.h"

namespace {
constexpr std::size_t kCaptionLength = 18;
}

void RecordingTarget::record(const Call& call) {
    std::lock_guard<std::mutex> guard(lock);
    log.push_back(call);
}

void RecordingTarget::setLabel(Label which, const std::string& text) {
    Call call;
    call.kind = Call::Kind::label;
    call.label = which;
    call.text = text;
    record(call);
}

void RecordingTarget::selectPage(int page) {
    Call call;
    call.kind = Call::Kind::page;
    call.page = page;
    record(call);
}

void RecordingTarget::setSelection(long from, long to) {
    Call call;
    call.kind = Call::Kind::selection;
    call.from = from;
    call.to = to;
    record(call);
}

void RecordingTarget::setEditable(bool editable) {
    Call call;
    call.kind = Call::Kind::editable;
    call.editable = editable;
    record(call);
}

std::vector<RecordingTarget::Call> RecordingTarget::calls() const {
    std::lock_guard<std::mutex> guard(lock);
    return log;
}

void RecordingTarget::clear() {
    std::lock_guard<std::mutex> guard(lock);
    log.clear();
}

std::vector<std::string> RecordingTarget::allLabels(Label which) const {
    std::vector<std::string> texts;
    for (const Call& call : calls()) {
        if (call.kind == Call::Kind::label && call.label == which) texts.push_back(call.text);
    }
    return texts;
}

std::string RecordingTarget::lastLabel(Label which) const {
    const std::vector<std::string> texts = allLabels(which);
    return texts.empty() ? std::string() : texts.back();
}

std::string RecordingTarget::valueOf(const std::string& labelText) {
    return labelText.size() > kCaptionLength ? labelText.substr(kCaptionLength) : std::string();
}

std::vector<std::string> RecordingTarget::allValues(Label which) const {
    std::vector<std::string> values;
    for (const std::string& text : allLabels(which)) values.push_back(valueOf(text));
    return values;
}

std::string RecordingTarget::lastValue(Label which) const {
    return valueOf(lastLabel(which));
}

std::vector<int> RecordingTarget::pages() const {
    std::vector<int> result;
    for (const Call& call : calls()) {
        if (call.kind == Call::Kind::page) result.push_back(call.page);
    }
    return result;
}

std::vector<std::pair<long, long>> RecordingTarget::selections() const {
    std::vector<std::pair<long, long>> result;
    for (const Call& call : calls()) {
        if (call.kind == Call::Kind::selection) result.emplace_back(call.from, call.to);
    }
    return result;
}

int RecordingTarget::lastEditable() const {
    int state = -1;
    for (const Call& call : calls()) {
        if (call.kind == Call::Kind::editable) state = call.editable ? 1 : 0;
    }
    return state;
}

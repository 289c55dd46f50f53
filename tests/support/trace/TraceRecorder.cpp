#include "TraceRecorder.h"

#include <cstdio>
#include <cstring>

namespace golden {

namespace {

const char* labelName(DisplayTarget::Label label) {
    using Label = DisplayTarget::Label;
    switch (label) {
        case Label::chAFreq:
            return "chAFreq";
        case Label::chADuty:
            return "chADuty";
        case Label::chAWave:
            return "chAWave";
        case Label::chBFreq:
            return "chBFreq";
        case Label::chBDuty:
            return "chBDuty";
        case Label::status:
            return "status";
        case Label::errorText:
            return "errorText";
        case Label::timeDisplay:
            return "timeDisplay";
        case Label::offset:
            return "offset";
    }
    return "unknown";
}

std::string timeText(std::int64_t us) {
    char text[48];
    std::snprintf(text, sizeof text, "%12lld.%03lld", static_cast<long long>(us / 1000),
                  static_cast<long long>(us % 1000));
    return text;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// --- clock

void TraceClock::sleepUs(std::int64_t) {
    if (++restsWithoutTime > recorder.limits.restsWithoutTime) recorder.restLimitReached();
}

void TraceClock::waitUs(std::int64_t us, Wakeup& wake) {
    wake.waitFor(0);  // a notice given meanwhile is used up, as by a real wait
    if (us <= 0 || recorder.cut()) return;
    restsWithoutTime = 0;
    const std::int64_t limitUs = recorder.limits.programMs * 1000;
    if (now + us > limitUs) {
        if (now < limitUs) now = limitUs;
        recorder.timeLimitReached();
        return;
    }
    now += us;
}

// --- link

TraceLink::TraceLink(TraceRecorder& recorder, const GeneratorModel& model)
    : recorder(recorder), identification(model.reply()) {
    setTraceStream(nullptr);
    setPort("golden");
}

TraceLink::~TraceLink() {
    markOpen(false);  // no port to close
}

void TraceLink::openPort() {
    markOpen(true);
    pendingReply.clear();
}

void TraceLink::close() {
    markOpen(false);
}

int TraceLink::writeDevice(u8* buf, int bufLen) {
    if (!isOpen() || buf == nullptr || bufLen <= 0) return 0;
    recorder.add("write " + hexBytes(buf, static_cast<std::size_t>(bufLen)));
    if (buf[bufLen - 1] == 'x') pendingReply = identification;
    return 0;
}

int TraceLink::readDevice(u8* rsp, int len, unsigned) {
    if (!isOpen() || rsp == nullptr || len <= 0) return 0;
    const std::size_t count = std::min(pendingReply.size(), static_cast<std::size_t>(len));
    std::memcpy(rsp, pendingReply.data(), count);
    pendingReply.erase(0, count);
    return static_cast<int>(count);
}

// --- display target

void TraceTarget::setLabel(Label which, const std::string& text) {
    // The Time label's refreshes never move where a trace is cut.
    recorder.add(std::string("label ") + labelName(which) + " \"" + escaped(text, true) + "\"",
                 which != Label::timeDisplay);
}

void TraceTarget::selectPage(int page) {
    recorder.add("page " + std::to_string(page));
}

void TraceTarget::setSelection(long from, long to) {
    recorder.add("select " + std::to_string(from) + " " + std::to_string(to));
}

void TraceTarget::setEditable(bool editable) {
    recorder.add(std::string("editable ") + (editable ? "yes" : "no"));
}

// --- recorder

TraceRecorder::TraceRecorder(const GeneratorModel& model, const TraceLimits& limits)
    : limits(limits),
      model(model),
      virtualClock(*this),
      traceLink(*this, model),
      traceTarget(*this) {}

void TraceRecorder::add(const std::string& what, bool counts) {
    if (ended) return;
    if (counts && counted >= limits.entries) {
        endTrace("cut: " + std::to_string(limits.entries) + " entries");
        return;
    }
    if (counts) ++counted;
    entries.push_back(timeText(virtualClock.now) + " " + what);
}

void TraceRecorder::timeLimitReached() {
    if (stopRequested || ended) return;
    add("stop: program time limit");
    requestStop();
}

void TraceRecorder::restLimitReached() {
    endTrace("cut: a loop without waits");
}

void TraceRecorder::endTrace(const std::string& why) {
    if (ended) return;
    entries.push_back(timeText(virtualClock.now) + " " + why);
    ended = true;
    requestStop();
}

void TraceRecorder::requestStop() {
    if (stopRequested) return;
    stopRequested = true;
    if (stopEngine) stopEngine();
}

std::vector<std::string> TraceRecorder::lines() const {
    std::vector<std::string> all = entries;
    if (!ended) all.push_back(timeText(virtualClock.now) + " end");
    return all;
}

// --- text forms

std::string escaped(const std::string& text, bool quoted) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool lastBlank = !quoted && c == ' ' && i + 1 == text.size();
        if (c == '\\' || (quoted && c == '"')) {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c > 0x7e || lastBlank) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", c);
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
        } else if (text[i + 1] == 'x' && i + 3 < text.size() && hexDigit(text[i + 2]) >= 0 &&
                   hexDigit(text[i + 3]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 2]) * 16 + hexDigit(text[i + 3]));
            i += 3;
        } else {
            out += text[i + 1];
            ++i;
        }
    }
    return out;
}

std::string hexBytes(const std::uint8_t* bytes, std::size_t count) {
    std::string out;
    out.reserve(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        char code[4];
        std::snprintf(code, sizeof code, i == 0 ? "%02x" : " %02x", bytes[i]);
        out += code;
    }
    return out;
}

}  // namespace golden

#include "GoldenPrograms.h"

namespace golden {

namespace {

std::string repeated(const std::string& part, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += part;
    return all;
}

// A line whose first `before` characters are blanks, then `tail`: the interpreter reads only
// the first 499 characters of a line.
std::string paddedLine(std::size_t before, const std::string& tail) {
    return std::string(before, ' ') + tail;
}

// `levels` blocks, each within the one before; the innermost plays twice.
std::string nestedRepeats(int levels) {
    return "dwell 1\n" + repeated("repeat 1\n", levels - 1) + "repeat 2\n100\n" +
           repeated("end repeat\n", levels);
}

}  // namespace

std::vector<NamedProgram> statementPrograms() {
    return {
        // Texts that hold no statement.
        {"empty", ""},
        {"only-comments", "# nothing\n   # more\n\n"},
        {"upper-case", "DWELL 2\nProgram A\n1000\nPRINT Shown In Lower Case\n"},
        {"nul-character", std::string("dwell 1\n100\n200") + '\0' + "\n300\n"},
        {"too-many-lines", repeated("\n", 10000) + "100\n"},
        {"ten-thousand-lines", "dwell 1\n" + repeated("\n", 9998) + "100"},

        // Frequencies, words and numbers.
        {"frequencies", "dwell 1\n100\n1000.5, 2000\t3000 , 4000\n"},
        {"number-forms", "dwell 1\n.5\n5.\n007\n100.250\n"},
        {"number-exponent", "dwell 1\n1e3\n"},
        {"number-sign", "dwell 1\n+200\n"},
        {"number-hex", "dwell 1\n0x10\n"},
        {"number-point-alone", "dwell 1\n.\n"},
        {"number-with-unit", "dwell 1\n100hz\n"},
        {"number-with-trailing-dot-word", "dwell 1\n100.0.0\n"},
        {"negative-frequency", "dwell 1\n-100\n"},
        {"zero-frequency", "dwell 1\n0\n"},
        {"comma-splits-number", "dwell 1\n1,000\n"},
        {"frequency-limit-a", "dwell 1\n9999999\n"},
        {"frequency-far-above-limit", "dwell 1\n90000000\n"},
        {"frequency-limit-b", "program b\ndwell 1\n50000\n50001\n"},
        {"unknown-word", "dwell 1\nfrequency 100\n"},
        {"comment-after-statement", "dwell 1 # one second? no: one\n100 # a tone\n"},

        // dwell and cdwell.
        {"dwell-forms",
         "dwell 1.5\n100\ndwell 2s\n200\ndwell 1m\n300\ndwell 1m30s\n400\n"
         "dwell 1h\n500\ndwell 1h2m3s\n600\ndwell 0.001\n700\n"},
        {"dwell-bad-units", "dwell 1s1m\n100\n"},
        {"dwell-unit-only", "dwell s\n100\n"},
        {"dwell-trailing-digits", "dwell 1m30\n100\n"},
        {"dwell-too-short", "dwell 0.0005\n100\n"},
        {"dwell-too-long", "dwell 2147481\n100\n"},
        {"dwell-missing", "dwell\n100\n"},
        {"cdwell", "cdwell 100\n1000\n50\ncdwell 1\n2000\n"},
        {"cdwell-zero", "cdwell 0\n100\n"},
        {"cdwell-missing", "cdwell\n"},
        {"cdwell-then-dwell", "cdwell 10\n100\ndwell 1\n200\n"},

        // Channels and their statements.
        {"program-b", "program b\ndwell 1\n100\n200\nprogram a\n300\n"},
        {"program-bad", "program c\n"},
        {"program-missing", "program\n"},
        {"wave", "wave a sine\ndwell 1\n100\nwave a square\n200\n"},
        {"wave-bad-channel", "wave b sine\n"},
        {"wave-bad-shape", "wave a triangle\n"},
        {"wave-missing", "wave a\n"},
        {"duty", "dwell 1\nduty 25\n100\nduty 0\n200\nduty 100\n300\nprogram b\nduty 75\n400\n"},
        {"duty-over", "duty 101\n"},
        {"duty-missing", "duty\n"},
        {"raw-duty", "dwell 1\n__duty 8\n100\n__duty 127\n200\n"},
        {"raw-duty-over", "__duty 128\n"},
        {"vduty", "dwell 1\nvduty 100 10 1000 90\n100, 550, 1000, 2000\nvduty 0 40 1 40\n300\n"},
        {"vduty-equal-x", "vduty 100 10 100 90\n"},
        {"vduty-missing", "vduty 1 2 3\n"},
        {"offset", "dwell 1\noffset 50\n100\noffset +\n200\noffset -\n300\noffset 0\n400\n"},
        {"offset-raw", "dwell 1\n__offset 64\n100\n__offset +\n200\n__offset -\n300\n"},
        {"offset-missing", "offset\n"},
        {"offset-bad", "offset lots\n"},
        {"pulse", "dwell 1\npulse 4 50\n100\npulse 1000 10\n200\n"},
        {"pulse-too-high", "pulse 60000 50\n"},
        {"pulse-duty-over", "pulse 4 101\n"},
        {"backfreq", "program b\ndwell 1\nbackfreq a 1000 50\n100\n"},
        {"backfreq-own-channel", "backfreq a 1000 50\n"},
        {"backfreq-bad-channel", "backfreq c 1000 50\n"},
        {"backfreq-duty-over", "program b\nbackfreq a 1000 150\n"},
        {"vbackfreq",
         "program b\ndwell 1\nvbackfreq a 10 0 50\n100, 250\nvbackfreq a 0 1000 50\n"
         "2000\n"},
        {"vbackfreq-too-high", "program b\nvbackfreq a 0 90000000 50\n"},
        {"vbackfreq-own-channel", "vbackfreq a 1 0 50\n"},
        {"vgate", "dwell 1\nvgate 0.001 5 50\n10000, 20000\nvpulse 0 10 30\n5000\n"},
        {"vgate-duty-over", "vgate 1 0 101\n"},
        {"vpulse-too-high", "vpulse 0 60000 50\n"},

        // Shaping: walks and sweeps.
        {"fuzz", "dwell 10\nfuzz 5% 1\n440\nfuzz 0 0\n500\n"},
        {"fuzz-absolute", "dwell 4\nfuzz 3 1\n100\n"},
        {"fuzz-step-too-wide", "fuzz 1 3\n"},
        {"fuzz-missing", "fuzz 5%\n"},
        {"fuzz-beyond-limit", "dwell 4\nfuzz 10% 100000\n9990000\n"},
        {"converge", "converge 10% 5\ndwell 9\n200\nconverge 0 0\n300\n"},
        {"converge-absolute", "converge 4 1\ndwell 5\n100\n"},
        {"converge-step-too-wide", "converge 1 3\n"},
        {"sweep", "dwell 1\nsweep 100 200 10\nsweep 200 100 25\nsweep 100 100 1\n"},
        {"sweep-fraction", "dwell 0.5\nsweep 1 2 0.3\n"},
        {"sweep-zero-step", "sweep 100 200 0\n"},
        {"sweep-missing", "sweep 100 200\n"},
        {"sweep-out-of-range", "dwell 1\nsweep 9999990 10000010 10\n"},
        {"sweep-cdwell", "cdwell 50\nsweep 100 400 100\n"},

        // Pause, print, exit.
        {"pause", "dwell 1\n100\npause 2\n200\npause 0.1\n300\n"},
        {"pause-long-fraction", "dwell 1\npause 0.4999\npause 0.5\n100\n"},
        {"pause-missing", "pause\n"},
        {"pause-bad", "pause soon\n"},
        {"print", "print first\ndwell 1\n100\nprint   Mixed   Blanks  \n200\nprint stopped\n300\n"},
        {"print-first-statement", "print hello\ndwell 2\n100\n"},
        {"print-empty", "print\n"},
        {"print-comment", "print shown # not shown\n"},
        {"exit", "dwell 1\n100\nexit\n200\n"},
        {"exit-after-word", "dwell 1\n100 exit 200\n"},

        // Repeat blocks.
        {"repeat", "dwell 1\nrepeat 3\n100\nend repeat\n200\n"},
        {"repeat-same-line", "dwell 1\nrepeat 2\n100 end repeat 300\n"},
        {"repeat-fraction", "dwell 1\nrepeat 2.7\n100\nend repeat\n"},
        {"repeat-zero", "repeat 0\n100\nend repeat\n"},
        {"repeat-missing", "repeat\n"},
        {"repeat-nested-25", nestedRepeats(25)},
        {"repeat-nested-26", nestedRepeats(26)},
        {"repeat-many", "dwell 0.001\nrepeat 4000000000\n100\nend repeat\n"},
        {"repeat-unclosed", "dwell 1\nrepeat 2\n100\n"},
        {"end-without-repeat", "end repeat\n"},
        {"end-alone", "repeat 2\n100\nend\n"},
        {"end-other-word", "repeat 2\nend loop\n"},

        // Labels and jumps.
        {"goto-forward", "dwell 1\n100\ngoto skip\n200\nlabel skip\n300\n"},
        {"goto-missing-label", "dwell 1\n100\ngoto nowhere\n200\n"},
        {"goto-missing-name", "goto\n"},
        {"label-missing-name", "label\n"},
        {"label-twice", "dwell 1\ngoto x\nlabel x\n100\nexit\nlabel x\n200\n"},
        {"label-twice-backward",
         "dwell 1\nlabel x\n100\ngoto y\nlabel x\n200\nexit\nlabel y\ngoto x\n"},
        {"goto-then-statements", "dwell 1\ngoto b 200\n300\nlabel b\n400\n"},
        {"goto-then-comma", "dwell 1\ngoto b, 200\nlabel b\n400\n"},
        {"goto-into-repeat", "dwell 1\nrepeat 2\nlabel in\n100\nend repeat\ngoto in\n"},
        {"goto-loop-with-wait", "dwell 10m\nlabel top\n100\n200\ngoto top\n"},
        {"goto-loop-without-wait", "dwell 1\n100\nlabel spin\ngoto spin\n"},
        {"goto-loop-print", "dwell 1\n100\nlabel top\nprint spinning\ngoto top\n"},
        {"label-same-line", "dwell 1\nlabel a 100\n200\n"},
        {"counted-jumps",
         "dwell 1\nrepeat 3\ngoto inner\nlabel back\nend repeat\nexit\n"
         "label inner\n100\ngoto back\n"},

        // Carriage returns.
        {"crlf-lines", "dwell 1\r\n100\r\n200\r\nprint done\r\n"},
        {"lf-cr-lines", "dwell 1\n\r100\n\r\r200\n"},
        {"cr-inside-line", "dwell 1\n100\r200\nprint a\rb\n"},
        {"cr-only-lines", "dwell 1\r100\r200\r"},
        {"cr-after-argument",
         "dwell 1\r\nrepeat 2\r\n100\r\nend repeat\r\ngoto end\r\n"
         "label end\r\n"},

        // The 500-character line cut.
        {"long-line-cut-inside-word", "dwell 1\n" + paddedLine(496, "12345 600") + "\n700\n"},
        {"long-line-cut-after-word", "dwell 1\n" + paddedLine(495, "1234 600") + "\n700\n"},
        {"long-line-fault-report", paddedLine(300, "bogus") + "\n"},
        {"long-line-print", "print " + repeated("abcdefghij", 60) + "\ndwell 1\n100\n"},
        {"long-fault-word", "dwell 1\n" + repeated("z", 400) + "\n"},
    };
}

}  // namespace golden

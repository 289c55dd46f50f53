#pragma once
// Random programs in the engine's language, the same for the same series: every statement with
// good and faulty arguments, labels and jumps (forward, backward, to missing labels), repeat
// blocks (nested, unclosed, stray ends), frequencies and durations in their several forms,
// comments, blank lines, upper case, tabs, carriage returns and long lines. Most programs pass
// the check and play a few seconds; some have faults, some never end.
#include <cstdint>
#include <random>
#include <string>

namespace golden {

class ProgramGenerator {
  public:
    explicit ProgramGenerator(std::uint64_t series) : random(series) {}
    // The next program of this series.
    std::string program();

  private:
    bool chance(double probability);
    int between(int low, int high);  // both included
    template <typename T, std::size_t N>
    const T& pick(const T (&choices)[N]) {
        return choices[static_cast<std::size_t>(between(0, static_cast<int>(N) - 1))];
    }

    std::string statement();
    std::string frequency();
    std::string number(double low, double high);
    std::string duration();
    std::string percent();
    std::string otherChannel() const;  // the channel that is not the program channel
    std::string labelName();
    std::string printText();
    std::string fault();
    std::string lineEnd();
    std::string dressed(std::string line);  // case, blanks and comments as people write them

    std::mt19937_64 random;
    int openRepeats = 0;
    bool programChannelB = false;
};

}  // namespace golden

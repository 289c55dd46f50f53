#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Clock.h"
#include "DevIO.h"
#include "GeneratorModel.h"

// A link to a generator that only records. It opens no port: it answers the identification as
// the given model, decodes every command written to it, keeps the generator's settings that the
// commands leave in force, and, while a log is on, the commands with the clock's time of each.
// Writes always succeed. Used on one thread, the engine's.
class RecordingLink : public DevIO {
  public:
    // letter: 'N', 'n', 'C', 'c', 'w', 'O', 'x', 'R' for the reset frame, '?' for a byte that
    // begins no command. value: the tuning word or the payload byte.
    struct Command {
        std::int64_t atUs;
        char letter;
        std::uint32_t value;
    };
    // What the generator was told last.
    struct Settings {
        std::uint32_t wordA = 0;
        std::uint32_t wordB = 0;
        std::uint8_t dutyA = 0;
        std::uint8_t dutyB = 0;
        std::uint8_t wave = 1;
        std::uint8_t offset = 0;
    };

    RecordingLink(const GeneratorModel& model, Clock& clock);
    ~RecordingLink() override;

    void openPort(int inBaudRate) override;
    void close() override;
    int writeDevice(u8* buf, int bufLen) override;
    int readDevice(u8* rsp, int len, unsigned delay) override;

    const GeneratorModel& model() const { return generator; }
    const Settings& settings() const { return current; }

    // Keeps the commands from now on, the first `limit` of them; the rest are only counted.
    void startLog(std::size_t limit);
    void stopLog();
    const std::vector<Command>& log() const { return commands; }
    std::uint64_t loggedCount() const { return logged; }

  private:
    // Bytes a command beginning with `letter` takes, itself included; 1 for a lone byte.
    std::size_t lengthOf(std::uint8_t letter) const;
    void decode(const std::uint8_t* data, std::size_t size);
    void apply(char letter, std::uint32_t value);

    GeneratorModel generator;
    Clock& clock;
    Settings current;
    std::string reply;  // the answer to an 'x', until read
    std::vector<std::uint8_t> partial;
    bool logging = false;
    std::size_t logLimit = 0;
    std::uint64_t logged = 0;
    std::vector<Command> commands;
};

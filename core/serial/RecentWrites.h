#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// The last bytes written to the line, kept in the writes they came in (a write is whole
// commands), so that after the driver dropped the last bytes of its queue the rest of a write it
// cut can be sent again and the generator never meets a command cut short.
class RecentWrites {
  public:
    // Keeps at least `keepBytes` of the latest bytes (more, to keep a write whole).
    explicit RecentWrites(std::size_t keepBytes) : keepBytes(keepBytes) {}
    void add(const std::uint8_t* bytes, std::size_t size);
    // The bytes that complete the write the drop of the last `dropped` bytes began in: empty
    // when the drop began where a write began, or reached back past what is kept.
    std::vector<std::uint8_t> restOfCut(std::size_t dropped) const;
    void clear();

  private:
    std::size_t keepBytes;
    std::size_t keptBytes = 0;
    std::deque<std::vector<std::uint8_t>> writes;
};

#pragma once
#include <cstddef>

namespace zelt {
// Heap copy of str (length + 1 bytes, from malloc), or null when memory is short.
// In a namespace so that it does not collide with the C library's strdup.
char* strdup(const char* str);
}  // namespace zelt

struct bucket {
    char* key;
    int data;
    bucket* next;
};

// String -> int table with separate chaining; the label table of a run.
// No destructor of its own: the owner calls free_table() before deleting it.
class HashTable {
public:
    explicit HashTable(unsigned insize);
    // New key: data; present key: its previous value (replaced); -1 without buckets or memory.
    int insert(char* key, int data);
    // The value; -2 without buckets, -3 empty bucket, -4 key not in its bucket.
    int lookup(char* key);
    // The removed value, or -1.
    int del(char* key);
    void free_table();

    std::size_t size;

private:
    static unsigned hash(char* string);
    void enumerate();
    bucket** table;
};

#include "files/Hash.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

char* zelt::strdup(const char* str) {
    std::size_t length = std::strlen(str) + 1;
    char* copy = static_cast<char*>(std::malloc(length));
    if (copy != nullptr) std::memcpy(copy, str, length);
    return copy;
}

HashTable::HashTable(unsigned insize) : size(0), table(nullptr) {
    if (insize == 0) return;
    table = new (std::nothrow) bucket*[insize];
    if (table == nullptr) return;
    size = insize;
    for (std::size_t i = 0; i < size; ++i) table[i] = nullptr;
}

unsigned HashTable::hash(char* string) {
    std::uint32_t h = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(string); *c != 0; ++c) {
        h ^= *c;
        h <<= 1;
    }
    return h;
}

int HashTable::insert(char* key, int data) {
    if (size == 0) return -1;
    bucket*& head = table[hash(key) % size];
    for (bucket* entry = head; entry != nullptr; entry = entry->next) {
        if (std::strcmp(entry->key, key) == 0) {
            int previous = entry->data;
            entry->data = data;
            return previous;
        }
    }
    bucket* entry = new (std::nothrow) bucket;
    if (entry == nullptr) return -1;
    entry->key = zelt::strdup(key);
    if (entry->key == nullptr) {
        delete entry;
        return -1;
    }
    entry->data = data;
    entry->next = head;
    head = entry;
    return data;
}

int HashTable::lookup(char* key) {
    if (size == 0) return -2;
    bucket* entry = table[hash(key) % size];
    if (entry == nullptr) return -3;
    for (; entry != nullptr; entry = entry->next) {
        if (std::strcmp(entry->key, key) == 0) return entry->data;
    }
    return -4;
}

int HashTable::del(char* key) {
    if (size == 0) return -1;
    bucket** link = &table[hash(key) % size];
    for (bucket* entry = *link; entry != nullptr; link = &entry->next, entry = entry->next) {
        if (std::strcmp(entry->key, key) == 0) {
            int data = entry->data;
            *link = entry->next;
            std::free(entry->key);
            delete entry;
            return data;
        }
    }
    return -1;
}

void HashTable::free_table() {
    if (size == 0 && table == nullptr) return;
    enumerate();
    delete[] table;
    table = nullptr;
    size = 0;
}

void HashTable::enumerate() {
    for (std::size_t i = 0; i < size; ++i) {
        bucket* entry = table[i];
        while (entry != nullptr) {
            bucket* next = entry->next;
            del(entry->key);
            entry = next;
        }
    }
}

#include "Hash.h"

// Placeholder until the label table lands.
char* zelt::strdup(const char*) { return nullptr; }
HashTable::HashTable(unsigned) : size(0), table(nullptr) {}
int HashTable::insert(char*, int) { return -1; }
int HashTable::lookup(char*) { return -2; }
int HashTable::del(char*) { return -1; }
void HashTable::free_table() {}
unsigned HashTable::hash(char*) { return 0; }
void HashTable::enumerate() {}

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/Hash.h"

namespace {

// The documented hash, used only to pick probe keys that share or avoid a bucket.
std::uint32_t documentedHash(const std::string& key) {
    std::uint32_t h = 0;
    for (unsigned char c : key) h = (h ^ c) << 1;
    return h;
}

// Keys are passed as writable text, as the engine passes them.
struct Key {
    explicit Key(const std::string& text) : bytes(text.begin(), text.end()) { bytes.push_back(0); }
    operator char*() { return bytes.data(); }
    std::vector<char> bytes;
};

class LabelTable : public ::testing::Test {
  protected:
    void TearDown() override { table.free_table(); }
    int insert(const std::string& key, int data) { return table.insert(Key(key), data); }
    int lookup(const std::string& key) { return table.lookup(Key(key)); }
    int del(const std::string& key) { return table.del(Key(key)); }

    HashTable table{50};
};

}  // namespace

TEST(LabelHash, ReferenceMatchesTheDocumentedValues) {
    EXPECT_EQ(documentedHash("top"), 764u);
    EXPECT_EQ(documentedHash("loop"), 1252u);
    EXPECT_EQ(documentedHash("a"), 194u);
}

// A probe that shares the key's bucket gives -4 (bucket occupied), any other probe -3.
// Probes: with 50 buckets one character c lands in bucket 2c mod 50; with 2000 buckets the
// bucket is the hash itself, and flipping bit 0 of one character and bit 1 of the next keeps it.
TEST(LabelHash, KeysLandInTheirHashBucket) {
    struct Case {
        const char* key;
        unsigned size;
        const char* sameBucket;
        const char* otherBucket;
    };
    const Case cases[] = {
        {"top", 50, "k", "toq"},   {"loop", 50, "e", "looq"},      {"a", 50, "z", "`"},
        {"top", 2000, "ump", "k"}, {"loop", 2000, "mmop", "looq"}, {"a", 2000, "!#", "z"}};
    for (const Case& c : cases) {
        HashTable table(c.size);
        ASSERT_EQ(table.insert(Key(c.key), 1), 1);
        EXPECT_EQ(table.lookup(Key(c.sameBucket)), -4) << c.key << " in " << c.size;
        EXPECT_EQ(table.lookup(Key(c.otherBucket)), -3) << c.key << " in " << c.size;
        table.free_table();
    }
}

TEST(LabelHash, OnlyTheLast32CharactersCount) {
    HashTable table(4096);
    std::string tail(32, 'q');
    ASSERT_EQ(table.insert(Key("abcdefgh" + tail), 5), 5);
    EXPECT_EQ(table.lookup(Key("zyxwvuts" + tail)), -4);
    EXPECT_EQ(table.lookup(Key("abcdefgh" + tail)), 5);
    table.free_table();
}

TEST_F(LabelTable, InsertReturnsNewValueThenPreviousValue) {
    EXPECT_EQ(insert("x", 3), 3);
    EXPECT_EQ(insert("x", 7), 3);
    EXPECT_EQ(lookup("x"), 7);
}

TEST_F(LabelTable, LookupOfAbsentKeyTellsEmptyFromOccupiedBucket) {
    EXPECT_EQ(lookup("top"), -3);
    ASSERT_EQ(insert("a", 0), 0);
    EXPECT_EQ(lookup("z"), -4);
    EXPECT_EQ(lookup("b"), -3);
}

TEST_F(LabelTable, KeysAreComparedExactly) {
    ASSERT_EQ(insert("top", 1), 1);
    EXPECT_LT(lookup("Top"), 0);
    EXPECT_LT(lookup("to"), 0);
    EXPECT_LT(lookup("topp"), 0);
    EXPECT_EQ(insert("Top", 2), 2);
    EXPECT_EQ(lookup("top"), 1);
    EXPECT_EQ(lookup("Top"), 2);
}

TEST_F(LabelTable, InsertKeepsItsOwnCopyOfTheKey) {
    Key key("loop");
    ASSERT_EQ(table.insert(key, 9), 9);
    std::strcpy(key, "pool");
    EXPECT_EQ(lookup("loop"), 9);
    EXPECT_LT(lookup("pool"), 0);
}

// "a" and two more keys that share its bucket 44 of 50.
class SharedBucket : public LabelTable {
  protected:
    void SetUp() override {
        keys = {"a"};
        for (int n = 0; keys.size() < 3; ++n) {
            std::string candidate = "k" + std::to_string(n);
            if (documentedHash(candidate) % 50 == 44) keys.push_back(candidate);
        }
        fill();
    }
    void fill() {
        for (std::size_t i = 0; i < keys.size(); ++i)
            ASSERT_EQ(insert(keys[i], value(i)), value(i));
    }
    static int value(std::size_t i) { return static_cast<int>(i) + 10; }

    std::vector<std::string> keys;
};

TEST_F(SharedBucket, EveryKeyOfTheChainIsFound) {
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(lookup(keys[i]), value(i)) << keys[i];
}

// The chain is first..last = newest..oldest; removing any position keeps the rest reachable.
TEST_F(SharedBucket, DeletingAnyPositionKeepsTheOthers) {
    for (std::size_t removed = 0; removed < keys.size(); ++removed) {
        table.free_table();
        table = HashTable(50);
        fill();
        EXPECT_EQ(del(keys[removed]), value(removed));
        EXPECT_EQ(lookup(keys[removed]), -4);
        EXPECT_EQ(del(keys[removed]), -1);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (i == removed) continue;
            EXPECT_EQ(lookup(keys[i]), value(i)) << "after removing " << removed;
        }
    }
}

TEST_F(LabelTable, DeleteOfTheLastKeyEmptiesTheBucket) {
    ASSERT_EQ(insert("loop", 4), 4);
    EXPECT_EQ(del("loop"), 4);
    EXPECT_EQ(lookup("loop"), -3);
    EXPECT_EQ(del("loop"), -1);
}

TEST_F(LabelTable, FreeTableEmptiesEverythingAndIsRepeatable) {
    for (int i = 0; i < 200; ++i) ASSERT_EQ(insert("label" + std::to_string(i), i), i);
    table.free_table();
    EXPECT_EQ(table.size, 0u);
    EXPECT_EQ(lookup("label7"), -2);
    table.free_table();
    EXPECT_EQ(table.size, 0u);
}

TEST(LabelTableWithoutBuckets, EveryOperationReportsTheMissingArray) {
    HashTable table(0);
    EXPECT_EQ(table.size, 0u);
    EXPECT_EQ(table.insert(Key("top"), 1), -1);
    EXPECT_EQ(table.lookup(Key("top")), -2);
    EXPECT_EQ(table.del(Key("top")), -1);
    table.free_table();
    EXPECT_EQ(table.size, 0u);
}

TEST(StrDup, CopiesTextWithItsTerminator) {
    const char* original = "converge";
    char* copy = zelt::strdup(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_STREQ(copy, original);
    std::free(copy);
    char* empty = zelt::strdup("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], '\0');
    std::free(empty);
}

/*
 * Pins down how LineScanner cuts a line, where successive calls on one scanner each continue after
 * the text the previous call took.
 */
#include <gtest/gtest.h>

#include "language/LineScanner.h"

// Word and argument scanning of one program line.
TEST(LineScanner, WordsSplitOnCommasBlanksAndLineBreaks) {
    char line[] = "1000,2000 , 3000\r";
    LineScanner scan(line);
    EXPECT_STREQ(scan.nextWord(), "1000");
    EXPECT_STREQ(scan.nextWord(), "2000");
    // The blank-comma-blank run before this word counts as one separator, so no empty word
    // appears.
    EXPECT_STREQ(scan.nextWord(), "3000");
    EXPECT_EQ(scan.nextWord(), nullptr);
}

TEST(LineScanner, CommaIsOrdinaryInsideArguments) {
    char line[] = "pulse 100,50";
    LineScanner scan(line);
    EXPECT_STREQ(scan.nextWord(), "pulse");
    EXPECT_STREQ(scan.nextArg(false), "100,50");
    EXPECT_EQ(scan.nextArg(true), nullptr);
}

TEST(LineScanner, CommaEndsTheStatementWord) {
    char line[] = "dwell,10 1000";
    LineScanner scan(line);
    EXPECT_STREQ(scan.nextWord(), "dwell");
    EXPECT_STREQ(scan.nextArg(true), "10");
    EXPECT_STREQ(scan.nextWord(), "1000");
}

TEST(LineScanner, OnlyTheLastArgumentEndsAtCarriageReturn) {
    char a[] = "end repeat\r";
    LineScanner last(a);
    last.nextWord();
    EXPECT_STREQ(last.nextArg(true), "repeat");

    char b[] = "x 1\r 2";
    LineScanner notLast(b);
    notLast.nextWord();
    // With false the blank ends the argument and the carriage return stays in it.
    EXPECT_STREQ(notLast.nextArg(false), "1\r");
    EXPECT_STREQ(notLast.nextArg(true), "2");
}

TEST(LineScanner, RestIsEverythingAfterTheWordTerminator) {
    char line[] = "print  hi there";
    LineScanner scan(line);
    EXPECT_STREQ(scan.nextWord(), "print");
    // Of the two blanks, only the first ends the word; the second belongs to the rest.
    EXPECT_STREQ(scan.rest(), " hi there");
    // Taking the rest uses up the line, so "hi" is not returned.
    EXPECT_EQ(scan.nextWord(), nullptr);
}

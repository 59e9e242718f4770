/*
 * Checks two ways of reading JSON: parseStringTable for flat maps of strings, and readRecord for
 * structs described by WB_JSON_RECORD, with writeRecord as its counterpart. Both readers must
 * leave the caller's object as it was when they fail, and must give an error text.
 */
#include "engine/platform/Json.h"

#include <gtest/gtest.h>

namespace wb {
namespace {

struct Sample {
    std::int32_t Count = 0;
    std::int64_t Ticks = 0;
    float Scale = 1.0f;
    bool Enabled = false;
    std::string Name;
};
// Member names serve as the JSON keys, so renaming a member changes the text that is written and
// accepted.
WB_JSON_RECORD(Sample, Count, Ticks, Scale, Enabled, Name)

TEST(JsonStringTable, ParsesFlatObjectsOfStrings) {
    std::map<std::string, std::string> table;
    ASSERT_TRUE(Json::parseStringTable(R"({"PLAY":"Play","QUIT":"Beenden \u00e9","EMPTY":""})", table));
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(table["QUIT"], "Beenden \xc3\xa9");
    EXPECT_EQ(table["EMPTY"], "");
    // A successful parse replaces the table and does not merge into it: the three earlier entries
    // are gone.
    ASSERT_TRUE(Json::parseStringTable("{}", table));
    EXPECT_TRUE(table.empty());
}

TEST(JsonStringTable, RejectsAnythingElseAndKeepsTheOldTable) {
    const char* bad[] = {
        "",
        "{",
        "[]",
        R"("text")",
        R"({"a":1})",
        R"({"a":null})",
        R"({"a":{"b":"c"}})",
        R"({"a":"b"} trailing)",
        "{\"a\":\"\xff\"}",  // invalid UTF-8
    };
    for (const char* text : bad) {
        std::map<std::string, std::string> table{{"keep", "me"}};
        std::string error;
        EXPECT_FALSE(Json::parseStringTable(text, table, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(table.size(), 1u) << text;
    }
}

TEST(JsonRecord, WritesFieldsInDeclarationOrderOnOneLine) {
    // Ticks needs more than 32 bits, 0.5 is exact in binary and so compares equal after the round
    // trip, and the newline must be escaped to keep the record on one line.
    Sample s{-5, 638000000000000000, 0.5f, true, "line\nbreak"};
    EXPECT_EQ(Json::writeRecord(s),
              R"({"Count":-5,"Ticks":638000000000000000,"Scale":0.5,"Enabled":true,"Name":"line\nbreak"})");
    Sample back;
    ASSERT_TRUE(Json::readRecord(Json::writeRecord(s), back));
    EXPECT_EQ(back.Count, -5);
    EXPECT_EQ(back.Ticks, 638000000000000000);
    EXPECT_EQ(back.Scale, 0.5f);
    EXPECT_TRUE(back.Enabled);
    EXPECT_EQ(back.Name, "line\nbreak");
}

TEST(JsonRecord, MissingFieldsKeepTheirValue) {
    Sample s{1, 2, 3.0f, true, "n"};
    ASSERT_TRUE(Json::readRecord(R"({"Count":9})", s));
    EXPECT_EQ(s.Count, 9);
    EXPECT_EQ(s.Ticks, 2);
    EXPECT_EQ(s.Name, "n");
}

TEST(JsonRecord, BadContentFailsAndLeavesTheRecordUntouched) {
    // The two large counts lie one step outside the 32-bit range, 2147483647 and -2147483648.
    // Nothing is converted either: 1.5 is not rounded, "7" is not parsed, and 1 is not taken as
    // true.
    const char* bad[] = {
        "not json",
        "[1,2]",
        R"({"Count":"7"})",
        R"({"Count":2147483648})",
        R"({"Count":-2147483649})",
        R"({"Count":1.5})",
        R"({"Enabled":1})",
        R"({"Name":5})",
        R"({"Scale":"big"})",
        R"({"Count":1,"Name":7})",  // a good field before a bad one is not applied
    };
    for (const char* text : bad) {
        // Fresh values for each text, so a change made by one case cannot hide in the next.
        Sample s{42, 43, 4.0f, false, "keep"};
        const Status status = Json::readRecord(text, s);
        EXPECT_FALSE(status) << text;
        EXPECT_FALSE(status.error().empty());
        EXPECT_EQ(s.Count, 42) << text;
        EXPECT_EQ(s.Name, "keep") << text;
    }
}

}  // namespace
}  // namespace wb

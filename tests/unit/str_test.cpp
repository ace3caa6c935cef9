#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../support/test_util.h"
#include "core/error.h"
#include "core/list.h"
#include "core/str.h"

namespace {

using Strings = std::vector<std::string>;
using bren::test::Items;
using bren::test::ListOwner;

}  // namespace

TEST(StrSplit, TokSkipsEmptyFieldsSepKeepsThem) {
    struct Case {
        const char *text;
        const char *sep;
        Strings tok;
        Strings sep_fields;
    };
    const Case cases[] = {
        {"a   b", " ", {"a", "b"}, {"a", "", "", "b"}},
        {"", " ", {}, {""}},
        {",a,,b,", ",", {"a", "b"}, {"", "a", "", "b", ""}},
        {"k=v;x", "=;", {"k", "v", "x"}, {"k", "v", "x"}},
        {"   ", " ", {}, {"", "", "", ""}},
    };
    for (const auto &c : cases) {
        ListOwner tok;
        ListOwner sep;
        EXPECT_EQ(BLIBCStrTok(c.text, c.sep, &tok.p), static_cast<int>(c.tok.size())) << c.text;
        EXPECT_EQ(Items(tok.p), c.tok) << c.text;
        EXPECT_EQ(BLIBCStrSep(c.text, c.sep, &sep.p), static_cast<int>(c.sep_fields.size())) << c.text;
        EXPECT_EQ(Items(sep.p), c.sep_fields) << c.text;
    }

    // Fields land after what the list already holds.
    ListOwner l;
    ASSERT_GE(BLIBCSzListPush(&l.p, "old"), 0);
    EXPECT_EQ(BLIBCStrTok("x y", " ", &l.p), 2);
    EXPECT_EQ(Items(l.p), (Strings{"old", "x", "y"}));

    SzList *none = nullptr;
    EXPECT_EQ(BLIBCStrTok("a", " ", &none), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    EXPECT_EQ(BLIBCStrSep(nullptr, " ", &l.p), -1);
    EXPECT_EQ(BLIBCStrTok("a", nullptr, &l.p), -1);

    char text[] = ",,a,,b";
    char *cursor = text;
    EXPECT_STREQ(BLIBCStrSepNonEmpty(&cursor, ","), "a");
    EXPECT_STREQ(BLIBCStrSepNonEmpty(&cursor, ","), "b");
    EXPECT_EQ(BLIBCStrSepNonEmpty(&cursor, ","), nullptr);
    EXPECT_EQ(BLIBCStrSepNonEmpty(nullptr, ","), nullptr);
}

TEST(StrSplit, SepPair) {
    struct Case {
        const char *text;
        int result;
        Strings fields;
    };
    const Case cases[] = {
        {"  key\t= \"a=b c\" \n", 0, {"key", "a=b c"}},
        {"k=", 0, {"k", ""}},
        {"k = v = w", 0, {"k", "v = w"}},
        {" \"k\" =v", 0, {"k", "v"}},
        {"novalue", -1, {}},
        {"=v", -1, {}},
        {"  =v", -1, {}},
    };
    for (const auto &c : cases) {
        ListOwner l;
        BLIBCErrSet(0, nullptr, 0);
        EXPECT_EQ(BLIBCStrSepPair(c.text, &l.p), c.result) << c.text;
        EXPECT_EQ(Items(l.p), c.fields) << c.text;
        EXPECT_EQ(BLIBCErrGet(), c.result < 0 ? 0x0D00 : 0) << c.text;
    }
}

TEST(StrTrim, TrimSpaceRemovesBlanksThenOnePairOfQuotes) {
    struct Case {
        const char *text;
        const char *result;
    };
    const Case cases[] = {
        {"\"\"", ""},
        {"\"a", "\"a"},
        {"a\"", "a\""},
        {"\"", "\""},
        {" \t\r\n ", ""},
        {"", ""},
        {" \"  a b  \" ", "  a b  "},
        {"\"\"a\"\"", "\"a\""},
        {"\v x \f", "\v x \f"},
        {"\tplain value\r\n", "plain value"},
    };
    for (const auto &c : cases) {
        std::string inPlace = c.text;
        EXPECT_EQ(BLIBCStrTrimSpace(inPlace.data(), nullptr), static_cast<int>(std::strlen(c.result))) << c.text;
        EXPECT_STREQ(inPlace.c_str(), c.result);

        std::string text = c.text;
        char dest[64];
        std::memset(dest, 'X', sizeof dest);
        EXPECT_EQ(BLIBCStrTrimSpace(text.data(), dest), static_cast<int>(std::strlen(c.result)));
        EXPECT_STREQ(dest, c.result);
        EXPECT_EQ(text, c.text);
    }

    char text[] = "  abc  ";
    EXPECT_EQ(BLIBCStrTrimSpace(text, text + 2), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    EXPECT_EQ(BLIBCStrTrimSpace(text, text + 7), -1);
    EXPECT_STREQ(text, "  abc  ");
    EXPECT_EQ(BLIBCStrTrimSpace(text, text), 3);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(BLIBCStrTrimSpace(nullptr, nullptr), -1);
}

TEST(StrTrim, TrimWithASetKeepsQuotes) {
    struct Case {
        const char *text;
        const char *set;
        const char *result;
    };
    const Case cases[] = {
        {" \"a\" ", nullptr, "\"a\""},
        {" \t\r\n", nullptr, ""},
        {"xxhixx", "x", "hi"},
        {"--a-b--", "-", "a-b"},
        {"\v a \v", nullptr, "\v a \v"},
        {"abc", "", "abc"},
    };
    for (const auto &c : cases) {
        std::string text = c.text;
        EXPECT_EQ(BLIBCStrTrim(text.data(), nullptr, c.set), static_cast<int>(std::strlen(c.result))) << c.text;
        EXPECT_STREQ(text.c_str(), c.result);
    }
}

TEST(StrCase, LowerInPlaceAndIntoABuffer) {
    char text[] = "MiXeD 123";
    EXPECT_EQ(BLIBCStrCaseLower(text, 0, nullptr, 0), text);
    EXPECT_STREQ(text, "mixed 123");

    char upper[] = "ABC";
    char dest[4];
    EXPECT_EQ(BLIBCStrCaseLower(upper, 0, dest, 4), dest);
    EXPECT_STREQ(dest, "abc");
    EXPECT_STREQ(upper, "ABC");
    EXPECT_EQ(BLIBCStrCaseLower(upper, 0, dest, 3), nullptr);
    EXPECT_EQ(BLIBCErrGet(), 0x0100);
    EXPECT_EQ(BLIBCStrCaseLower(upper, 0, upper + 1, 3), nullptr);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    EXPECT_EQ(BLIBCStrCaseLower(nullptr, 0, dest, 4), nullptr);
}

TEST(StrReplace, FirstOccurrenceOnly) {
    struct Case {
        const char *text;
        const char *old;
        const char *repl;
        int size;
        int result;
        const char *after;
    };
    const Case cases[] = {
        {"a-b-c", "-", "+", 6, 1, "a+b-c"},
        {"a-b-c", "-", "==", 7, 1, "a==b-c"},
        {"a-b-c", "-", "==", 6, -1, "a-b-c"},
        {"hello world", "world", "", 7, 1, "hello "},
        {"abc", "x", "y", 4, 0, "abc"},
        {"abc", "", "<", 5, 1, "<abc"},
        // The old text is longer than all of the text: it cannot occur, and
        // the size needed must not wrap around.
        {"ab", "abcdefgh", "", 3, 0, "ab"},
        {"ab", "abcdefgh", "x", 1, 0, "ab"},
    };
    for (const auto &c : cases) {
        char inPlace[64];
        std::snprintf(inPlace, sizeof inPlace, "%s", c.text);
        EXPECT_EQ(BLIBCStrReplace(inPlace, c.old, c.repl, nullptr, c.size), c.result) << c.text << " " << c.old;
        EXPECT_STREQ(inPlace, c.after);
        if (c.result < 0) {
            EXPECT_EQ(BLIBCErrGet(), 0x0100);
        }

        char text[64];
        std::snprintf(text, sizeof text, "%s", c.text);
        char dest[64] = "untouched";
        EXPECT_EQ(BLIBCStrReplace(text, c.old, c.repl, dest, c.size), c.result);
        if (c.result == 1) {
            EXPECT_STREQ(dest, c.after);
        } else {
            EXPECT_STREQ(dest, "untouched");
        }
        EXPECT_STREQ(text, c.text);
    }
    char text[] = "abc";
    EXPECT_EQ(BLIBCStrReplace(text, nullptr, "x", nullptr, 10), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
}

#include <gtest/gtest.h>

#include <unicode/ustring.h>

#include <cstdlib>
#include <cstring>

#include "core/error.h"
#include "core/unicode.h"

namespace {

// Characters whose upper case is longer than themselves: their upper-cased
// UTF-16 exactly fills the comparison's buffer of 2 * length + 1 units.
const char kFfiLigature[] = "\xEF\xAC\x83";                 // U+FB03
const char kIotaDialytikaTonos[] = "\xCE\x90";              // U+0390
const char kIotaUpperDecomposed[] = "\xCE\x99\xCC\x88\xCC\x81";  // U+0399 U+0308 U+0301

}  // namespace

TEST(Unicode, CaseInsensitiveCompare) {
    struct Case {
        const char *a;
        const char *b;
        int result;
    };
    const Case cases[] = {
        {"stra\xC3\x9F" "e", "STRASSE", 0},
        {"abc", "ABC", 0},
        {"", "", 0},
        {"a", "b", -1},
        {"b", "A", 1},
        {"", "a", -1},
        {kFfiLigature, "FFI", 0},
        {kFfiLigature, "ffi", 0},
        {kFfiLigature, "ffj", -1},
        {kIotaDialytikaTonos, kIotaUpperDecomposed, 0},
        {kIotaDialytikaTonos, kIotaDialytikaTonos, 0},
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", 0},
        {"\xC3\xA9", "f", -1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(BLIBCUnicodeUTF8StrCaseCmp(c.a, c.b), c.result) << c.a << " / " << c.b;
        EXPECT_EQ(BLIBCUnicodeUTF8StrCaseCmp(c.b, c.a), -c.result) << c.b << " / " << c.a;
    }
    EXPECT_EQ(BLIBCUnicodeUTF8StrCaseCmp(nullptr, "a"), -2);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    EXPECT_EQ(BLIBCUnicodeUTF8StrCaseCmp("a", "\xFF"), -2);
    EXPECT_EQ(BLIBCErrGet(), 0x8000);
}

TEST(Unicode, OneCollatorPerProcess) {
    UCollator *first = BLIBCUnicodeOpenCollator();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(BLIBCUnicodeOpenCollator(), first);
}

TEST(Unicode, Utf16UpperAlwaysTerminates) {
    UChar text[4];
    int32_t len = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(text, 4, &len, kFfiLigature, -1, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    ASSERT_EQ(len, 1);

    // Capacities around the three units of "FFI": too small, exactly full
    // (ICU would leave no terminator), and with room.
    for (int cap : {1, 2, 3, 4, 8}) {
        auto *buf = static_cast<UChar *>(std::malloc(sizeof(UChar) * static_cast<size_t>(cap)));
        ASSERT_NE(buf, nullptr);
        EXPECT_EQ(BLIBCUnicodeUTF16StrUpper(text, &buf, cap), 3) << cap;
        EXPECT_EQ(buf[0], u'F');
        EXPECT_EQ(buf[1], u'F');
        EXPECT_EQ(buf[2], u'I');
        EXPECT_EQ(buf[3], 0) << cap;
        std::free(buf);
    }

    auto *buf = static_cast<UChar *>(std::malloc(sizeof(UChar) * 2));
    EXPECT_EQ(BLIBCUnicodeUTF16StrUpper(text, &buf, 0), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    EXPECT_EQ(BLIBCUnicodeUTF16StrUpper(nullptr, &buf, 2), -1);
    std::free(buf);
}

TEST(Unicode, Utf8UpperIntoExactAndSmallBuffers) {
    struct Case {
        const char *text;
        int size;
        int result;
        const char *dest;
    };
    const Case cases[] = {
        {"abcd", 4, 4, ""},
        {"abcd", 5, 4, "ABCD"},
        {"stra\xC3\x9F" "e", 8, 7, "STRASSE"},
        {"stra\xC3\x9F" "e", 7, 7, ""},
        {kFfiLigature, 4, 3, "FFI"},
        {kIotaDialytikaTonos, 7, 6, kIotaUpperDecomposed},
        {"", 1, 0, ""},
    };
    for (const auto &c : cases) {
        char dest[16];
        std::memset(dest, 'X', sizeof dest);
        EXPECT_EQ(BLIBCUnicodeUTF8StrUpper(c.text, dest, c.size), c.result) << c.text;
        EXPECT_STREQ(dest, c.dest) << c.text;
    }
    // Size 0 measures and writes nothing.
    EXPECT_EQ(BLIBCUnicodeUTF8StrUpper("abc", nullptr, 0), 3);
    EXPECT_EQ(BLIBCUnicodeUTF8StrUpper("abc", nullptr, 4), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x0D00);
    char dest[4];
    EXPECT_EQ(BLIBCUnicodeUTF8StrUpper("abc", dest, -1), -1);
    EXPECT_EQ(BLIBCUnicodeUTF8StrUpper("\xC3", dest, 4), -1);
    EXPECT_EQ(BLIBCErrGet(), 0x8000);
}

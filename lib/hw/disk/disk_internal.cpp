#include "disk/disk_internal.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/util.h"
#include "hw/disk.h"

namespace bren::disk {

const char *NameAfterSlash(const char *szPath) {
    const char *slash = std::strrchr(szPath, '/');
    return slash ? slash + 1 : szPath;
}

const char *NameAfterDev(const char *szPath) {
    return std::strncmp(szPath, "/dev/", 5) == 0 ? szPath + 5 : szPath;
}

bool ReadFirstLine(const char *szPath, std::string *pLine, int cbMax) {
    UniqueFile fp(std::fopen(szPath, "r"));
    if (!fp) return false;
    std::string buf(static_cast<size_t>(cbMax), '\0');
    if (!std::fgets(buf.data(), cbMax, fp.get())) return false;
    pLine->assign(buf.c_str());
    return true;
}

bool CacheFilePath(const char *szPath, const char *szAttr, std::string *pFile) {
    char szName[32];
    if (std::sscanf(szPath, "/dev/%31s", szName) != 1) return false;
    char szFile[1024];
    std::snprintf(szFile, sizeof szFile, "%s/%s/%s", BREN_DISK_CACHE_DIR, szName, szAttr);
    pFile->assign(szFile);
    return true;
}

}  // namespace bren::disk

#include <glob.h>
#include <syslog.h>

namespace bren::disk {

int ScsiHostDriverIs(const char *szDisk, const char *szDriverLine, const char *szSourceFile) {
    if (!szDisk) {
        syslog(LOG_ERR, "%s:%d Bad parameter", szSourceFile, __LINE__);
        return -1;
    }
    char szPattern[128];
    std::snprintf(szPattern, sizeof szPattern, "/sys/block/%s/device/../../scsi_host/host*/proc_name",
                  NameAfterSlash(szDisk));
    glob_t g{};
    ScopeExit freeGlob([&g] { globfree(&g); });
    if (glob(szPattern, 0, nullptr, &g) != 0 || g.gl_pathc == 0) {
        syslog(LOG_ERR, "%s:%d Can't get sata chip name from pattern %s", szSourceFile, __LINE__, szPattern);
        return -1;
    }
    for (size_t i = 0; i < g.gl_pathc; ++i) {
        UniqueFile fp(std::fopen(g.gl_pathv[i], "r"));
        if (!fp) {
            syslog(LOG_ERR, "%s:%d can't open %s", szSourceFile, __LINE__, g.gl_pathv[i]);
            continue;
        }
        char szLine[16] = "";
        if (!std::fgets(szLine, sizeof szLine, fp.get())) continue;
        // An empty line would match every driver.
        const size_t len = std::strlen(szLine);
        if (len > 0 && std::strncmp(szLine, szDriverLine, len) == 0) return 1;
    }
    return 0;
}

}  // namespace bren::disk

namespace bren::disk {

namespace {

// Real model patterns are a few dozen characters.
constexpr size_t kPatternMax = 1024;

// The compiler copies a repeated sub-expression once for each count of its
// interval, and a nested repetition multiplies.  Its memory grows with the
// square of the copies that can match empty (each one's closure holds all
// the others), and an anchor among them multiplies that again.  Measured in
// units of one node built (an atom, group, alternative or repetition),
// these bounds keep every compile a few MiB and a few milliseconds, also
// with a checking allocator; the worst shapes they let through are
// "(.*){1,150}", 4 MiB.
constexpr uint64_t kRepeatedMax = 1000;
constexpr uint64_t kEmptyMax = 600;
constexpr uint64_t kAnchorMax = 16;
constexpr uint64_t kAnchoredEmptyMax = 200;
// An optional part that can match empty anyway gives two empty paths to
// what follows it; behind a loop that can match empty, the compiler
// follows each path again, so their count is an exponent.
constexpr uint64_t kLoopedChoicesMax = 4;
constexpr uint64_t kAnchoredLoopedChoicesMax = 1;
// Each loop over a part that can match empty closes over all the others,
// and the time to build such a loop grows with the cube of what can match
// empty: "(.*){65,}" is the largest kept.
constexpr uint64_t kEmptyLoopsMax = 64;
constexpr uint64_t kLoopedEmptyMax = 200;
// Anchors make the compiler follow a loop over a part that can match
// empty once for each way round the others and for each combination of
// the anchors it passes.
constexpr uint64_t kAnchoredEmptyLoopsMax = 1;
constexpr uint64_t kLoopedAnchorMax = 4;
// Far beyond every bound, below any overflow.
constexpr uint64_t kHuge = uint64_t{1} << 40;

uint64_t Capped(uint64_t n) {
    return n < kHuge ? n : kHuge;
}

// The compiled cost of a sub-expression.
struct Cost {
    uint64_t plain = 0;     // units outside any repetition
    uint64_t repeated = 0;  // units inside one, counted for every copy
    uint64_t empty = 0;     // units of the parts that can match empty
    uint64_t anchors = 0;   // zero-width assertions, for every copy
    uint64_t choices = 0;   // optional copies of parts that can match empty
    uint64_t emptyLoops = 0;  // loops over a part that can match empty
    bool nullable = true;   // the whole can match empty

    uint64_t Units() const { return Capped(plain + repeated); }
    // One after the other (nullable only when both are).
    void Then(const Cost &next) {
        plain = Capped(plain + next.plain);
        repeated = Capped(repeated + next.repeated);
        empty = Capped(empty + next.empty);
        anchors = Capped(anchors + next.anchors);
        choices = Capped(choices + next.choices);
        emptyLoops = Capped(emptyLoops + next.emptyLoops);
        nullable = nullable && next.nullable;
    }
    // An alternative (nullable when either is).
    void Or(const Cost &other) {
        const bool either = nullable || other.nullable;
        Then(other);
        nullable = either;
    }
    // Units of this very node; in a part that can match empty they count
    // there too.
    void Own(uint64_t units) {
        plain = Capped(plain + units);
        if (nullable) empty = Units();
    }
};

// Walks an extended expression the way the compiler reads it.  A construct
// the compiler refuses only ends the walk: everything before it was built.
class CostWalk {
public:
    explicit CostWalk(const char *szPattern) : p_(szPattern) {}

    Cost Pattern() { return Alternation(0); }
    bool BackReference() const { return backReference_; }

private:
    const char *p_;
    bool backReference_ = false;

    Cost Alternation(int depth) {
        Cost total = Branch(depth);
        while (*p_ == '|') {
            ++p_;
            total.Or(Branch(depth));
            total.Own(1);
        }
        return total;
    }

    Cost Branch(int depth) {
        Cost seq;
        bool any = false;
        while (*p_ && *p_ != '|' && !(*p_ == ')' && depth > 0)) {
            seq.Then(Piece(depth));
            any = true;
        }
        // An empty branch is still a node of its own.
        if (!any) seq.Own(1);
        return seq;
    }

    // What a repetition operator builds of its operand.
    struct Repeat {
        uint64_t min = 0;       // least count
        uint64_t copies = 1;    // copies built
        uint64_t optional = 0;  // of them, those that may be skipped
        bool loop = false;      // the last copy loops
    };

    Cost Piece(int depth) {
        Cost c = Atom(depth);
        Repeat r;
        while (Repetition(&r)) {
            const bool bodyNullable = c.nullable;
            // Each optional copy and the loop add a branch node.
            c.repeated = Capped(c.Units() * r.copies + r.optional + (r.loop ? 1 : 0));
            c.plain = 0;
            c.anchors = Capped(c.anchors * r.copies);
            c.choices = Capped(c.choices * r.copies + (bodyNullable ? r.optional : 0));
            c.emptyLoops = Capped(c.emptyLoops * r.copies + (bodyNullable && r.loop ? 1 : 0));
            c.nullable = bodyNullable || r.min == 0;
            c.empty = c.nullable ? c.repeated : Capped(c.empty * r.copies);
        }
        return c;
    }

    // A repetition operator at p_, consumed.
    bool Repetition(Repeat *pRepeat) {
        Repeat &r = *pRepeat;
        r = Repeat{};
        switch (*p_) {
        case '*':
            r.loop = true;
            break;
        case '?':
            r.optional = 1;
            break;
        case '+':  // a+ is built as aa*
            r.min = 1;
            r.copies = 2;
            r.loop = true;
            break;
        case '{':
            return Interval(pRepeat);
        default:
            return false;
        }
        ++p_;
        return true;
    }

    // "{m}", "{m,}", "{m,n}" or "{,n}"; anything else is not taken as one.
    // Between the braces the compiler reads tokens, not characters: an
    // escaped comma is a comma and "\0" the digit 0, while "\1" to "\9"
    // and the other escaped operators are not digits.
    bool Interval(Repeat *pRepeat) {
        const char *q = p_ + 1;
        Token t;
        int64_t min = Number(&q, &t);
        if (min == kNoDigits) {
            if (t != Token::kComma) return false;
            min = 0;
        }
        if (min == kNotANumber) return false;
        const int64_t max = t == Token::kClose ? min : t == Token::kComma ? Number(&q, &t) : kNotANumber;
        if (max == kNotANumber || t != Token::kClose || (max != kNoDigits && min > max)) return false;
        p_ = q;
        // {m,n} builds m copies and n-m optional ones, {m,} m copies and a
        // starred one; even {0} has built its operand once.
        const bool open = max == kNoDigits;
        pRepeat->min = static_cast<uint64_t>(min);
        pRepeat->loop = open;
        pRepeat->copies = open ? Capped(pRepeat->min + 1) : (max ? static_cast<uint64_t>(max) : 1);
        pRepeat->optional = !open && max > min ? static_cast<uint64_t>(max - min) : 0;
        return true;
    }

    enum class Token { kEnd, kClose, kComma, kDigit, kOther };
    static constexpr int64_t kNoDigits = -1;
    static constexpr int64_t kNotANumber = -2;

    // The token at *pq inside an interval, consumed; a digit's value in
    // *pDigit.
    static Token NextToken(const char **pq, int *pDigit) {
        const char *q = *pq;
        if (!*q) return Token::kEnd;
        char c = *q++;
        bool escaped = false;
        if (c == '\\' && *q) {
            c = *q++;
            escaped = true;
        }
        *pq = q;
        if (c == '}' && !escaped) return Token::kClose;
        if (c == ',') return Token::kComma;
        if (c >= '0' && c <= '9' && !(escaped && c != '0')) {
            *pDigit = c - '0';
            return Token::kDigit;
        }
        return Token::kOther;
    }

    // A count up to the closing brace or a comma, left in *pLast: its
    // value, kNoDigits, or kNotANumber when anything else came first.
    static int64_t Number(const char **pq, Token *pLast) {
        int64_t n = kNoDigits;
        for (;;) {
            int digit = 0;
            const Token t = NextToken(pq, &digit);
            *pLast = t;
            if (t == Token::kEnd) return kNotANumber;
            if (t == Token::kClose || t == Token::kComma) return n;
            if (t != Token::kDigit || n == kNotANumber) {
                n = kNotANumber;
            } else {
                n = n == kNoDigits ? digit : static_cast<int64_t>(Capped(static_cast<uint64_t>(n) * 10 + digit));
            }
        }
    }

    Cost Atom(int depth) {
        Cost c;
        const char ch = *p_;
        if (ch == '(') {
            ++p_;
            c = Alternation(depth + 1);
            if (*p_ == ')') ++p_;
            c.Own(1);
            return c;
        }
        if (ch == '^' || ch == '$') {
            ++p_;
            return Anchor(1);
        }
        if (ch == '[') {
            Bracket();
        } else if (ch == '\\' && p_[1]) {
            const char e = p_[1];
            p_ += 2;
            if (e >= '1' && e <= '9') backReference_ = true;
            // A word boundary is built as two alternative anchors.
            if (e == 'b' || e == 'B') return Anchor(2);
            if (e == '<' || e == '>' || e == '`' || e == '\'') return Anchor(1);
        } else {
            // Also a repetition with nothing to repeat, which the compiler
            // refuses: counting it as a character only over-counts.
            ++p_;
        }
        c.nullable = false;
        c.Own(1);
        return c;
    }

    static Cost Anchor(uint64_t n) {
        Cost c;
        c.anchors = n;
        c.Own(n);
        return c;
    }

    // Past a bracket expression: a "]" right after "[" or "[^" is a
    // member, "[:alpha:]", "[.x.]" and "[=e=]" end at their own "]", and
    // a backslash is an ordinary member.
    void Bracket() {
        const char *q = p_ + 1;
        if (*q == '^') ++q;
        if (*q == ']') ++q;
        while (*q && *q != ']') {
            if (q[0] == '[' && (q[1] == ':' || q[1] == '.' || q[1] == '=')) {
                const char close[] = {q[1], ']', '\0'};
                const char *end = std::strstr(q + 2, close);
                if (end) {
                    q = end + 2;
                    continue;
                }
            }
            ++q;
        }
        p_ = *q ? q + 1 : q;
    }
};

}  // namespace

// Bounds the compiled form of a pattern by its structure: the copies the
// compiler makes of each part, those that can match empty and the anchors
// among them.  A back-reference is refused whatever its size: matching one
// backtracks through every way the groups before it can split the subject.
bool PatternBounded(const char *szPattern) {
    if (std::strlen(szPattern) > kPatternMax) return false;
    CostWalk walk(szPattern);
    const Cost c = walk.Pattern();
    if (walk.BackReference()) return false;
    if (c.repeated > kRepeatedMax || c.empty > kEmptyMax || c.anchors > kAnchorMax) return false;
    if (c.emptyLoops > kEmptyLoopsMax || (c.emptyLoops > 0 && c.empty > kLoopedEmptyMax)) return false;
    if (c.emptyLoops > 0 && c.choices > (c.anchors > 0 ? kAnchoredLoopedChoicesMax : kLoopedChoicesMax)) return false;
    if (c.anchors > 0 && c.emptyLoops > 0 && (c.emptyLoops > kAnchoredEmptyLoopsMax || c.anchors > kLoopedAnchorMax))
        return false;
    return c.anchors == 0 || Capped(c.empty * (c.anchors + 1)) <= kAnchoredEmptyMax;
}

}  // namespace bren::disk
